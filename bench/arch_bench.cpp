// The archive index on the capacity disc (300,001 entries, some 66 MB), each figure beside its
// target:
//   - loading it to a searchable state (LoadArchive) against one plain read of the same file
//     into memory, both inside this process;
//   - the memory of its own that the loaded index holds, against the file's size;
//   - `vexa-disc search --archive` as a user runs it, the whole process with its output written
//     to a file, against `grep -c -F` (-i without letter case, LC_ALL=C) over the unscrambled
//     text of the same index, for a pattern that hits about 0.1 % of the entries and one that
//     hits none;
//   - the search inside the process (SearchArchiveRows), for the record;
//   - scaling: loading and searching indexes of 1, 4 and 16 times the capacity index (the file
//     repeated), in time per megabyte and memory per line.
// Contenders run in interleaved rounds (interleaved_rounds.h). What the run writes lives in
// /dev/shm and is removed at the end.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/code_page.h"
#include "bench/interleaved_rounds.h"
#include "browser/search/arch.h"
#include "browser/search/arch_search.h"

namespace fs = std::filesystem;

namespace {

const fs::path kDiscDir = VEXA_CAPACITY_DISC;
const fs::path kWork = "/dev/shm/vexa-bench-arch";
constexpr int kRounds = 15;
constexpr int kScales[] = {1, 4, 16};

struct TPattern {
  const char* Label;
  std::string Text;  // code page 1250
  bool CaseSensitive;
};

// "Słownik Map 1" names about 0.1 % of the capacity index's programs; the other hits nothing.
const TPattern kPatterns[] = {
    {"case/hit", "S\xB3ownik Map 1", true},
    {"case/none", "Zzyzx Qwerty", true},
    {"nocase/hit", "s\xB3ownik map 1", false},
    {"nocase/none", "zzyzx qwerty", false},
};

fs::path gIndexFile;
std::uintmax_t gIndexSize = 0;
fs::path gTextFile;
const std::string gOutFile = (kWork / "out.txt").string();
TInterleavedRounds gRounds;

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

std::optional<double> PlainRead(const fs::path& file) {
  const auto start = std::chrono::steady_clock::now();
  const std::uintmax_t size = fs::file_size(file);
  auto buffer = std::make_unique_for_overwrite<char[]>(size);
  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (in == nullptr) return std::nullopt;
  const std::size_t got = std::fread(buffer.get(), 1, size, in);
  std::fclose(in);
  benchmark::DoNotOptimize(buffer.get());
  if (got != size) return std::nullopt;
  return Since(start);
}

std::optional<double> Load(const fs::path& dir) {
  const auto start = std::chrono::steady_clock::now();
  TArchive archive;
  if (!archive.LoadArchive(dir, kDefaultArchiveKey).Ok()) return std::nullopt;
  benchmark::DoNotOptimize(archive.ArchiveLastIndex());
  return Since(start);
}

void BM_Load(benchmark::State& state) {
  gRounds.Run(state, "load", {{"LoadArchive", [] { return Load(kDiscDir); }},
                              {"PlainRead", [] { return PlainRead(gIndexFile); }}});
}

void BM_Process(benchmark::State& state, const TPattern& pattern) {
  std::vector<std::string> ours = {VEXA_DISC_PATH, "search", "--archive"};
  if (pattern.CaseSensitive) ours.push_back("--case");
  ours.insert(ours.end(), {kDiscDir.string(), Cp1250ToUtf8(pattern.Text)});
  std::vector<std::string> grep = {"grep", "-c", "-F"};
  if (!pattern.CaseSensitive) grep.push_back("-i");
  grep.insert(grep.end(), {"-e", pattern.Text, gTextFile.string()});
  static std::string cLocale = "LC_ALL=C", path = "PATH=/usr/bin:/bin";
  static char* grepEnv[] = {cLocale.data(), path.data(), nullptr};
  gRounds.Run(state, std::string("process/") + pattern.Label,
              {{"vexa-disc search", [ours] { return TimeProcess(ours, gOutFile); }},
               {"grep -c", [grep] { return TimeProcess(grep, gOutFile, grepEnv); }}});
}

void BM_InProcessSearch(benchmark::State& state, const TArchive& archive, const TPattern& pattern) {
  std::size_t rows = 0;
  for (auto _ : state) {
    rows = SearchArchiveRows(archive, true, true, pattern.CaseSensitive, pattern.Text).size();
    benchmark::DoNotOptimize(rows);
  }
  state.counters["hits"] = static_cast<double>(rows);
}

// The index as a text file for grep: the unscrambled fields, TAB-separated, one line each.
bool WriteTextFile(const TArchive& archive) {
  std::ofstream out(gTextFile, std::ios::binary);
  for (const TArchiveRec& e : archive.ArchiveEntries()) {
    out << e.DiscName << '\t' << e.Directory << '\t' << e.ProgramName << '\t' << e.Description
        << '\n';
  }
  return static_cast<bool>(out.flush());
}

// Loads and searches the index repeated scale times: time per MB and heap per line, medians.
struct TScaleFigures {
  double LoadMsPerMb = 0, SearchMsPerMb = 0, HeapBytesPerLine = 0, HeapPerFile = 0;
};

std::optional<TScaleFigures> MeasureScale(int scale) {
  const fs::path dir = kWork / ("x" + std::to_string(scale));
  fs::create_directories(dir);
  {
    std::ifstream in(gIndexFile, std::ios::binary);
    const std::string once((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream out(dir / "snd.dll", std::ios::binary);
    for (int i = 0; i < scale; ++i) out << once;
    if (!out.flush()) return std::nullopt;
  }
  const double megabytes = static_cast<double>(fs::file_size(dir / "snd.dll")) / 1e6;
  std::vector<double> loads, searches;
  TScaleFigures figures;
  for (int round = 0; round < 5; ++round) {
    const std::size_t before = HeapInUse();
    const auto start = std::chrono::steady_clock::now();
    TArchive archive;
    if (!archive.LoadArchive(dir, kDefaultArchiveKey).Ok()) return std::nullopt;
    loads.push_back(Since(start));
    figures.HeapBytesPerLine =
        static_cast<double>(HeapInUse() - before) / static_cast<double>(archive.LineCount());
    figures.HeapPerFile = static_cast<double>(HeapInUse() - before) / (megabytes * 1e6);
    const auto searchStart = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(SearchArchiveRows(archive, true, true, false, "zzyzx qwerty").size());
    searches.push_back(Since(searchStart));
  }
  fs::remove_all(dir);
  figures.LoadMsPerMb = TInterleavedRounds::MedianOf(loads) * 1e3 / megabytes;
  figures.SearchMsPerMb = TInterleavedRounds::MedianOf(searches) * 1e3 / megabytes;
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const std::optional<fs::path> file = FindArchiveFile(kDiscDir);
  if (!file) {
    std::fprintf(stderr, "no archive index in %s (build the capacity_disc target)\n",
                 kDiscDir.c_str());
    return 1;
  }
  gIndexFile = *file;
  gIndexSize = fs::file_size(gIndexFile);
  fs::create_directories(kWork);
  gTextFile = kWork / "archive.txt";

  // The loader's own memory: the heap it holds once loaded (the file's bytes and the lines).
  TArchive archive;
  const std::size_t before = HeapInUse();
  if (!archive.LoadArchive(kDiscDir, kDefaultArchiveKey).Ok() || !WriteTextFile(archive)) {
    fs::remove_all(kWork);
    return 1;
  }
  const std::size_t held = HeapInUse() - before;

  benchmark::RegisterBenchmark("Load", BM_Load)
      ->Iterations(kRounds)->UseManualTime()->Unit(benchmark::kMillisecond);
  for (const TPattern& p : kPatterns) {
    benchmark::RegisterBenchmark((std::string("Process/") + p.Label).c_str(), BM_Process, p)
        ->Iterations(kRounds)->UseManualTime()->Unit(benchmark::kMillisecond);
  }
  for (const TPattern& p : kPatterns) {
    benchmark::RegisterBenchmark((std::string("InProcessSearch/") + p.Label).c_str(),
                                 BM_InProcessSearch, std::cref(archive), p)
        ->Unit(benchmark::kMillisecond)->UseRealTime();
  }
  benchmark::RunSpecifiedBenchmarks();

  std::printf("\nratios (%.1f MB, %zu entries), medians of interleaved rounds:\n",
              static_cast<double>(gIndexSize) / 1e6, archive.LineCount());
  gRounds.PrintRatio("load", "LoadArchive", "PlainRead", 1.2);
  // The index is read into memory and its file closed: one buffer of the file and 8 bytes a line.
  const double memory = static_cast<double>(held) / static_cast<double>(gIndexSize);
  const double allowed = 1.05 * static_cast<double>(gIndexSize) + 8.0 * archive.LineCount();
  std::printf("%-50s %8.2f MB / %8.2f MB = %5.3fx  target <= 1.05x + 8 B/line (%.2f MB)  %s\n",
              "memory of the loaded index : file size", static_cast<double>(held) / 1e6,
              static_cast<double>(gIndexSize) / 1e6, memory, allowed / 1e6,
              static_cast<double>(held) <= allowed ? "met" : "NOT MET");
  for (const TPattern& p : kPatterns) {
    gRounds.PrintRatio(std::string("process/") + p.Label, "vexa-disc search", "grep -c", 0.5);
  }

  std::printf("\nscaling (the index repeated; linear: the same time per MB at every size):\n");
  std::optional<TScaleFigures> first;
  for (const int scale : kScales) {
    const std::optional<TScaleFigures> f = MeasureScale(scale);
    if (!f) {
      std::printf("%2dx: failed\n", scale);
      continue;
    }
    if (!first) first = f;
    std::printf("%2dx: load %.3f ms/MB (%.2fx of 1x), search %.3f ms/MB (%.2fx of 1x), "
                "own memory %.1f bytes/line = %.3fx the file  target: linear\n",
                scale, f->LoadMsPerMb, f->LoadMsPerMb / first->LoadMsPerMb, f->SearchMsPerMb,
                f->SearchMsPerMb / first->SearchMsPerMb, f->HeapBytesPerLine, f->HeapPerFile);
  }
  fs::remove_all(kWork);
  benchmark::Shutdown();
  return 0;
}
