#include "platform/running_browser.h"

#include "base/file_descriptor.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// True when nobody holds the lock (taken and given back at once).
bool LockIsFree(const std::string& lockPath) {
  TFd fd(open(lockPath.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0) return true;  // no lock file: no browser made one
  if (flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) return false;
  flock(fd.Get(), LOCK_UN);
  return true;
}

// Only a browser of this user is asked to end: the process's owner and name are checked.
bool IsOurBrowser(pid_t pid) {
  struct stat st {};
  const std::string proc = "/proc/" + std::to_string(pid);
  if (stat(proc.c_str(), &st) != 0 || st.st_uid != getuid()) return false;
  std::ifstream comm(proc + "/comm");
  std::string name;
  std::getline(comm, name);
  return name == "vexa_cds";
}

}  // namespace

std::optional<pid_t> RunningBrowser(const std::string& lockPath) {
  struct stat lock {};
  if (stat(lockPath.c_str(), &lock) != 0) return std::nullopt;
  // Lines such as "1: FLOCK  ADVISORY  WRITE 1234 00:1a:5678 0 EOF".
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    std::istringstream fields(line);
    std::string number, kind, advisory, mode, file;
    long pid = 0;
    if (!(fields >> number >> kind >> advisory >> mode >> pid >> file) || kind != "FLOCK") continue;
    const auto colon = file.rfind(':');
    if (colon == std::string::npos) continue;
    if (file.substr(colon + 1) != std::to_string(lock.st_ino)) continue;
    if (pid > 0 && IsOurBrowser(static_cast<pid_t>(pid))) return static_cast<pid_t>(pid);
  }
  return std::nullopt;
}

bool EndRunningBrowser(const std::string& lockPath, int timeoutMs) {
  if (LockIsFree(lockPath)) return true;
  const auto pid = RunningBrowser(lockPath);
  if (!pid) return false;
  kill(*pid, SIGTERM);
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    if (LockIsFree(lockPath)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return LockIsFree(lockPath);
}
