/*
 * Builds benchmark input: real files gathered round-robin from several system directories up to a
 * byte total, their contents joined into one buffer, a highly repetitive log text, and seeded
 * pseudo-random bytes. The gathered list and its concatenation follow the same order, so a file's
 * bytes can be located by summing the sizes before it.
 */
#include "bench/zip_bench_corpus.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>

namespace fs = std::filesystem;

// Keeps files of minSize to maxSize bytes inclusive. The last file taken may push the sum past
// total, and the result falls short of total once every root runs out.
std::vector<TCorpusFile> CollectRealFiles(uint64_t total, uint64_t minSize, uint64_t maxSize) {
  std::vector<TCorpusFile> files;
  uint64_t sum = 0;
  // Interleave the roots so the mix holds text, manuals and binaries alike.
  const char* roots[] = {"/usr/share/doc", "/usr/lib/x86_64-linux-gnu", "/usr/share/man",
                         "/usr/share/i18n", "/usr/lib/python3", "/usr/share/perl",
                         "/usr/share/locale", "/usr/lib/gcc", "/usr/share"};
  std::vector<std::vector<TCorpusFile>> perRoot;
  for (const char* root : roots) {
    std::vector<TCorpusFile> list;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied,
                                             ec),
         end;
         it != end; it.increment(ec)) {
      if (ec) break;
      std::error_code e2;
      if (!it->is_regular_file(e2) || it->is_symlink(e2)) continue;
      const uint64_t size = it->file_size(e2);
      if (e2 || size < minSize || size > maxSize) continue;
      const std::string path = it->path().string();
      // RelativePath is the root's last component plus the path below the root, e.g.
      // /usr/share/doc/x/README becomes "doc/x/README".
      list.push_back({fs::path(root).filename().string() + path.substr(std::string(root).size()),
                      path, size});
      // Caps each root at 20,001 files so one large tree cannot dominate the scan time.
      if (list.size() > 20000) break;
    }
    perRoot.push_back(std::move(list));
  }
  // The ZIP unit takes names that differ only in letter case for one file and skips the second:
  // the corpus keeps the first of them, so that every tool unpacks every entry.
  std::set<std::string> seen;
  // Round i takes the i-th file of every root, so the mix alternates between roots.
  for (size_t i = 0; sum < total; ++i) {
    bool any = false;
    for (auto& list : perRoot) {
      if (i < list.size() && sum < total) {
        any = true;
        std::string folded = list[i].RelativePath;
        for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!seen.insert(folded).second) continue;
        files.push_back(list[i]);
        sum += list[i].Size;
      }
    }
    // Every root's list is exhausted.
    if (!any) break;
  }
  return files;
}

TBenchBytes Concatenate(const std::vector<TCorpusFile>& files) {
  TBenchBytes all;
  for (const auto& f : files) {
    std::ifstream in(f.SourcePath, std::ios::binary);
    all.insert(all.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return all;
}

TBenchBytes CompressibleLog(size_t size) {
  TBenchBytes out;
  char line[160];
  for (unsigned n = 0; out.size() < size; ++n) {
    const int len = std::snprintf(line, sizeof(line),
                                  "2026-12-14 05:%02u:%02u INFO vexa-cds: skopiowano plik %u z "
                                  "archiwum PROGRAMY\\GRY\\SETUP%u.ZIP\n",
                                  (n / 60) % 60, n % 60, n, n % 17);
    out.insert(out.end(), line, line + len);
  }
  // Cuts the last line off at exactly size bytes.
  out.resize(size);
  return out;
}

TBenchBytes RandomBytes(size_t size) {
  std::mt19937_64 rng(1);
  TBenchBytes out(size);
  // A trailing size % 8 bytes stay zero. The fixed seed gives the same bytes on every run.
  for (size_t i = 0; i + 8 <= size; i += 8) {
    const uint64_t v = rng();
    for (int k = 0; k < 8; ++k) out[i + size_t(k)] = uint8_t(v >> (8 * k));
  }
  return out;
}
