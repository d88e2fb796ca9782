// The shelf against what a user would do by hand, on a generated shelf of discs (500 discs of 300
// programs, half of them ISO images; bench/make_shelf_corpus.py): the first scan (vexa-disc shelf
// add) against reading each disc's vexa.dat alone (bsdtar -xOf IMAGE vexa.dat, cat FOLDER/vexa.dat);
// a rescan of an unchanged shelf; vexa-disc shelf search against grep -r -i -c -F over the same
// catalogues as UTF-8 text; the window's work per typed key; and the window's private memory
// with every program of the shelf found.
#include "bench/interleaved_rounds.h"
#include "bench/ratio_reporter.h"
#include "shelf/polka/polka_window.h"
#include "shelf/shelf_search.h"
#include "shelf/shelf_store.h"

#include <QApplication>
#include <QLineEdit>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kRounds = 5;
const fs::path kCorpus = VEXA_SHELF_CORPUS;
const fs::path kWork = "/dev/shm/vexa-shelf-bench-" + std::to_string(getpid());
const std::string kOut = (kWork / "out.txt").string();
TInterleavedRounds gRounds;

// The environment of vexa-disc: the shelf in dataDir.
std::vector<std::string> gEnvText;
std::vector<char*> gEnv;
void UseShelf(const fs::path& dataDir) {
  gEnvText = {"XDG_DATA_HOME=" + dataDir.string(), "PATH=/usr/bin:/bin", "LC_ALL=C.UTF-8"};
  gEnv.clear();
  for (auto& e : gEnvText) gEnv.push_back(e.data());
  gEnv.push_back(nullptr);
}

std::optional<double> Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_FirstScan(benchmark::State& state) {
  const std::string discs = (kCorpus / "discs").string();
  // Every vexa.dat read on its own, as a script would: one process per disc.
  const std::string byHand = "cd '" + discs + "' && for f in *.iso; do bsdtar -xOf \"$f\" vexa.dat; "
                             "done && for d in */; do cat \"$d/vexa.dat\"; done";
  gRounds.Run(state, "first scan",
              {{"vexa-disc shelf add",
                [discs] {
                  fs::remove_all(kWork / "first");
                  UseShelf(kWork / "first");
                  return TimeProcess({VEXA_DISC_PATH, "shelf", "add", discs}, kOut, gEnv.data());
                }},
               {"bsdtar/cat each vexa.dat",
                [byHand] { return TimeProcess({"sh", "-c", byHand}, kOut); }}});
}

void BM_Rescan(benchmark::State& state) {
  UseShelf(kWork / "shelf");
  gRounds.Run(state, "rescan", {{"vexa-disc shelf scan", [] {
                                   return TimeProcess({VEXA_DISC_PATH, "shelf", "scan"}, kOut,
                                                      gEnv.data());
                                 }}});
}

void BM_Search(benchmark::State& state, const char* text) {
  UseShelf(kWork / "shelf");
  const std::vector<std::string> ours = {VEXA_DISC_PATH, "shelf", "search", text};
  const std::vector<std::string> grep = {"grep", "-r", "-i", "-c", "-F", text,
                                         (kCorpus / "text").string()};
  gRounds.Run(state, std::string("search/") + text,
              {{"vexa-disc shelf search", [ours] { return TimeProcess(ours, kOut, gEnv.data()); }},
               {"grep -r -i -c -F", [grep] { return TimeProcess(grep, kOut, gEnv.data()); }}});
}

// The window's work for each key of a typed word: the first rows of the search, and the rows a
// view shows.
double gSlowestKeyMs = 0;
void BM_PerKey(benchmark::State& state, const TShelfStore& store) {
  const std::string word = "kalkulator";
  for (auto _ : state) {
    for (std::size_t n = 1; n <= word.size(); ++n) {
      const auto start = std::chrono::steady_clock::now();
      TShelfSearch search(store, word.substr(0, n));
      auto keys = search.Next(200);
      for (std::size_t r = 0; keys && r < keys.Value().size() && r < 40; ++r) {
        benchmark::DoNotOptimize(ShelfHitOf(store, keys.Value()[r]));
      }
      gSlowestKeyMs = std::max(gSlowestKeyMs, *Since(start) * 1e3);
    }
  }
}

