// Start-up of the browser against a minimal Qt Widgets program, both offscreen and each as a fresh
// process: from the spawn to the end that follows the main window's first paint. The browser
// opens the capacity disc (1501 programs per layout, 300,001 archive entries). The two run in
// turns, so that both meet the same load on a shared machine. Prints the median wall times,
// their ratio (target: at most 1.5), the median of the ratios of each turn, the ratio of CPU
// times and each program's peak memory; and, for the record, the time until the archive index
// (read in the background) is ready, with the peak memory then.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct TRunStats {
  std::vector<double> Seconds;
  std::vector<double> CpuSeconds;
  long PeakKb = 0;
  bool Failed = false;
};

TRunStats gBrowser;
TRunStats gBrowserIndex;
TRunStats gMinimal;

std::string gDisc = VEXA_CAPACITY_DISC;
std::string gLock = "/tmp/vexa-startup-bench.lock";

// Runs the program once; its wall time and peak memory go into Stats.
void RunOnce(const std::vector<std::string>& args, TRunStats& stats) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    stats.Failed = true;
    return;
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) stats.Failed = true;
  stats.Seconds.push_back(seconds);
  const auto cpu = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  stats.CpuSeconds.push_back(cpu(usage.ru_utime) + cpu(usage.ru_stime));
  stats.PeakKb = std::max(stats.PeakKb, usage.ru_maxrss);
}

// One turn: the minimal program, then the browser; the iteration's time is the browser's.
void BM_BrowserStartup(benchmark::State& state) {
  for (auto _ : state) {
    RunOnce({VEXA_MINIMAL_PROBE}, gMinimal);
    RunOnce({VEXA_BROWSER_PROBE, gDisc, gLock}, gBrowser);
    state.SetIterationTime(gBrowser.Seconds.back());
  }
  if (gMinimal.Failed) state.SkipWithError("the minimal program failed");
  if (gBrowser.Failed) state.SkipWithError("the browser did not start on the capacity disc");
}

void BM_BrowserIndexReady(benchmark::State& state) {
  for (auto _ : state) {
    RunOnce({VEXA_BROWSER_PROBE, gDisc, gLock, "--index"}, gBrowserIndex);
    state.SetIterationTime(gBrowserIndex.Seconds.back());
  }
  if (gBrowserIndex.Failed) state.SkipWithError("the browser did not load the archive index");
}

BENCHMARK(BM_BrowserStartup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);
BENCHMARK(BM_BrowserIndexReady)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Settings of the run stay out of the user's own.
  char configDir[] = "/tmp/vexa-startup-bench-XXXXXX";
  if (mkdtemp(configDir)) setenv("XDG_CONFIG_HOME", configDir, 1);
  if (const char* disc = std::getenv("VEXA_CAPACITY_DISC")) gDisc = disc;

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  const double browser = Median(gBrowser.Seconds);
  const double minimal = Median(gMinimal.Seconds);
  if (browser > 0 && minimal > 0) {
    std::printf("\nstart-up to first paint (median): browser %.1f ms, minimal Qt window %.1f ms\n",
                browser * 1000, minimal * 1000);
    std::printf("ratio browser / minimal: %.2f (target <= 1.5)\n", browser / minimal);
    std::vector<double> turns;
    for (std::size_t i = 0; i < gBrowser.Seconds.size() && i < gMinimal.Seconds.size(); ++i) {
      turns.push_back(gBrowser.Seconds[i] / gMinimal.Seconds[i]);
    }
    std::printf("median of the ratios of each turn: %.2f; CPU time ratio (medians): %.2f\n",
                Median(turns), Median(gBrowser.CpuSeconds) / Median(gMinimal.CpuSeconds));
    std::printf("peak memory: browser %.1f MB, minimal Qt window %.1f MB\n", gBrowser.PeakKb / 1024.0,
                gMinimal.PeakKb / 1024.0);
  }
  if (const double index = Median(gBrowserIndex.Seconds); index > 0) {
    std::printf("archive index ready for the search (median): %.1f ms after the start, peak memory "
                "%.1f MB\n", index * 1000, gBrowserIndex.PeakKb / 1024.0);
  }
  return 0;
}
