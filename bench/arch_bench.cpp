// The archive index on the capacity disc (300,001 entries, some 66 MB), each figure beside its
// target:
//   - loading it to a searchable state (LoadArchive) against a read of the same file into a
//     buffer already faulted in (the target's anchor), and against a mapping of the file with one
//     memchr pass over it (for the record), all inside this process;
//   - the memory of its own that the loaded index holds, against the file's size;
//   - `vexa-disc search --archive` as a user runs it, the whole process with its hits written to a
//     file, against grep -F printing the matching lines of the unscrambled text of the same index
//     (LC_ALL=C) to a file, for a short pattern with no hit, a long one with one hit, a frequent
//     one and one without letter case (-i); the index, the text and both outputs lie in the same
//     place, once in tmpfs and once on the file system of the build tree, and each place is
//     printed;
//   - the search inside the process (SearchArchiveRows), for the record;
//   - scaling: loading and searching indexes of 1, 4 and 16 times the capacity index (the file
//     repeated), in time per megabyte and memory per line.
// Contenders run in interleaved rounds (interleaved_rounds.h). What the run writes is removed at
// the end.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
// The second place: beside the capacity disc, on the build tree's file system.
const fs::path kDiskWork = kDiscDir.parent_path() / "vexa-bench-arch";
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

// The whole-process comparisons: grep prints what it finds, as ours does.
const TPattern kProcessPatterns[] = {
    {"short, no hit", "Zzyzx", true},
    {"long, one hit", "Tekstu 150000", true},
    {"frequent", "wersja", true},
    {"without case", "s\xB3ownik map 1", false},
};

// Where a whole-process comparison keeps its files: the disc (its index), the index as text for
// grep, and the output.
struct TPlace {
  std::string Name;
  fs::path Dir;
  fs::path Disc() const { return Dir / "disc"; }
  fs::path Text() const { return Dir / "archive.txt"; }
  std::string Out() const { return (Dir / "out.txt").string(); }
};

fs::path gIndexFile;
std::uintmax_t gIndexSize = 0;
std::vector<TPlace> gPlaces;
TInterleavedRounds gRounds;
std::unique_ptr<char[]> gWarmBuffer;

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The process's anonymous memory in use (heap and the blocks taken straight from the system).
std::size_t AnonymousMemory() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("RssAnon:", 0) == 0) return std::stoull(line.substr(8)) * 1024;
  }
  return 0;
}

// One read of the file into gWarmBuffer, whose pages were faulted in before the rounds.
std::optional<double> WarmRead(const fs::path& file) {
  const auto start = std::chrono::steady_clock::now();
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::size_t got = 0;
  while (got < gIndexSize) {
    const ssize_t n = ::read(fd, gWarmBuffer.get() + got, gIndexSize - got);
    if (n <= 0) break;
    got += std::size_t(n);
  }
  ::close(fd);
  benchmark::DoNotOptimize(gWarmBuffer.get());
  if (got != gIndexSize) return std::nullopt;
  return Since(start);
}

// A mapping of the file and one pass of memchr over it (for the end of the data, as the loader
// looks for it).
std::optional<double> MapAndScan(const fs::path& file) {
  const auto start = std::chrono::steady_clock::now();
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  void* map = ::mmap(nullptr, gIndexSize, PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);
  if (map == MAP_FAILED) return std::nullopt;
  benchmark::DoNotOptimize(std::memchr(map, 0x1A, gIndexSize));
  ::munmap(map, gIndexSize);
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
                              {"WarmRead", [] { return WarmRead(gIndexFile); }},
                              {"MapAndScan", [] { return MapAndScan(gIndexFile); }}});
}

std::string ProcessComparison(const TPlace& place, const TPattern& pattern) {
  return "process, " + place.Name + ", " + pattern.Label;
}

void BM_Process(benchmark::State& state, const TPlace& place, const TPattern& pattern) {
  std::vector<std::string> ours = {VEXA_DISC_PATH, "search", "--archive"};
  if (pattern.CaseSensitive) ours.push_back("--case");
  ours.insert(ours.end(), {place.Disc().string(), Cp1250ToUtf8(pattern.Text)});
  std::vector<std::string> grep = {"grep", "-F"};
  if (!pattern.CaseSensitive) grep.push_back("-i");
  grep.insert(grep.end(), {"-e", pattern.Text, place.Text().string()});
  static std::string cLocale = "LC_ALL=C", path = "PATH=/usr/bin:/bin";
  static char* grepEnv[] = {cLocale.data(), path.data(), nullptr};
  const std::string out = place.Out();
  gRounds.Run(state, ProcessComparison(place, pattern),
              {{"vexa-disc search", [ours, out] { return TimeProcess(ours, out); }},
               {"grep -F", [grep, out] { return TimeProcess(grep, out, grepEnv); }}});
}

void BM_InProcessSearch(benchmark::State& state, const TArchive& archive, const TPattern& pattern) {
  std::size_t rows = 0;
  for (auto _ : state) {
    rows = SearchArchiveRows(archive, true, true, pattern.CaseSensitive, pattern.Text).size();
    benchmark::DoNotOptimize(rows);
  }
  state.counters["hits"] = static_cast<double>(rows);
}

