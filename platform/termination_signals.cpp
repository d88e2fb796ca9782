#include "platform/termination_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>

namespace {

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGHUP, SIGINT};

// The handler only writes the signal's number into a pipe (all it may do); the event loop reads
// it there.
int gPipe[2] = {-1, -1};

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
