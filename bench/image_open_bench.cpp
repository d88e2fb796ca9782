// Opening a disc image against opening the same disc as a plain folder: the browser (the start-up
// probe, offscreen, a fresh process each time) from its start to its main window's first paint,
// once given the image (`vexa_cds IMAGE`: probed and mounted on the way, through udisks2 where the
// system has it, else FUSE), once given a folder holding a copy of the disc's files. The two run
// in interleaved rounds (interleaved_rounds.h). The image's mount, which the probe leaves behind
// when it ends at its first paint, is unmounted after each of its runs, outside the timing.
// Prints the median ratio with its range beside its target. VEXA_BENCH_IMAGE_DISC names another
// disc directory than the demo disc.
#include "bench/interleaved_rounds.h"
#include "bench/run_peer.h"
#include "platform/disc_image.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

std::string gImage;   // the image the browser is given
std::string gFolder;  // the same disc as a folder
std::string gLock;
TInterleavedRounds gRounds;

// What the probe left mounted: the image's mount, found by the way that made it.
void UnmountLeftImage() {
  const TResult<TDiscImage> image = ProbeDiscImage(gImage);
  if (!image) return;
  for (const auto& way : SystemImageMounters()) {
    if (auto left = way->FindMounted(image.Value())) way->Unmount(*left);
  }
}

std::optional<double> TimedRun(const std::string& disc) {
  const auto start = std::chrono::steady_clock::now();
  const bool ok = RunPeer({VEXA_BROWSER_PROBE, disc, gLock}).Ok;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!ok) return std::nullopt;
  return seconds;
}

void BM_OpenImageVsFolder(benchmark::State& state) {
  gRounds.Run(state, "first paint",
              {{"image",
                [] {
                  const std::optional<double> seconds = TimedRun(gImage);
                  UnmountLeftImage();
                  return seconds;
                }},
               {"folder", [] { return TimedRun(gFolder); }}});
}

BENCHMARK(BM_OpenImageVsFolder)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(11);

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
  gFolder = dir + "/vexa-folder";
  if (!RunPeer({"xorriso", "-outdev", gImage, "-volid", "VEXA_BENCH", "-joliet", "on",
                "-rockridge", "on", "-map", source, "/", "-commit"})
           .Ok) {
    std::fprintf(stderr, "xorriso could not make the image of %s\n", source.c_str());
    return 1;
  }
  std::error_code copied;
  std::filesystem::copy(source, gFolder, std::filesystem::copy_options::recursive, copied);
  if (copied) {
    std::fprintf(stderr, "the disc could not be copied to %s: %s\n", gFolder.c_str(),
                 copied.message().c_str());
    return 1;
  }

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  std::printf("\nfirst paint, medians of interleaved rounds:\n");
  gRounds.PrintRatio("first paint", "image", "folder", 1.5);
  return 0;
}
