// The archive search as the user gets it, on the capacity disc's 300,001-entry index: the bare
// matching scan against the whole flow from the search to the shown, sorted results window
// (progress window, grid filled, columns sized, rows sorted with the Polish collation, window
// painted), for a pattern that hits about 30,000 entries: "ka " in program names, which the
// capacity disc's names "Łamigłówka ..." and "Przeglądarka ..." hold, a tenth of them. Offscreen.
// Prints the ratio; the target is flow <= 10 x scan.
//
// Then the results of a search that lists the whole index ("a space in the name": 300,001 hits),
// in interleaved rounds: the time from the search to the painted grid (target <= 0.3 s), the time
// of a header click's sort to the painted grid (target <= 0.2 s), and the memory the hits take
// beyond the index, in bytes per hit (target <= 32), each the median with its rounds' range.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>

#include <malloc.h>

#include <chrono>
#include <memory>
#include <optional>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "browser/search/arch.h"
#include "browser/search/arch_grid.h"
#include "browser/search/arch_search.h"
#include "browser/search/u_show_find_arch.h"
#include "bench/interleaved_rounds.h"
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

// ---- the whole index listed ------------------------------------------------------------------

constexpr std::string_view kEveryName = " ";
constexpr double kFillTarget = 0.3;
constexpr double kResortTarget = 0.2;
constexpr double kBytesPerHitTarget = 32;

using TClock = std::chrono::steady_clock;
double Since(TClock::time_point start) {
  return std::chrono::duration<double>(TClock::now() - start).count();
}

TInterleavedRounds gRounds;
std::vector<double> gBytesPerHit;
std::size_t gHits = 0;

// From the search to the painted grid, in a window made for it (as the find command makes one).
std::optional<double> FillOnce(QWidget& mainWindow) {
  const auto start = TClock::now();
  TfrmArchZnalez form(&mainWindow);
  const std::size_t before = mallinfo2().uordblks;
  if (!SearchArchive(*gArchive, &mainWindow, true, false, false, form, kEveryName)) {
    return std::nullopt;
  }
  form.show();
  form.lstArchFind->viewport()->repaint();
  QApplication::processEvents();
  const double seconds = Since(start);
  gHits = static_cast<std::size_t>(form.lstArchFind->RowCount());
  const std::size_t after = mallinfo2().uordblks;
  gBytesPerHit.push_back(after > before ? static_cast<double>(after - before) /
                                              static_cast<double>(gHits)
                                        : 0.0);
  return seconds;
}

// A header click on the grid of a filled window, to the painted grid: by disc name, reversed, by
// name, reversed, and so on.
std::optional<double> ResortOnce(TfrmArchZnalez& form, int& clicks) {
  const int column = (clicks++ / 2) % 2 == 0 ? 1 : 0;
  const auto start = TClock::now();
  emit form.lstArchFind->horizontalHeader()->sectionClicked(column);
  form.lstArchFind->viewport()->repaint();
  QApplication::processEvents();
  return Since(start);
}

void BM_WholeIndexListed(benchmark::State& state) {
  QWidget mainWindow;
  TfrmArchZnalez sorted(&mainWindow);
  if (!SearchArchive(*gArchive, &mainWindow, true, false, false, sorted, kEveryName)) {
    state.SkipWithError("no hits");
    return;
  }
  sorted.show();
  QApplication::processEvents();
  int clicks = 0;
  gRounds.Run(state, "whole index listed",
              {{"hits to painted grid", [&] { return FillOnce(mainWindow); }},
               {"re-sort by a header click", [&] { return ResortOnce(sorted, clicks); }}});
  state.counters["hits"] = static_cast<double>(gHits);
}
BENCHMARK(BM_WholeIndexListed)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);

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
  if (!gBytesPerHit.empty()) {
    std::printf("\nwhole index listed, %zu hits:\n", gHits);
    gRounds.PrintTime("whole index listed", "hits to painted grid", kFillTarget);
    gRounds.PrintTime("whole index listed", "re-sort by a header click", kResortTarget);
    const auto [lowest, highest] = std::minmax_element(gBytesPerHit.begin(), gBytesPerHit.end());
    const double median = TInterleavedRounds::MedianOf(gBytesPerHit);
    std::printf("%-60s %8.1f B   (rounds %.1f to %.1f)  target <= %.0f B  %s\n",
                "whole index listed: bytes per hit beyond the index", median, *lowest, *highest,
                kBytesPerHitTarget, median <= kBytesPerHitTarget ? "met" : "NOT MET");
  }
  benchmark::Shutdown();
  return 0;
}
