// Opening a disc image against opening the same disc already mounted: the browser (the start-up
// probe, offscreen, a fresh process each time) from its start to its main window's first paint,
// once given the image (`vexa_cds IMAGE`: probed and mounted on the way, through udisks2 where the
// system has it, else FUSE), once given the mount point of a copy of the image mounted
// beforehand the same way. The two run in turns, the first of each turn alternating, in one run.
// The image's mount, which the probe leaves behind when it ends at its first paint, is unmounted
// after each turn, outside the timing. Prints the medians and their ratio beside its target.
// VEXA_BENCH_IMAGE_DISC names another disc directory than the demo disc.
#include "bench/median.h"
#include "bench/run_peer.h"
#include "platform/disc_image.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string gImage;        // the image the browser is given
std::string gMountedDisc;  // the mount point of its copy, mounted beforehand
std::string gLock;
std::vector<double> gImageSeconds, gMountedSeconds;
bool gFailed = false;

double TimedRun(const std::vector<std::string>& argv) {
  const auto start = std::chrono::steady_clock::now();
  if (!RunPeer(argv).Ok) gFailed = true;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// What the probe left mounted: the image's mount, found by the way that made it.
void UnmountLeftImage() {
  const TResult<TDiscImage> image = ProbeDiscImage(gImage);
  if (!image) return;
  for (const auto& way : SystemImageMounters()) {
    if (auto left = way->FindMounted(image.Value())) way->Unmount(*left);
  }
}

void BM_OpenImageVsMountedDisc(benchmark::State& state) {
  bool imageFirst = true;
  for (auto _ : state) {
    const auto image = [] {
      gImageSeconds.push_back(TimedRun({VEXA_BROWSER_PROBE, gImage, gLock}));
    };
    const auto mounted = [] {
      gMountedSeconds.push_back(TimedRun({VEXA_BROWSER_PROBE, gMountedDisc, gLock}));
    };
    if (imageFirst) {
      image();
      mounted();
    } else {
      mounted();
      image();
    }
    imageFirst = !imageFirst;
    state.SetIterationTime(gImageSeconds.back());
    state.PauseTiming();
    UnmountLeftImage();
    state.ResumeTiming();
  }
  if (gFailed) state.SkipWithError("the browser did not open the disc");
}

BENCHMARK(BM_OpenImageVsMountedDisc)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(11);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  char work[] = "/tmp/vexa-image-bench-XXXXXX";
  if (mkdtemp(work) == nullptr) return 1;
  const std::string dir = work;
  setenv("XDG_CONFIG_HOME", dir.c_str(), 1);  // settings of the run stay out of the user's own
  setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);  // and so do the mounts
  gLock = dir + "/lock";
  const char* disc = std::getenv("VEXA_BENCH_IMAGE_DISC");
  const std::string source = disc != nullptr ? disc : VEXA_DEMO_DISC;
  gImage = dir + "/vexa.iso";
  const std::string copy = dir + "/vexa-copy.iso";
  if (!RunPeer({"xorriso", "-outdev", gImage, "-volid", "VEXA_BENCH", "-joliet", "on",
                "-rockridge", "on", "-map", source, "/", "-commit"})
           .Ok) {
    std::fprintf(stderr, "xorriso could not make the image of %s\n", source.c_str());
    return 1;
  }
  std::filesystem::copy_file(gImage, copy);
  TResult<TMountedImage> mounted = MountDiscImage(copy, SystemImageMounters());
  if (!mounted) {
    std::fprintf(stderr, "%s\n", mounted.Error().Message.c_str());
    return 1;
  }
  gMountedDisc = mounted.Value().MountPoint();

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  mounted.Value().Release();
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);

  const double image = Median(gImageSeconds);
  const double already = Median(gMountedSeconds);
  if (image > 0 && already > 0) {
    std::printf("\nfirst paint (median of %zu): image %.1f ms, the same disc already mounted %.1f ms\n",
                gImageSeconds.size(), image * 1000, already * 1000);
    std::printf("ratio image / mounted disc: %.2f (target <= 1.5)\n", image / already);
  }
  return 0;
}
