// The archive search as the user gets it, on the capacity disc's 300,001-entry index: the bare
// matching scan against the whole flow from the search to the shown, sorted results window
// (progress window, grid filled, columns sized, rows sorted with the Polish collation, window
// painted), for a pattern that hits about 30,000 entries: "ka " in program names, which the
// capacity disc's names "Łamigłówka ..." and "Przeglądarka ..." hold, a tenth of them. Offscreen.
// Prints the ratio; the target is flow <= 10 x scan.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "browser/search/arch.h"
#include "browser/search/arch_grid.h"
#include "browser/search/arch_search.h"
#include "browser/search/u_show_find_arch.h"
#include "bench/ratio_reporter.h"

namespace {

const std::string kDisc = VEXA_CAPACITY_DISC;
constexpr std::string_view kPattern = "ka ";

TArchive* gArchive = nullptr;

void BM_ArchiveScan(benchmark::State& state) {
  std::size_t hits = 0;
  for (auto _ : state) {
    hits = SearchArchiveRows(*gArchive, true, false, false, kPattern).size();
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_ArchiveScan)->Unit(benchmark::kMillisecond);

void BM_ArchiveFlow(benchmark::State& state) {
  QWidget mainWindow;
  int rows = 0;
  for (auto _ : state) {
    TfrmArchZnalez form(&mainWindow);
    if (!SearchArchive(*gArchive, &mainWindow, true, false, false, form, kPattern)) {
      state.SkipWithError("no hits");
      break;
    }
    form.show();
    QApplication::processEvents();
    rows = form.lstArchFind->RowCount();
  }
  state.counters["rows"] = rows;
}
BENCHMARK(BM_ArchiveFlow)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  TArchive archive;
  const TResult<bool> loaded = archive.LoadArchive(kDisc, kDefaultArchiveKey);
  if (!loaded.Ok() || !loaded.Value()) {
    std::fprintf(stderr, "cannot load the archive index of %s\n", kDisc.c_str());
    return 1;
  }
  gArchive = &archive;
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (reporter.Has("BM_ArchiveScan") && reporter.Has("BM_ArchiveFlow")) {
    const double ratio = reporter.Seconds("BM_ArchiveFlow") / reporter.Seconds("BM_ArchiveScan");
    std::printf("\nwhole flow / bare scan: %.2f (target <= 10)\n", ratio);
  }
  benchmark::Shutdown();
  return 0;
}
