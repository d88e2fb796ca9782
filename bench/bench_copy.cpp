// The copy window's two paths against the tools a user would pick instead, in one run:
//   - a tree of about 200 MB of real files (from /usr/share and /usr/lib) copied by the copy
//     window's directory walk (labels, progress and event handling included) and by the walk
//     alone, against `cp -r` of the same tree;
//   - an archive of about 100 MB of real files (made by Info-ZIP zip) unpacked by the copy
//     window, against `vexa-disc unzip` of the same archive;
//   - both again with the disc as an ISO image (made by xorriso, mounted as the browser mounts
//     it), against the same copies from the disc as a folder.
// The headline figure of the window is what the user waits for, from the window's creation to
// its close: the window waits for its first TimerCopy tick, 100 ms, by design, before it copies.
// The copy alone, from that tick to the close, is printed for the record. Everything lives on
// /dev/shm, so the disk does not blur the figures, and is removed at the end. The contenders of a
// comparison run in turn, round after round, each round beginning with the next one, so that a
// burst of load from elsewhere on the machine falls on all of them alike; the ratios printed at
// the end are the medians of the rounds' ratios, with their lowest and highest, each beside its
// target. Processor times (ours: the thread's, a peer's: the child's) are printed too: on a busy
// machine they scatter less than the elapsed times, which the targets are about. Where cores
// differ in speed (virtual machines), run it under `taskset -c N`: the peers then share the core.
#include "bench/run_peer.h"
#include "browser/copy/copy_walk.h"
#include "browser/copy/host_copy.h"
#include "browser/copy/u_kopiuj.h"
#include "browser/ui/dialog_runner.h"
#include "platform/disc_image.h"

#include <QApplication>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kWork = "/dev/shm/vexa-bench-copy";
constexpr std::uintmax_t kTreeBytes = 200ull << 20;
constexpr std::uintmax_t kArchiveBytes = 100ull << 20;
constexpr std::uintmax_t kLargestFile = 8ull << 20;
constexpr int kRounds = 9;

#ifndef VEXA_DISC_PATH
#define VEXA_DISC_PATH "vexa-disc"
#endif

// Copies regular files of /usr/share and /usr/lib (up to 8 MB each, links and hidden names left
// out, and names that differ from one taken only in letter case) into Dir, keeping their
// relative paths, until Total bytes are there.
void CollectTree(const fs::path& dir, std::uintmax_t total) {
  std::uintmax_t collected = 0;
  std::set<std::string> seen;
  for (const char* root : {"/usr/share", "/usr/lib"}) {
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, error);
         it != fs::recursive_directory_iterator() && collected < total; it.increment(error)) {
      if (error) break;
      const auto& path = it->path();
      if (path.filename().string().front() == '.') {
        if (it->is_directory(error)) it.disable_recursion_pending();
        continue;
      }
      if (it->is_symlink(error) || !it->is_regular_file(error)) continue;
      const auto size = it->file_size(error);
      if (error || size > kLargestFile) continue;
      const fs::path target = dir / fs::path(root).filename() / fs::relative(path, root);
      // Names that differ only in letter case are one name to the ZIP unit: the first is kept.
      std::string folded = target.string();
      for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (!seen.insert(folded).second) continue;
      fs::create_directories(target.parent_path(), error);
      if (fs::copy_file(path, target, error)) collected += size;
    }
  }
}

class TSilentProgress : public TCopyProgress {
 public:
  void FileStarted(const std::string&, const std::string&, const std::string&, std::int64_t) override {}
  void Advance(std::int64_t) override {}
  void HandlePendingEvents() override {}
  bool Cancelled() const override { return false; }
};

using TClock = std::chrono::steady_clock;

double SecondsBetween(TClock::time_point from, TClock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// The processor time of this thread so far, in seconds.
double ThreadCpuSeconds() {
  timespec now {};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Notes when the copy window's TimerCopy last ticked. The tick that starts the copy is its last,
// as the window stops the timer then.
class TStartTickWatch : public QObject {
 public:
  TClock::time_point LastTick = TClock::now();
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Timer) LastTick = TClock::now();
    return false;
  }
};

struct TWindowRun {
  bool Ok = false;
  double Copying = 0;    // seconds from the start of the copy to the close
  double WithStart = 0;  // seconds from the window's creation to its close
  double Cpu = 0;        // processor seconds from the window's creation to its close
};

