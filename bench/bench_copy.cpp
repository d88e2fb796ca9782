// The copy window's two paths against the tools a user would pick instead, in one run:
//   - a tree of about 200 MB of real files (from /usr/share and /usr/lib) copied by the copy
//     window's directory walk (labels, progress and event handling included) and by the walk
//     alone, against `cp -r` of the same tree;
//   - an archive of about 100 MB of real files (made by Info-ZIP zip) unpacked by the copy
//     window, against `vexa-disc unzip` of the same archive.
// The window's figure is its copy, from the TimerCopy tick that starts it to the window's close;
// the window waits for that first tick, 100 ms, by design, and that pause is printed apart
// ("with start"), as it is no copying speed. Everything lives on /dev/shm, so the disk does not
// blur the figures. Prints the time ratios at the end.
#include "bench/ratio_reporter.h"
#include "bench/run_peer.h"
#include "browser/copy/copy_walk.h"
#include "browser/copy/host_copy.h"
#include "browser/copy/u_kopiuj.h"
#include "browser/shell/dialog_runner.h"

#include <QApplication>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kWork = "/dev/shm/vexa-bench-copy";
constexpr std::uintmax_t kTreeBytes = 200ull << 20;
constexpr std::uintmax_t kArchiveBytes = 100ull << 20;
constexpr std::uintmax_t kLargestFile = 8ull << 20;

#ifndef VEXA_DISC_PATH
#define VEXA_DISC_PATH "vexa-disc"
#endif

// Copies regular files of /usr/share and /usr/lib (up to 8 MB each, links and hidden names left
// out) into Dir, keeping their relative paths, until Total bytes are there.
void CollectTree(const fs::path& dir, std::uintmax_t total) {
  std::uintmax_t collected = 0;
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
      fs::create_directories(target.parent_path(), error);
      if (fs::copy_file(path, target, error)) collected += size;
    }
  }
}

class TSilentProgress : public TCopyProgress {
 public:
  void FileStarted(const std::string&, const std::string&, const std::string&) override {}
  void Advance(std::int64_t) override {}
  void HandlePendingEvents() override {}
  bool Cancelled() const override { return false; }
};

using TClock = std::chrono::steady_clock;

double SecondsBetween(TClock::time_point from, TClock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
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
};

// Runs the copy window on Params as the copy command does; messages would be answered OK.
TWindowRun RunWindow(const TCopyParams& params) {
  TScriptedDialogRunner runner;
  const auto created = TClock::now();
  TfrmKopiuj form(params);
  TStartTickWatch watch;
  form.TimerCopy->installEventFilter(&watch);
  TWindowRun run;
  run.Ok = form.exec() == 1 && runner.Shown.empty();
  const auto closed = TClock::now();
  run.Copying = SecondsBetween(watch.LastTick, closed);
  run.WithStart = SecondsBetween(created, closed);
  return run;
}

// Each iteration starts with no target and counts the seconds Body returns; a negative number
// means the copy failed.
template <class F>
void Timed(benchmark::State& state, const fs::path& out, F&& body) {
  for (auto _ : state) {
    fs::remove_all(out);
    const double seconds = body();
    if (seconds < 0) {
      state.SkipWithError("the copy failed");
      break;
    }
    state.SetIterationTime(seconds);
  }
}

// The seconds Copy takes, or -1 when it returns false.
template <class F>
double TimeOf(F&& copy) {
  const auto start = TClock::now();
  const bool copied = copy();
  return copied ? SecondsBetween(start, TClock::now()) : -1;
}

// The window's time with its start pause, by benchmark, for the ratios at the end.
std::map<std::string, double> gWithStart;

void TimedWindow(benchmark::State& state, const std::string& name, const fs::path& out,
                 const TCopyParams& params) {
  double withStart = 0;
  Timed(state, out, [&] {
    const TWindowRun run = RunWindow(params);
    withStart += run.WithStart;
    return run.Ok ? run.Copying : -1;
  });
  if (state.iterations() > 0) gWithStart[name] = withStart / double(state.iterations());
}

void PrintRatio(const TRatioReporter& reporter, const std::string& ours, const std::string& anchor,
                double target) {
  const auto& ms = reporter.FMilliseconds;
  const std::string suffix = "/iterations:3/manual_time";
  if (ms.count(ours + suffix) == 0 || ms.count(anchor + suffix) == 0) return;
  const double a = ms.at(ours + suffix) / 1e3;
  const double b = ms.at(anchor + suffix) / 1e3;
  std::printf("%-44s %.3f s / %.3f s = %.2fx (target <= %.2fx)\n", (ours + " : " + anchor).c_str(),
              a, b, a / b, target);
  if (gWithStart.count(ours) != 0) {
    std::printf("%-44s %.3f s / %.3f s = %.2fx\n", (ours + " with start : " + anchor).c_str(),
                gWithStart.at(ours), b, gWithStart.at(ours) / b);
  }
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

  TCopyParams treeParams{treeSource, target, 0};
  for (const auto& entry : fs::recursive_directory_iterator(tree)) {
    if (entry.is_regular_file()) treeParams.CopySize += static_cast<std::int64_t>(entry.file_size());
  }
  TCopyParams archiveParams{archive.string(), target, 0};

  auto reg = [](const char* name, auto body) {
    benchmark::RegisterBenchmark(name, body)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
  };
  reg("Tree/copy window", [&](benchmark::State& st) { TimedWindow(st, "Tree/copy window", out, treeParams); });
  reg("Tree/CopyDirectory walk", [&](benchmark::State& st) {
    Timed(st, out, [&] {
      return TimeOf([&] {
        THostCopy host;
        TSilentProgress progress;
        return CopyDirectory(treeSource, target, host, progress).Outcome == TCopyOutcome::Done;
      });
    });
  });
  reg("Tree/cp -r", [&](benchmark::State& st) {
    Timed(st, out, [&] { return TimeOf([&] { return RunPeer({"cp", "-r", tree.string(), out.string()}).Ok; }); });
  });
  reg("Archive/copy window", [&](benchmark::State& st) { TimedWindow(st, "Archive/copy window", out, archiveParams); });
  reg("Archive/vexa-disc unzip", [&](benchmark::State& st) {
    Timed(st, out, [&] {
      fs::create_directories(out);
      return TimeOf([&] { return RunPeer({VEXA_DISC_PATH, "unzip", archive.string(), out.string()}).Ok; });
    });
  });

  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\ntree: %.1f MB, archive: %.1f MB packed\n", treeParams.CopySize / 1048576.0,
              fs::file_size(archive) / 1048576.0);
  PrintRatio(reporter, "Tree/copy window", "Tree/cp -r", 1.25);
  PrintRatio(reporter, "Tree/CopyDirectory walk", "Tree/cp -r", 1.25);
  PrintRatio(reporter, "Archive/copy window", "Archive/vexa-disc unzip", 1.1);
  fs::remove_all(out);
  benchmark::Shutdown();
  return 0;
}
