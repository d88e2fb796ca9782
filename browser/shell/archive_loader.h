// The archive index of earlier discs, read in the background. The index file can be tens of
// megabytes (a slow drive takes seconds over it), and the browser needs it only for the archive
// search, so the start-up opens the file and hands it over here; the read starts in a thread of
// its own once the main window has been painted (page faults of a large read would slow the
// window's own start), and the archive search waits for it to end.
#pragma once

#include "browser/search/arch.h"

#include <future>
#include <optional>

class TArchiveLoader {
 public:
  TArchiveLoader() = default;
  // Waits for a read still in progress.
  ~TArchiveLoader() = default;
  TArchiveLoader(const TArchiveLoader&) = delete;
  TArchiveLoader& operator=(const TArchiveLoader&) = delete;

  // Keeps the opened file until StartReading or Finish; a file or read of earlier is dropped.
  void Open(TArchiveIndexFile file, unsigned char archiveKey);

  // Starts reading the kept file in a thread of its own; nothing when no file waits.
  void StartReading();

  // True from Open until Finish.
  bool Pending() const { return FWaiting.has_value() || FRead.valid(); }
  // True from StartReading until Finish.
  bool Reading() const { return FRead.valid(); }

  // Waits for the read (or reads here, when it never started) and moves the index into target.
  // The read's error (naming the file and the system's reason) is given back; target is empty
  // then. Nothing pending: target stays as it is.
  TStatus Finish(TArchive& target);

  // Drops the kept file, or the index of a read (waiting for it to end), unread or unused.
  void Drop();

 private:
  struct TRead {
    TArchive Index;
    TStatus Status = Success();
  };
  static TRead Read(TArchiveIndexFile file, unsigned char archiveKey);

  std::optional<TArchiveIndexFile> FWaiting;
  unsigned char FKey = 0;
  std::future<TRead> FRead;  // from std::async: its end waits for the thread
};