// Runs the copy window on Params as the copy command does; messages would be answered OK.
TWindowRun RunWindow(const TCopyParams& params) {
  TScriptedDialogRunner runner;
  const double cpuBefore = ThreadCpuSeconds();
  const auto created = TClock::now();
  TfrmKopiuj form(params);
  TStartTickWatch watch;
  form.TimerCopy->installEventFilter(&watch);
  TWindowRun run;
  run.Ok = form.exec() == 1 && runner.Shown.empty();
  const auto closed = TClock::now();
  run.Copying = SecondsBetween(watch.LastTick, closed);
  run.WithStart = SecondsBetween(created, closed);
  run.Cpu = ThreadCpuSeconds() - cpuBefore;
  return run;
}

// Seconds by what was timed ("cp -r", "copy window", ...).
using TFigures = std::map<std::string, double>;
// Runs once on an empty target; nothing when the copy failed.
using TContender = std::function<std::optional<TFigures>()>;

const std::string kCpu = " (cpu)";

// The seconds Copy takes, under Name, and its processor seconds, under Name + kCpu; nothing
// when it fails. Copy runs in this thread and returns whether it succeeded.
template <class F>
std::optional<TFigures> TimeOf(const std::string& name, F&& copy) {
  const double cpuBefore = ThreadCpuSeconds();
  const auto start = TClock::now();
  if (!copy()) return std::nullopt;
  return TFigures{{name, SecondsBetween(start, TClock::now())},
                  {name + kCpu, ThreadCpuSeconds() - cpuBefore}};
}

// The same for a peer program: its processor time is the child's.
std::optional<TFigures> TimePeer(const std::string& name, const std::vector<std::string>& argv) {
  const auto start = TClock::now();
  const TPeerRun run = RunPeer(argv);
  if (!run.Ok) return std::nullopt;
  return TFigures{{name, SecondsBetween(start, TClock::now())}, {name + kCpu, run.CpuSeconds}};
}

// Name: "copy window", or another name for the same window copying from elsewhere.
std::optional<TFigures> TimeWindow(const TCopyParams& params,
                                   const std::string& name = "copy window") {
  const TWindowRun run = RunWindow(params);
  if (!run.Ok) return std::nullopt;
  return TFigures{{name + " without start", run.Copying},
                  {name, run.WithStart},
                  {name + kCpu, run.Cpu}};
}

// The figures of every round, by comparison, for the ratios at the end.
std::map<std::string, std::vector<TFigures>> gRounds;

