// Counts how often one file or directory is opened while it is watched (inotify's IN_OPEN), so a
// test can bound the work of a routine by the reads it makes rather than by the time it takes.
#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <climits>
#include <string>

// Calls visit with every event queued on an inotify descriptor (opened non-blocking); false when
// the kernel's queue overflowed, so events were lost.
template <class TVisit>
bool ReadInotifyEvents(int fd, TVisit visit) {
  alignas(inotify_event) char buffer[4096];
  ssize_t got = 0;
  bool complete = true;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) {
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->mask & IN_Q_OVERFLOW) complete = false;
      visit(*event);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  return complete;
}

class TOpenCounter {
 public:
  explicit TOpenCounter(const std::string& path)
      : FFd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    // Closes are watched too: the kernel merges an event into an identical one still unread, so
    // only alternating opens and closes count every open.
    if (FFd >= 0) inotify_add_watch(FFd, path.c_str(), IN_OPEN | IN_CLOSE);
  }
  ~TOpenCounter() {
    if (FFd >= 0) close(FFd);
  }
  TOpenCounter(const TOpenCounter&) = delete;
  TOpenCounter& operator=(const TOpenCounter&) = delete;

  // The opens of the watched path itself since the last call (entries of a watched directory
  // do not count); INT_MAX when there were more than the kernel queues, -1 when nothing is
  // watched.
  int Opens() {
    if (FFd < 0) return -1;
    int opens = 0;
    const bool complete = ReadInotifyEvents(FFd, [&opens](const inotify_event& event) {
      if ((event.mask & IN_OPEN) && event.len == 0) ++opens;
    });
    return complete ? opens : INT_MAX;
  }

 private:
  int FFd;
};
