// The copy window's two paths against the tools a user would pick instead, in one run:
//   - a tree of about 200 MB of real files (from /usr/share and /usr/lib) copied by the copy
//     window's directory walk (labels, progress and event handling included) and by the walk
//     alone, against `cp -r` of the same tree;
//   - an archive of about 100 MB of real files (made by Info-ZIP zip) unpacked by the copy
//     window, against `vexa-disc unzip` of the same archive.
// Everything lives on /dev/shm, so the disk does not blur the figures. Prints the time ratios at
// the end.
#include "browser/copy/copy_walk.h"
#include "browser/copy/host_copy.h"
#include "browser/copy/u_kopiuj.h"
#include "browser/shell/dialog_runner.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

const fs::path kWork = "/dev/shm/vexa-bench-copy";
constexpr std::uintmax_t kTreeBytes = 200ull << 20;
constexpr std::uintmax_t kArchiveBytes = 100ull << 20;
constexpr std::uintmax_t kLargestFile = 8ull << 20;

#ifndef VEXA_DISC_PATH
#define VEXA_DISC_PATH "vexa-disc"
#endif

bool Run(const std::vector<std::string>& argv, const std::string& dir = {}) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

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

// Remembers the real time per iteration of each benchmark, for the ratios at the end.
class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
        FSeconds[run.benchmark_name()] = run.GetAdjustedRealTime() / 1e3;  // reported in ms
      }
    }
  }
  void PrintRatio(const std::string& ours, const std::string& anchor, double target) const {
    const auto a = FSeconds.find(ours);
    const auto b = FSeconds.find(anchor);
    if (a == FSeconds.end() || b == FSeconds.end() || b->second <= 0) return;
    std::printf("%-40s %.3f s / %.3f s = %.2fx (target <= %.2fx)\n", (ours + " : " + anchor).c_str(),
                a->second, b->second, a->second / b->second, target);
  }

 private:
  std::map<std::string, double> FSeconds;
};

class TSilentProgress : public TCopyProgress {
 public:
  void FileStarted(const std::string&, const std::string&, const std::string&) override {}
  void Advance(std::int64_t) override {}
  void HandlePendingEvents() override {}
  bool Cancelled() const override { return false; }
};

// Runs the copy window on Params as the copy command does; messages would be answered OK.
bool RunWindow(const TCopyParams& params) {
  TScriptedDialogRunner runner;
  TfrmKopiuj form(params);
  return form.exec() == 1 && runner.Shown.empty();
}

template <class F>
void Timed(benchmark::State& state, const fs::path& out, F&& body) {
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(out);
    state.ResumeTiming();
    if (!body()) {
      state.SkipWithError("the copy failed");
      break;
    }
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
    Run({"zip", "-q", "-r", archive.string(), "."}, half.string());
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
    benchmark::RegisterBenchmark(name, body)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
  };
  reg("Tree/copy window", [&](benchmark::State& st) { Timed(st, out, [&] { return RunWindow(treeParams); }); });
  reg("Tree/CopyDirectory walk", [&](benchmark::State& st) {
    Timed(st, out, [&] {
      THostCopy host;
      TSilentProgress progress;
      return CopyDirectory(treeSource, target, host, progress).Outcome == TCopyOutcome::Done;
    });
  });
  reg("Tree/cp -r", [&](benchmark::State& st) {
    Timed(st, out, [&] { return Run({"cp", "-r", tree.string(), out.string()}); });
  });
  reg("Archive/copy window", [&](benchmark::State& st) {
    Timed(st, out, [&] { return RunWindow(archiveParams); });
  });
  reg("Archive/vexa-disc unzip", [&](benchmark::State& st) {
    Timed(st, out, [&] {
      fs::create_directories(out);
      return Run({VEXA_DISC_PATH, "unzip", archive.string(), out.string()});
    });
  });

  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\ntree: %.1f MB, archive: %.1f MB packed\n", treeParams.CopySize / 1048576.0,
              fs::file_size(archive) / 1048576.0);
  reporter.PrintRatio("Tree/copy window/iterations:3/real_time", "Tree/cp -r/iterations:3/real_time", 1.25);
  reporter.PrintRatio("Tree/CopyDirectory walk/iterations:3/real_time", "Tree/cp -r/iterations:3/real_time", 1.25);
  reporter.PrintRatio("Archive/copy window/iterations:3/real_time",
                      "Archive/vexa-disc unzip/iterations:3/real_time", 1.1);
  fs::remove_all(out);
  benchmark::Shutdown();
  return 0;
}
