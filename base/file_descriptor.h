// A file descriptor owned by one object and closed when it goes, for the routines that work on
// files through the system's descriptors.
#pragma once

#include <unistd.h>

class TFd {
 public:
  explicit TFd(int fd = -1) : FFd(fd) {}
  ~TFd() { Reset(-1); }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  TFd(TFd&& other) noexcept : FFd(other.Release()) {}
  TFd& operator=(TFd&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }

  int Get() const { return FFd; }
  // Closes the descriptor held and holds Fd instead.
  void Reset(int fd) {
    if (FFd >= 0) close(FFd);
    FFd = fd;
  }
  // Gives the descriptor up without closing it.
  int Release() {
    const int fd = FFd;
    FFd = -1;
    return fd;
  }
  // Closes now and reports what close reports (a delayed write error shows here).
  bool Close() {
    const int fd = FFd;
    FFd = -1;
    return close(fd) == 0;
  }

 private:
  int FFd;
};