// One round per iteration: every contender in turn, each on an empty target, and each round
// begins with the next contender, so none always runs first. The iteration's time is the round's;
// each figure's mean is a counter.
void Compare(benchmark::State& state, const std::string& comparison, const fs::path& out,
             const std::vector<TContender>& contenders) {
  TFigures sums;
  for (auto _ : state) {
    TFigures round;
    bool failed = false;
    for (size_t i = 0; i < contenders.size(); ++i) {
      fs::remove_all(out);
      const auto figures = contenders[(i + gRounds[comparison].size()) % contenders.size()]();
      failed = !figures;
      if (failed) break;
      round.insert(figures->begin(), figures->end());
    }
    if (failed) {
      state.SkipWithError("a copy failed");
      break;
    }
    double total = 0;
    for (const auto& [name, seconds] : round) {
      sums[name] += seconds;
      if (!name.ends_with(kCpu)) total += seconds;
    }
    state.SetIterationTime(total);
    gRounds[comparison].push_back(round);
  }
  for (const auto& [name, sum] : sums) {
    state.counters[name] = benchmark::Counter(sum, benchmark::Counter::kAvgIterations);
  }
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void PrintRatio(const std::string& comparison, const std::string& ours, const std::string& anchor,
                double target) {
  std::vector<double> ratios, oursSeconds, anchorSeconds;
  for (const TFigures& round : gRounds[comparison]) {
    if (round.count(ours) == 0 || round.count(anchor) == 0 || round.at(anchor) <= 0) continue;
    ratios.push_back(round.at(ours) / round.at(anchor));
    oursSeconds.push_back(round.at(ours));
    anchorSeconds.push_back(round.at(anchor));
  }
  if (ratios.empty()) return;
  const auto [lowest, highest] = std::minmax_element(ratios.begin(), ratios.end());
  std::printf("%-46s %.3f s / %.3f s = %.2fx (rounds %.2f to %.2f)", (ours + " : " + anchor).c_str(),
              Median(oursSeconds), Median(anchorSeconds), Median(ratios), *lowest, *highest);
  if (target > 0) {
    std::printf(" target <= %.2fx %s", target, Median(ratios) <= target ? "met" : "NOT MET");
  }
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);

  const fs::path tree = kWork / "disc/TREE";
  const fs::path archive = kWork / "disc/ARCHIWUM.ZIP";
  if (!fs::exists(tree)) {
    std::printf("collecting about %ju MB of real files...\n", kTreeBytes >> 20);
    CollectTree(tree, kTreeBytes);
  }
  if (!fs::exists(archive)) {
    const fs::path half = kWork / "half";
    CollectTree(half, kArchiveBytes);
    RunPeer({"zip", "-q", "-r", archive.string(), "."}, half.string());
    fs::remove_all(half);
  }
  const fs::path out = kWork / "out";
  const std::string treeSource = tree.string() + "/";
  const std::string target = out.string() + "/";

  TCopyParams treeParams{treeSource, target, 0, true, (kWork / "disc").string() + "/"};
  for (const auto& entry : fs::recursive_directory_iterator(tree)) {
    if (entry.is_regular_file()) treeParams.CopySize += static_cast<std::int64_t>(entry.file_size());
  }
  TCopyParams archiveParams{archive.string(), target, 0};

  const std::vector<TContender> treeContenders = {
      [&] { return TimeWindow(treeParams); },
      [&] {
        return TimeOf("CopyDirectory walk", [&] {
          THostCopy host(treeSource);
          TSilentProgress progress;
          return CopyDirectory(treeSource, target, host, progress).Outcome == TCopyOutcome::Done;
        });
      },
      [&] { return TimePeer("cp -r", {"cp", "-r", tree.string(), out.string()}); },
  };
  const std::vector<TContender> archiveContenders = {
      [&] { return TimeWindow(archiveParams); },
      [&] {
        fs::create_directories(out);
        return TimePeer("vexa-disc unzip", {VEXA_DISC_PATH, "unzip", archive.string(), out.string()});
      },
  };
  // The same disc as an ISO image, mounted as the browser mounts it.
  const fs::path image = kWork / "disc.iso";
  RunPeer({"xorriso", "-as", "mkisofs", "-quiet", "-R", "-J", "-o", image.string(),
           (kWork / "disc").string()});
  TResult<TMountedImage> mounted = MountDiscImage(image.string(), SystemImageMounters());
  if (!mounted) {
    std::fprintf(stderr, "the image cannot be mounted: %s\n", mounted.Error().Message.c_str());
    fs::remove_all(kWork);
    return 1;
  }
  const std::string imageDisc = mounted.Value().MountPoint();
  const TCopyParams imageTreeParams{imageDisc + "/TREE/", target, treeParams.CopySize, true,
                                    imageDisc + "/"};
  const TCopyParams imageArchiveParams{imageDisc + "/ARCHIWUM.ZIP", target, 0};
  const std::vector<TContender> imageContenders = {
      [&] { return TimeWindow(treeParams, "tree from the folder"); },
      [&] { return TimeWindow(imageTreeParams, "tree from the image"); },
      [&] { return TimeWindow(archiveParams, "archive from the folder"); },
      [&] { return TimeWindow(imageArchiveParams, "archive from the image"); },
  };

  benchmark::RegisterBenchmark("Tree", [&](benchmark::State& st) {
    Compare(st, "Tree", out, treeContenders);
  })->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kRounds);
  benchmark::RegisterBenchmark("Archive", [&](benchmark::State& st) {
    Compare(st, "Archive", out, archiveContenders);
  })->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kRounds);

  benchmark::RegisterBenchmark("Image", [&](benchmark::State& st) {
    Compare(st, "Image", out, imageContenders);
  })->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kRounds);

  benchmark::RunSpecifiedBenchmarks();
  std::printf("\ntree: %.1f MB, archive: %.1f MB packed; medians of %d rounds\n",
              treeParams.CopySize / 1048576.0, fs::file_size(archive) / 1048576.0, kRounds);
  PrintRatio("Tree", "copy window", "cp -r", 0.9);
  PrintRatio("Tree", "copy window without start", "cp -r", 0);
  PrintRatio("Tree", "CopyDirectory walk", "cp -r", 0);
  PrintRatio("Tree", "copy window" + kCpu, "cp -r" + kCpu, 0);
  PrintRatio("Tree", "CopyDirectory walk" + kCpu, "cp -r" + kCpu, 0);
  PrintRatio("Archive", "copy window", "vexa-disc unzip", 1.1);
  PrintRatio("Archive", "copy window without start", "vexa-disc unzip", 0);
  PrintRatio("Archive", "copy window" + kCpu, "vexa-disc unzip" + kCpu, 0);
  PrintRatio("Image", "tree from the image", "tree from the folder", 1.5);
  PrintRatio("Image", "archive from the image", "archive from the folder", 1.5);
  PrintRatio("Image", "tree from the image" + kCpu, "tree from the folder" + kCpu, 0);
  PrintRatio("Image", "archive from the image" + kCpu, "archive from the folder" + kCpu, 0);
  mounted.Value() = TMountedImage();  // unmounted before the files go
  fs::remove_all(kWork);
  benchmark::Shutdown();
  return 0;
}
