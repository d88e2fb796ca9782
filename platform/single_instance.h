// One running copy of the browser at a time. The first copy holds an exclusive flock on
// "VEXA-CDS.EXE.lock" in the user's runtime directory for its whole run; a second copy finds the
// lock taken and ends silently. The kernel drops the lock when the holder ends in any way, a crash
// included, so no stale lock is ever left; the descriptor is close-on-exec, so programs the
// browser starts do not keep it.
#pragma once

#include <string>

enum class TInstanceState {
  First,          // this copy holds the lock
  AlreadyRunning, // another copy holds it: end silently with exit code 0
  Unguarded,      // the lock file could not be opened; this copy runs without the guard
};

class TSingleInstance {
 public:
  TSingleInstance() = default;
  ~TSingleInstance();
  TSingleInstance(const TSingleInstance&) = delete;
  TSingleInstance& operator=(const TSingleInstance&) = delete;

  // Tries to take the lock at `lockPath` (the default place when empty).
  TInstanceState Acquire(const std::string& lockPath = {});

 private:
  int FFd = -1;
};

// "VEXA-CDS.EXE.lock" in QStandardPaths' runtime directory, or "/tmp/VEXA-CDS.EXE.<uid>.lock"
// when there is none.
std::string DefaultInstanceLockPath();
