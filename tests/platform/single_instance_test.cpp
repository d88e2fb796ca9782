// The single-copy guard across real processes: a second copy learns at once that a first one
// runs, a killed holder leaves no stale lock, and programs started by the holder do not keep it.
#include "platform/single_instance.h"

#include "tests/platform/run_command.h"
#include "tests/platform/temp_tree.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// A helper process holding the lock, with its stdout read line by line.
class THolder {
 public:
  THolder(const std::string& lock, const char* mode) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    FPid = fork();
    if (FPid == 0) {
      dup2(fds[1], 1);
      execl(PLATFORM_INSTANCE_HELPER, PLATFORM_INSTANCE_HELPER, lock.c_str(), mode,
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    FOut = fdopen(fds[0], "r");
  }
  ~THolder() {
    Kill();
    if (FOut != nullptr) fclose(FOut);
  }
  std::string ReadLine() {
    char line[128] = {};
    if (FOut == nullptr || fgets(line, sizeof line, FOut) == nullptr) return {};
    std::string text = line;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }
  void Kill() {
    if (FPid <= 0) return;
    kill(FPid, SIGKILL);
    waitpid(FPid, nullptr, 0);
    FPid = -1;
  }

 private:
  pid_t FPid = -1;
  FILE* FOut = nullptr;
};

std::string Probe(const std::string& lock) {
  const auto result = RunCommand({PLATFORM_INSTANCE_HELPER, lock, "probe"});
  EXPECT_EQ(result.ExitCode, 0) << result.Output;
  return result.Output;
}

TEST(SingleInstance, ASecondCopyEndsAtOnceWhileTheFirstRuns) {
  TTempTree tree;
  const std::string lock = tree.Path("VEXA-CDS.EXE.lock");
  THolder first(lock, "hold");
  ASSERT_EQ(first.ReadLine(), "first");
  EXPECT_EQ(Probe(lock), "running\n");
  EXPECT_EQ(Probe(lock), "running\n");
  first.Kill();  // a crash: no clean-up runs
  EXPECT_EQ(Probe(lock), "first\n");
}

TEST(SingleInstance, ProgramsStartedByTheBrowserDoNotKeepTheLock) {
  TTempTree tree;
  const std::string lock = tree.Path("VEXA-CDS.EXE.lock");
  THolder first(lock, "hold-child");
  const std::string child = first.ReadLine();
  ASSERT_EQ(child.rfind("child ", 0), 0u) << child;
  ASSERT_EQ(first.ReadLine(), "first");
  first.Kill();
  EXPECT_EQ(Probe(lock), "first\n");
  kill(std::atoi(child.c_str() + 6), SIGKILL);
}

TEST(SingleInstance, AWatchedLaunchDoesNotKeepTheLock) {
  TTempTree tree;
  const std::string lock = tree.Path("VEXA-CDS.EXE.lock");
  THolder first(lock, "hold-launch");
  ASSERT_EQ(first.ReadLine(), "first");
  first.Kill();  // the launched program and its watcher live on for a few seconds
  EXPECT_EQ(Probe(lock), "first\n");
}

TEST(SingleInstance, TheLockLivesInTheRuntimeDirectory) {
  TTempTree tree;
  const std::string runtime = tree.Dir("run");
  ASSERT_EQ(chmod(runtime.c_str(), 0700), 0);
  const char* previous = std::getenv("XDG_RUNTIME_DIR");
  const std::string saved = previous ? previous : "";
  setenv("XDG_RUNTIME_DIR", runtime.substr(0, runtime.size() - 1).c_str(), 1);
  EXPECT_EQ(DefaultInstanceLockPath(), runtime + "VEXA-CDS.EXE.lock");
  {
    TSingleInstance instance;
    EXPECT_EQ(instance.Acquire(), TInstanceState::First);
    EXPECT_EQ(access((runtime + "VEXA-CDS.EXE.lock").c_str(), F_OK), 0);
    TSingleInstance second;  // in the same process a second descriptor is refused as well
    EXPECT_EQ(second.Acquire(), TInstanceState::AlreadyRunning);
  }
  if (previous) setenv("XDG_RUNTIME_DIR", saved.c_str(), 1); else unsetenv("XDG_RUNTIME_DIR");
}

TEST(SingleInstance, APlantedLinkIsNotFollowed) {
  TTempTree tree;
  const std::string target = tree.File("victim", "keep");
  const std::string lock = tree.Path("VEXA-CDS.EXE.lock");
  ASSERT_EQ(symlink(target.c_str(), lock.c_str()), 0);
  TSingleInstance instance;
  EXPECT_EQ(instance.Acquire(lock), TInstanceState::Unguarded);
  EXPECT_EQ(ReadFileText(target), "keep");
}

}  // namespace
