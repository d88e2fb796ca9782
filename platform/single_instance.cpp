/*
 * Takes an exclusive, non-blocking flock on a per-user lock file and keeps the descriptor in the
 * object, so the lock lasts as long as the object does.
 */
#include "platform/single_instance.h"

#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

std::string DefaultInstanceLockPath() {
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (!runtime.isEmpty()) return runtime.toStdString() + "/VEXA-CDS.EXE.lock";
  // Without a runtime directory the user id goes into the name, so users sharing /tmp do not block
  // one another.
  return "/tmp/VEXA-CDS.EXE." + std::to_string(getuid()) + ".lock";
}

TInstanceState TSingleInstance::Acquire(const std::string& lockPath) {
  // A second Acquire on an object that already holds the lock returns First without opening again.
  if (FFd >= 0) return TInstanceState::First;
  const std::string path = lockPath.empty() ? DefaultInstanceLockPath() : lockPath;
  // O_NOFOLLOW: in a shared directory such as /tmp a planted symbolic link is not followed.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return TInstanceState::Unguarded;
  int rc;
  do {
    rc = flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    // Only EWOULDBLOCK means another holder; any other failure lets the copy run unguarded.
    const bool taken = errno == EWOULDBLOCK;
    close(fd);
    return taken ? TInstanceState::AlreadyRunning : TInstanceState::Unguarded;
  }
  FFd = fd;
  return TInstanceState::First;
}

TSingleInstance::~TSingleInstance() {
  if (FFd >= 0) close(FFd);
}
