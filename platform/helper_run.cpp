/*
 * Finds a program on PATH, runs it in a forked child with both output streams sent into a pipe,
 * and waits for it within a time limit. RunHelper resolves the path with FindProgram and builds
 * argv before forking. The child goes through ExecHelper, while the parent drains the pipe until
 * end of file or the deadline, kills the child on timeout, reaps it and folds the outcome into a
 * THelperResult.
 */
#include "platform/helper_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

extern char** environ;

namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  // A directory with its execute bit set fails S_ISREG, so it is never taken for a program.
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The child: output to the pipe, input from /dev/null, nothing else of the parent's, then exec.
// Async-signal-safe calls only (the caller has threads of its own).
[[noreturn]] void ExecHelper(const char* program, char* const* argv, int outFd, int nullFd) {
  dup2(nullFd, 0);
  dup2(outFd, 1);
  dup2(outFd, 2);
  // dup2 clears close-on-exec on descriptors 0 to 2, so those survive execve; every higher
  // descriptor is closed here.
  close_range(3, ~0U, 0);
  sigset_t none;
  sigemptyset(&none);
  // A forked child inherits the calling thread's blocked signals and execve keeps them, so the
  // mask is emptied first.
  sigprocmask(SIG_SETMASK, &none, nullptr);
  execve(program, argv, environ);
  // Exit code 127 is how the parent learns that execve failed.
  _exit(127);
}

}  // namespace

std::string FindProgram(const std::string& program) {
  if (program.find('/') != std::string::npos) return IsExecutableFile(program) ? program : "";
  const char* path = std::getenv("PATH");
  const std::string dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    // An empty PATH element means the current directory: for "/bin::" the loop tries "/bin", then
    // "." twice. The <= in the loop condition is what makes it try the trailing empty element.
    const std::string dir = end > start ? dirs.substr(start, end - start) : ".";
    const std::string candidate = dir + "/" + program;
    if (IsExecutableFile(candidate)) return candidate;
    start = end + 1;
  }
  return {};
}

THelperResult RunHelper(const std::string& program, const std::vector<std::string>& arguments,
                        int timeoutMs) {
  THelperResult result;
  const std::string path = FindProgram(program);
  if (path.empty()) return result;
  // argv[0] is the name as given, not the resolved path.
  std::vector<std::string> argvText{program};
  argvText.insert(argvText.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& a : argvText) argv.push_back(a.data());
  argv.push_back(nullptr);

  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return result;
  const int nullFd = open("/dev/null", O_RDONLY | O_CLOEXEC);
  const pid_t pid = fork();
  if (pid == 0) ExecHelper(path.c_str(), argv.data(), fds[1], nullFd);
  // The parent must close its write end, or read would never see end of file while the parent
  // itself still held the pipe open.
  close(fds[1]);
  if (nullFd >= 0) close(nullFd);
  if (pid < 0) {
    close(fds[0]);
    return result;
  }

  // Reads until every holder of the pipe has closed it (a daemonising helper hands its
  // standard streams to /dev/null once it is ready) or the time is up.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  bool timedOut = false;
  char buffer[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timedOut = true;
      break;
    }
    pollfd p{fds[0], POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    // A poll timeout returns 0 and loops back, where the deadline check then sets timedOut.
    if (ready <= 0) continue;
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // Reading continues after the cap so the helper never blocks on a full pipe. Output can still
    // reach 65535 + 4096 bytes, because the last accepted read is appended whole.
    if (result.Output.size() < 65536) result.Output.append(buffer, static_cast<size_t>(n));
  }
  close(fds[0]);
  if (timedOut) kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.ExitCode = !timedOut && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // Started is false for any exit code of 127, including a helper that exits with 127 itself. It
  // is also false when the process was killed or died from a signal, since ExitCode is then -1,
  // not 127.
  result.Started = result.ExitCode != 127;
  return result;
}
