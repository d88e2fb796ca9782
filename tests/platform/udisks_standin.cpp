#include "tests/platform/udisks_standin.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace {

// Starts argv[0] with its output in the file `output`; the child makes only exec-safe calls.
int Spawn(std::vector<std::string> argv, const std::string& output) {
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  // The file is opened before the fork, so the child only has to dup2 it; O_CLOEXEC closes the
  // original descriptor at exec, while the copies on 1 and 2 stay open.
  const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fd, 1);
    dup2(fd, 2);
    execv(args[0], args.data());
    _exit(127);
  }
  if (fd >= 0) close(fd);
  return pid;
}

// Asks politely first and polls 100 times at 50 ms, about 5 s, before it falls back to SIGKILL; a
// fork that failed (pid -1) is skipped.
void Stop(int pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  int status = 0;
  for (int i = 0; i < 100; ++i) {
    if (waitpid(pid, &status, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
}

// Gives up after 200 polls at 50 ms, about 10 s.
template <class Condition>
bool WaitFor(Condition condition) {
  for (int i = 0; i < 200; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

}  // namespace

TUdisksStandIn::TUdisksStandIn() {
  // Debian's interpreter: its dbus and gi modules come from Debian's packages.
  const std::string python = "/usr/bin/python3";
  const std::string daemon = "/usr/bin/dbus-daemon";
  if (access(python.c_str(), X_OK) != 0 || access(daemon.c_str(), X_OK) != 0) {
    FFailure = "no /usr/bin/python3 or /usr/bin/dbus-daemon (scripts/setup.sh installs them)";
    return;
  }
  const std::string socket = FDir.Path("bus");
  const std::string address = "unix:path=" + socket;
  FBusPid = Spawn({daemon, "--session", "--nofork", "--address=" + address}, FDir.Path("bus.out"));
  struct stat st {};
  // The daemon creates the socket file when it starts listening at `address`, so the file's
  // presence means clients can connect.
  if (!WaitFor([&] { return stat(socket.c_str(), &st) == 0; })) {
    FFailure = "dbus-daemon did not start";
    return;
  }
  FDir.Dir("media");
  FServicePid = Spawn({python, UDISKS_STANDIN, address, FDir.Path("media"), FDir.Path("calls")},
                      FDir.Path("standin.out"));
  if (!WaitFor([&] { return ReadFileText(FDir.Path("calls")).starts_with("ready"); })) {
    FFailure = "the stand-in did not start: " + ReadFileText(FDir.Path("standin.out"));
    return;
  }
  // Set only after both children answer, so the code under test reaches this bus as the system
  // bus.
  setenv("DBUS_SYSTEM_BUS_ADDRESS", address.c_str(), 1);
}

TUdisksStandIn::~TUdisksStandIn() {
  // The service goes first, while its bus still runs.
  Stop(FServicePid);
  Stop(FBusPid);
  unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
}

std::vector<std::string> TUdisksStandIn::Calls() const {
  std::vector<std::string> calls;
  std::ifstream in(FDir.Path("calls"));
  std::string line;
  while (std::getline(in, line)) {
    if (!line.starts_with("ready")) calls.push_back(line);  // the service's own first line
  }
  return calls;
}
