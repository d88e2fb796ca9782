#include "platform/detached_launch.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

extern char** environ;

namespace {

void WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    p += n;
    size -= static_cast<size_t>(n);
  }
}

// The program itself: default signal handling, then exec. Async-signal-safe calls only.
[[noreturn]] void ExecProgram(const char* program, char* const* argv, const char* workingDir) {
  close_range(3, ~0U, 0);  // the program gets the standard streams and nothing of the browser's
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  signal(SIGPIPE, SIG_DFL);
  signal(SIGCHLD, SIG_DFL);
  if (workingDir != nullptr) {
    if (chdir(workingDir) != 0) { /* the program still starts, from the inherited directory */ }
  }
  execve(program, argv, environ);
  _exit(127);
}

// The watcher: starts the program, waits for it, writes its exit code to the pipe.
[[noreturn]] void Watch(const char* program, char* const* argv, const char* workingDir,
                        int statusFd) {
  signal(SIGCHLD, SIG_DFL);  // an ignored SIGCHLD would make waitpid fail
  signal(SIGPIPE, SIG_IGN);  // nobody reading the status is no error
  const pid_t child = fork();
  if (child < 0) {
    const int failed = 127;
    WriteAll(statusFd, &failed, sizeof failed);
    _exit(0);
  }
  if (child == 0) ExecProgram(program, argv, workingDir);
  // The watcher may live as long as the program: it keeps none of the browser's descriptors
  // (the single-copy lock among them) but the one it reports through.
  if (statusFd > 3) close_range(3, static_cast<unsigned>(statusFd) - 1, 0);
  close_range(static_cast<unsigned>(statusFd) + 1, ~0U, 0);
  int status = 0;
  pid_t rc;
  do {
    rc = waitpid(child, &status, 0);
  } while (rc < 0 && errno == EINTR);
  const int exitCode = rc == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  WriteAll(statusFd, &exitCode, sizeof exitCode);
  _exit(0);
}

void WatchStatus(int fd, TLaunchExit onExit) {
  const auto started = std::chrono::steady_clock::now();
  auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                   [notifier, fd, started, onExit = std::move(onExit)]() {
                     int exitCode = -1;
                     ssize_t n;
                     do {
                       n = read(fd, &exitCode, sizeof exitCode);
                     } while (n < 0 && errno == EINTR);
                     if (n != static_cast<ssize_t>(sizeof exitCode)) exitCode = -1;
                     notifier->setEnabled(false);
                     notifier->deleteLater();
                     close(fd);
                     const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::steady_clock::now() - started);
                     onExit(exitCode, elapsed.count());
                   });
}

}  // namespace

bool StartDetached(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& workingDir, TLaunchExit onExit) {
  // Everything the children use is prepared before fork: they may not allocate.
  std::vector<std::string> args;
  args.reserve(arguments.size() + 1);
  args.push_back(program);
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const char* dir = workingDir.empty() ? nullptr : workingDir.c_str();

  const bool watched = onExit && QCoreApplication::instance() != nullptr;
  int pipeFds[2] = {-1, -1};
  if (watched && pipe2(pipeFds, O_CLOEXEC) != 0) return false;

  const pid_t pid = fork();
  if (pid < 0) {
    if (watched) {
      close(pipeFds[0]);
      close(pipeFds[1]);
    }
    return false;
  }
  if (pid == 0) {
    setsid();
    const pid_t watcher = fork();
    if (watcher == 0) {
      if (watched) Watch(program.c_str(), argv.data(), dir, pipeFds[1]);
      ExecProgram(program.c_str(), argv.data(), dir);
    }
    _exit(watcher < 0 ? 1 : 0);
  }

  // The first child ends at once; reaping it here leaves no zombie behind.
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  const bool started = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!watched) return started;
  close(pipeFds[1]);
  if (!started) {
    close(pipeFds[0]);
    return false;
  }
  WatchStatus(pipeFds[0], std::move(onExit));
  return true;
}
