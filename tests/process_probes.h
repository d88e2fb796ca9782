// What tests ask of their own process: whether anything of a file stays open or mapped, and a
// piece of work run in a child under an address-space limit (out-of-memory paths).
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

// True when a descriptor of this process, or a mapping, refers to path (a real path).
inline bool HeldOpen(const std::string& path) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    if (std::filesystem::read_symlink(entry.path(), error) == path) return true;
  }
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    if (line.find(path) != std::string::npos) return true;
  }
  return false;
}

// The address space the process uses now, in bytes (VmSize of /proc/self/status).
inline long long AddressSpaceInUse() {
  std::ifstream status("/proc/self/status");
  for (std::string word; status >> word;) {
    if (word == "VmSize:") {
      long long kib = 0;
      status >> kib;
      return kib * 1024;
    }
  }
  return 0;
}

// Runs work in a child process whose address space may grow by at most headroom bytes beyond
// what it uses at the fork, and gives back the text work returned. The child ends within a
// minute whatever happens; nothing it does reaches this process but that text.
inline std::string ReportFromChildWithMemoryLimit(std::size_t headroom,
                                                  const std::function<std::string()>& work) {
  int channel[2];
  if (pipe(channel) != 0) return "pipe failed";
  const pid_t child = fork();
  if (child < 0) return "fork failed";
  if (child == 0) {
    close(channel[0]);
    const rlim_t limit = static_cast<rlim_t>(AddressSpaceInUse()) + headroom;
    const rlimit cap{limit, limit};
    setrlimit(RLIMIT_AS, &cap);
    alarm(60);
    const std::string report = work();
    (void)!write(channel[1], report.data(), report.size());
    _exit(0);
  }
  close(channel[1]);
  std::string report;
  char buffer[512];
  for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;) report.append(buffer, got);
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return report;
}
