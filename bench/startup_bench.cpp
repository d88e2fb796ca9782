// Start-up of the browser against the least a Qt Widgets program does to show something (a
// QWidget with one QLabel), each a fresh process: from the spawn to the end that follows the main
// window's first paint. The browser opens the capacity disc (1501 programs per layout, 300,001
// archive entries) and, for the scaling figure, the disc with 16 times its catalogue. The
// contenders run in interleaved rounds with a rotating first (interleaved_rounds.h); each ratio
// is printed beside its target. Runs offscreen unless QT_QPA_PLATFORM says otherwise, so under
// Xvfb: xvfb-run -a env QT_QPA_PLATFORM=xcb bench_startup. For the record it also prints the
// time until the archive index (read in the background) is ready for the search.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/interleaved_rounds.h"

namespace {

constexpr int kRounds = 21;

std::string gDisc = VEXA_CAPACITY_DISC;
std::string gDisc16 = VEXA_CAPACITY_DISC_16;
std::string gLock = "/tmp/vexa-startup-bench.lock";
const std::string kOut = "/tmp/vexa-startup-bench.out";
TInterleavedRounds gRounds;

TContender Browser(const std::string& name, const std::string& disc) {
  return {name, [disc] { return TimeProcess({VEXA_BROWSER_PROBE, disc, gLock}, kOut); }};
}

const TContender kMinimal = {"minimal Qt window",
                             [] { return TimeProcess({VEXA_MINIMAL_PROBE}, kOut); }};

void BM_Startup(benchmark::State& state) {
  gRounds.Run(state, "startup", {kMinimal, Browser("browser", gDisc)});
}

void BM_Scaling(benchmark::State& state) {
  gRounds.Run(state, "scaling", {Browser("browser 1x", gDisc), Browser("browser 16x", gDisc16)});
}

void BM_IndexReady(benchmark::State& state) {
  gRounds.Run(state, "index",
              {{"index ready", [] {
                  return TimeProcess({VEXA_BROWSER_PROBE, gDisc, gLock, "--index"}, kOut);
                }}});
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Settings of the run stay out of the user's own.
  char configDir[] = "/tmp/vexa-startup-bench-XXXXXX";
  if (mkdtemp(configDir)) setenv("XDG_CONFIG_HOME", configDir, 1);
  // Other discs: the scaling figure compares the two given, never one given with one built.
  const char* disc = std::getenv("VEXA_CAPACITY_DISC");
  const char* disc16 = std::getenv("VEXA_CAPACITY_DISC_16");
  if (disc != nullptr) gDisc = disc;
  if (disc != nullptr || disc16 != nullptr) gDisc16 = disc16 != nullptr ? disc16 : gDisc;

  benchmark::Initialize(&argc, argv);
  benchmark::RegisterBenchmark("Startup", BM_Startup)
      ->Iterations(kRounds)->UseManualTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Scaling16x", BM_Scaling)
      ->Iterations(kRounds)->UseManualTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("IndexReady", BM_IndexReady)
      ->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  std::printf("\nstart-up to the first paint (%s), medians of interleaved rounds:\n",
              std::getenv("QT_QPA_PLATFORM"));
  gRounds.PrintRatio("startup", "browser", "minimal Qt window", 1.5);
  gRounds.PrintRatio("scaling", "browser 16x", "browser 1x", 2.0);
  if (const double index = gRounds.Median("index", "index ready"); index > 0) {
    std::printf("archive index ready for the search (median): %.1f ms after the start\n",
                index * 1000);
  }
  std::filesystem::remove(kOut);
  std::filesystem::remove_all(configDir);
  return 0;
}
