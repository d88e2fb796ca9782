// The archive index on the capacity disc (300,001 entries): LoadArchive against one plain read of
// the same file, the memory the loaded index holds against the file's size, and archive searches
// (with and without letter case, a pattern that hits about 0.1 % of the entries and one that hits
// none) against grep -c -F (-i) with LC_ALL=C over the unscrambled text of the same index, all in
// one run. The ratios are printed at the end.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "browser/search/arch.h"
#include "browser/search/arch_search.h"
#include "bench/ratio_reporter.h"

extern char** environ;

namespace {

const std::filesystem::path kDiscDir = VEXA_CAPACITY_DISC;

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

std::filesystem::path gIndexFile;
std::filesystem::path gTextFile;
std::uintmax_t gIndexSize = 0;
TArchive gArchive;
std::size_t gHeldBytes = 0;  // heap the loaded index holds

std::size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

void BM_PlainRead(benchmark::State& state) {
  for (auto _ : state) {
    auto buffer = std::make_unique_for_overwrite<char[]>(gIndexSize);
    std::FILE* in = std::fopen(gIndexFile.c_str(), "rb");
    const std::size_t got = std::fread(buffer.get(), 1, gIndexSize, in);
    std::fclose(in);
    benchmark::DoNotOptimize(buffer.get());
    if (got != gIndexSize) state.SkipWithError("short read");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * gIndexSize));
}

void BM_LoadArchive(benchmark::State& state) {
  for (auto _ : state) {
    TArchive archive;
    if (!archive.LoadArchive(kDiscDir, kDefaultArchiveKey).Ok()) state.SkipWithError("load");
    benchmark::DoNotOptimize(archive.ArchiveLastIndex());
  }
  state.counters["entries"] = static_cast<double>(gArchive.ArchiveEntries().size());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * gIndexSize));
}

void BM_SearchArchive(benchmark::State& state, const TPattern& pattern) {
  std::size_t rows = 0;
  for (auto _ : state) {
    rows = SearchArchiveRows(gArchive, true, true, pattern.CaseSensitive, pattern.Text).size();
    benchmark::DoNotOptimize(rows);
  }
  state.counters["hits"] = static_cast<double>(rows);
  state.counters["hit%"] =
      100.0 * static_cast<double>(rows) / static_cast<double>(gArchive.ArchiveEntries().size());
}

// grep started directly (no shell), its count thrown away; the wall time includes its start.
void BM_Grep(benchmark::State& state, const TPattern& pattern) {
  std::vector<std::string> args = {"grep", "-c", "-F"};
  if (!pattern.CaseSensitive) args.push_back("-i");
  args.insert(args.end(), {"-e", pattern.Text, gTextFile.string()});
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envText = {"LC_ALL=C", "PATH=/usr/bin:/bin"};
  std::vector<char*> envp = {envText[0].data(), envText[1].data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  double childCpu = 0;
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawnp(&pid, "grep", &actions, nullptr, argv.data(), envp.data()) != 0) {
      state.SkipWithError("grep did not start");
      break;
    }
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    childCpu += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  }
  posix_spawn_file_actions_destroy(&actions);
  // grep's own processor time, which the parent's CPU column does not see.
  state.counters["child_cpu"] = benchmark::Counter(childCpu, benchmark::Counter::kAvgIterations);
}

bool Prepare() {
  const std::optional<std::filesystem::path> file = FindArchiveFile(kDiscDir);
  if (!file) {
    std::fprintf(stderr, "no archive index in %s (build the capacity_disc target)\n",
                 kDiscDir.c_str());
    return false;
  }
  gIndexFile = *file;
  gIndexSize = std::filesystem::file_size(gIndexFile);
  // The loader makes no temporary allocations (one buffer, the records reserved once), so what
  // it holds after loading is also its peak.
  const std::size_t before = HeapInUse();
  if (!gArchive.LoadArchive(kDiscDir, kDefaultArchiveKey).Ok()) return false;
  gHeldBytes = HeapInUse() - before;
  // The same index as a text file for grep: the unscrambled fields, TAB-separated, one per line.
  gTextFile = std::filesystem::temp_directory_path() / "vexa-bench-archive.txt";
  std::FILE* out = std::fopen(gTextFile.c_str(), "wb");
  if (out == nullptr) return false;
  for (const TArchiveRec& e : gArchive.ArchiveEntries()) {
    std::string line;
    for (std::string_view field : {e.DiscName, e.Directory, e.ProgramName, e.Description}) {
      if (!line.empty()) line += '\t';
      line += field;
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), out);
  }
  return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!Prepare()) return 1;
  benchmark::RegisterBenchmark("PlainRead", BM_PlainRead)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("LoadArchive", BM_LoadArchive)->Unit(benchmark::kMillisecond)->UseRealTime();
  for (const TPattern& p : kPatterns) {
    benchmark::RegisterBenchmark(("SearchArchive/" + std::string(p.Label)).c_str(), BM_SearchArchive, p)
        ->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark(("Grep/" + std::string(p.Label)).c_str(), BM_Grep, p)
        ->Unit(benchmark::kMillisecond)->UseRealTime();
  }
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::filesystem::remove(gTextFile);

  // Wall time is what the targets name; processor time is printed too, since a busy machine
  // stretches wall times unevenly.
  auto ratio = [&](const std::string& a, const std::string& b, double target) {
    if (!reporter.Has(a) || !reporter.Has(b)) return;
    std::printf("%-28s / %-20s = %5.2f wall, %5.2f cpu  (target <= %.1f)\n", a.c_str(), b.c_str(),
                reporter.Seconds(a) / reporter.Seconds(b),
                reporter.CpuSeconds(a) / reporter.CpuSeconds(b), target);
  };
  std::printf("\nratios (%.1f MB, %zu entries):\n", static_cast<double>(gIndexSize) / 1e6,
              gArchive.ArchiveEntries().size());
  ratio("LoadArchive", "PlainRead", 3.0);
  std::printf("%-28s / %-20s = %5.2f  (target <= 2.0)\n", "memory of loaded index", "file size",
              static_cast<double>(gHeldBytes) / static_cast<double>(gIndexSize));
  for (const TPattern& p : kPatterns) {
    ratio("SearchArchive/" + std::string(p.Label), "Grep/" + std::string(p.Label), 0.5);
  }
  benchmark::Shutdown();
  return 0;
}