// The place's copy of the index, and the index as a text file for grep: the unscrambled fields,
// TAB-separated, one line each.
bool PreparePlace(const TPlace& place, const TArchive& archive) {
  std::error_code ec;
  fs::create_directories(place.Disc(), ec);
  if (ec || !fs::copy_file(gIndexFile, place.Disc() / gIndexFile.filename(),
                           fs::copy_options::overwrite_existing, ec)) {
    return false;
  }
  std::ofstream out(place.Text(), std::ios::binary);
  for (const TArchiveRec& e : archive.ArchiveEntries()) {
    out << e.DiscName << '\t' << e.Directory << '\t' << e.ProgramName << '\t' << e.Description
        << '\n';
  }
  return static_cast<bool>(out.flush());
}

void RemovePlaces() {
  std::error_code ec;
  fs::remove_all(kWork, ec);
  fs::remove_all(kDiskWork, ec);
}

// Loads and searches the index repeated scale times: time per MB and memory per line, medians.
struct TScaleFigures {
  double LoadMsPerMb = 0, SearchMsPerMb = 0, MemoryBytesPerLine = 0, MemoryPerFile = 0;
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
    const std::size_t before = AnonymousMemory();
    const auto start = std::chrono::steady_clock::now();
    TArchive archive;
    if (!archive.LoadArchive(dir, kDefaultArchiveKey).Ok()) return std::nullopt;
    loads.push_back(Since(start));
    figures.MemoryBytesPerLine =
        static_cast<double>(AnonymousMemory() - before) / static_cast<double>(archive.LineCount());
    figures.MemoryPerFile = static_cast<double>(AnonymousMemory() - before) / (megabytes * 1e6);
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
  gPlaces = {{"tmpfs", kWork / "place"}, {"build tree's file system", kDiskWork / "place"}};
  gWarmBuffer = std::make_unique<char[]>(gIndexSize);  // value-initialised: every page faulted in

  // The loader's own memory: the memory it holds once loaded (the file's bytes and the lines).
  TArchive archive;
  const std::size_t before = AnonymousMemory();
  if (!archive.LoadArchive(kDiscDir, kDefaultArchiveKey).Ok()) return 1;
  for (const TPlace& place : gPlaces) {
    if (!PreparePlace(place, archive)) {
      std::fprintf(stderr, "cannot write the files of %s in %s\n", place.Name.c_str(),
                   place.Dir.c_str());
      RemovePlaces();
      return 1;
    }
  }
  const std::size_t held = AnonymousMemory() - before;

  benchmark::RegisterBenchmark("Load", BM_Load)
      ->Iterations(kRounds)->UseManualTime()->Unit(benchmark::kMillisecond);
  for (const TPlace& place : gPlaces) {
    for (const TPattern& p : kProcessPatterns) {
      benchmark::RegisterBenchmark(ProcessComparison(place, p).c_str(), BM_Process,
                                   std::cref(place), p)
          ->Iterations(kRounds)->UseManualTime()->Unit(benchmark::kMillisecond);
    }
  }
  for (const TPattern& p : kPatterns) {
    benchmark::RegisterBenchmark((std::string("InProcessSearch/") + p.Label).c_str(),
                                 BM_InProcessSearch, std::cref(archive), p)
        ->Unit(benchmark::kMillisecond)->UseRealTime();
  }
  benchmark::RunSpecifiedBenchmarks();

  std::printf("\nratios (%.1f MB, %zu entries), medians of interleaved rounds:\n",
              static_cast<double>(gIndexSize) / 1e6, archive.LineCount());
  gRounds.PrintRatio("load", "LoadArchive", "WarmRead", 1.5);
  gRounds.PrintRatio("load", "LoadArchive", "MapAndScan", 1.5);
  // The index is read into memory and its file closed: one buffer of the file and 8 bytes a line.
  const double memory = static_cast<double>(held) / static_cast<double>(gIndexSize);
  const double allowed = 1.05 * static_cast<double>(gIndexSize) + 8.0 * archive.LineCount();
  std::printf("%-50s %8.2f MB / %8.2f MB = %5.3fx  target <= 1.05x + 8 B/line (%.2f MB)  %s\n",
              "memory of the loaded index : file size", static_cast<double>(held) / 1e6,
              static_cast<double>(gIndexSize) / 1e6, memory, allowed / 1e6,
              static_cast<double>(held) <= allowed ? "met" : "NOT MET");
  for (const TPlace& place : gPlaces) {
    for (const TPattern& p : kProcessPatterns) {
      gRounds.PrintRatio(ProcessComparison(place, p), "vexa-disc search", "grep -F", 0.5);
    }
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
                f->SearchMsPerMb / first->SearchMsPerMb, f->MemoryBytesPerLine, f->MemoryPerFile);
  }
  RemovePlaces();
  benchmark::Shutdown();
  return 0;
}
