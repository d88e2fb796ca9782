#include "platform/termination_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGHUP, SIGINT};

// The handler only writes the signal's number into a pipe (all it may do); the event loop reads
// it there.
int gPipe[2] = {-1, -1};

// EndOnTerminationSignals: the cleanup, and the lock both the signal thread and the program's
// holds take (recursive: a hold may set the cleanup).
std::recursive_mutex gCleanupLock;
std::function<void()> gCleanup;

// TExitCleanup: the cleanup exit() runs.
std::mutex gExitLock;
std::function<void()> gAtExit;

void RunAtExit() {
  std::function<void()> cleanup;
  {
    const std::lock_guard<std::mutex> lock(gExitLock);
    cleanup.swap(gAtExit);
  }
  if (cleanup) cleanup();
}

void OnSignal(int signo) {
  const unsigned char byte = static_cast<unsigned char>(signo);
  (void)!write(gPipe[1], &byte, 1);
  // The next one ends the process the default way.
  signal(signo, SIG_DFL);
}

}  // namespace

void QuitOnTerminationSignals() {
  if (gPipe[0] >= 0 || pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier =
      new QSocketNotifier(gPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, [] {
    unsigned char signo = 0;
    if (read(gPipe[0], &signo, 1) == 1) QCoreApplication::exit(128 + signo);
  });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signo : kSignals) sigaction(signo, &action, nullptr);
}

void EndOnTerminationSignals() {
  sigset_t blocked;
  sigemptyset(&blocked);
  for (const int signo : kSignals) sigaddset(&blocked, signo);
  sigaddset(&blocked, SIGPIPE);
  if (pthread_sigmask(SIG_BLOCK, &blocked, nullptr) != 0) return;
  sigset_t awaited;
  sigemptyset(&awaited);
  for (const int signo : kSignals) sigaddset(&awaited, signo);
  std::thread([awaited] {
    int signo = 0;
    while (sigwait(&awaited, &signo) != 0) {
    }
    gCleanupLock.lock();  // kept: the process ends here
    if (gCleanup) gCleanup();
    _exit(128 + signo);
  }).detach();
}

void SetTerminationCleanup(std::function<void()> cleanup) {
  const std::lock_guard<std::recursive_mutex> lock(gCleanupLock);
  gCleanup = std::move(cleanup);
}

TTerminationHold::TTerminationHold() { gCleanupLock.lock(); }
TTerminationHold::~TTerminationHold() { gCleanupLock.unlock(); }

TExitCleanup::TExitCleanup(std::function<void()> cleanup) {
  static const bool registered = std::atexit(RunAtExit) == 0;
  (void)registered;
  const std::lock_guard<std::mutex> lock(gExitLock);
  gAtExit = std::move(cleanup);
}

TExitCleanup::~TExitCleanup() {
  const std::lock_guard<std::mutex> lock(gExitLock);
  gAtExit = nullptr;
}