// Private memory of this process (kB), from the kernel's account.
long PrivateKb() {
  std::ifstream rollup("/proc/self/smaps_rollup");
  std::string line;
  long total = 0;
  while (std::getline(rollup, line)) {
    std::istringstream fields(line);
    std::string key;
    long value = 0;
    if ((fields >> key >> value) && (key == "Private_Clean:" || key == "Private_Dirty:")) {
      total += value;
    }
  }
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  benchmark::Initialize(&argc, argv);
  if (!fs::exists(kCorpus / "discs")) {
    std::fprintf(stderr, "no corpus in %s (target shelf_corpus)\n", kCorpus.c_str());
    return 1;
  }
  fs::create_directories(kWork);
  // The shelf the other figures use, scanned once.
  UseShelf(kWork / "shelf");
  if (!TimeProcess({VEXA_DISC_PATH, "shelf", "add", (kCorpus / "discs").string()}, kOut,
                   gEnv.data())) {
    std::fprintf(stderr, "the shelf could not be scanned\n");
    return 1;
  }
  auto store = TShelfStore::Open((kWork / "shelf" / "vexa").string());
  if (!store) return 1;
  auto discs = store.Value()->Discs();
  std::int64_t programs = 0;
  for (const auto& d : discs.Value()) programs += d.ProgramCount;

  const char* const texts[] = {"edytor", "zegar pogoda", "xyzzy"};
  benchmark::RegisterBenchmark("FirstScan", BM_FirstScan)
      ->Iterations(kRounds)->UseManualTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Rescan", BM_Rescan)
      ->Iterations(kRounds)->UseManualTime()->Unit(benchmark::kMillisecond);
  for (const char* text : texts) {
    benchmark::RegisterBenchmark((std::string("Search/") + text).c_str(), BM_Search, text)
        ->Iterations(kRounds)->UseManualTime()->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("PerKey", BM_PerKey, std::cref(*store.Value()))
      ->Iterations(kRounds)->Unit(benchmark::kMillisecond);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  // The window over the whole shelf, every program found ("a" is in nearly every text).
  const long before = PrivateKb();
  long windowKb = 0;
  {
    QApplication app(argc, argv);
    TfrmPolka window((kWork / "shelf" / "vexa").string());
    window.SetBrowserLockPath((kWork / "lock").string());
    if (window.OpenShelf()) {
      window.show();
      window.txtSzukaj->setText(QStringLiteral("a"));
      // Scrolled to the end: every key read.
      while (window.Hits->canFetchMore({})) window.Hits->fetchMore({});
      QApplication::processEvents();
      windowKb = PrivateKb();
      std::printf("\nwindow: %d rows found\n", window.Hits->rowCount());
    }
  }

  std::printf("\nshelf of %zu discs, %lld programs; medians of interleaved rounds:\n",
              discs.Value().size(), static_cast<long long>(programs));
  gRounds.PrintRatio("first scan", "vexa-disc shelf add", "bsdtar/cat each vexa.dat", 1.5);
  const double rescan = gRounds.Median("rescan", "vexa-disc shelf scan");
  std::printf("%-60s %8.2f ms  target <= 300 ms  %s\n", "rescan of the unchanged shelf",
              rescan * 1e3, rescan <= 0.3 ? "met" : "NOT MET");
  for (const char* text : texts) {
    gRounds.PrintRatio(std::string("search/") + text, "vexa-disc shelf search",
                       "grep -r -i -c -F", 0.5);
  }
  std::printf("%-60s %8.2f ms  target <= 30 ms  %s\n", "window: slowest key of \"kalkulator\"",
              gSlowestKeyMs, gSlowestKeyMs <= 30 ? "met" : "NOT MET");
  std::printf("%-60s %8.1f MB (process %0.1f MB)  target <= 80 MB  %s\n",
              "window: private memory with every program found", (windowKb - before) / 1024.0,
              windowKb / 1024.0, windowKb / 1024.0 <= 80 ? "met" : "NOT MET");
  fs::remove_all(kWork);
  benchmark::Shutdown();
  return 0;
}
