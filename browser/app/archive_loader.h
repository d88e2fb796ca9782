// The archive index of earlier discs, read in the background. The index file can be tens of
// megabytes (a slow drive takes seconds over it), and the browser needs it only for the archive
// search, so the start-up opens the file and hands it over here; once the main window has been
// painted (a large read would slow the window's own start), a thread of its own reads the whole
// file into memory, closes it and finds its lines. The archive search waits for that read to
// end; closing the browser never does: a dropped read stops at its next piece and ends on its
// own.
#pragma once

#include "browser/search/arch.h"

#include <atomic>
#include <future>
#include <memory>
#include <optional>

class TArchiveLoader {
 public:
  TArchiveLoader() = default;
  // Drops a read still in progress, without waiting for it.
  ~TArchiveLoader() { Drop(); }
  TArchiveLoader(const TArchiveLoader&) = delete;
  TArchiveLoader& operator=(const TArchiveLoader&) = delete;

  // Keeps the opened file until StartReading or Finish; a file or read of earlier is dropped.
  void Open(TArchiveIndexFile file, unsigned char archiveKey);

  // Starts reading the kept file in a thread of its own; nothing when no file waits.
  void StartReading();

  // True from Open until Finish.
  bool Pending() const { return FWaiting.has_value() || FRead != nullptr; }
  // True from StartReading until Finish.
  bool Reading() const { return FRead != nullptr; }

  // Waits for the read (or reads here, when it never started) and moves the index into target.
  // The read's error (naming the file and the system's reason) is given back; target is empty
  // then. Nothing pending: target stays as it is.
  TStatus Finish(TArchive& target);

  // Drops the kept file, or the read in progress (which stops soon; nobody waits for it).
  void Drop();

  // Drops as Drop does, but waits for a read in progress to stop and let go of the file (at most
  // one piece of its read): for the end of the run, before the disc it reads may be unmounted.
  void Stop();

 private:
  // What the reading thread and the loader share; the last of the two to let go frees it.
  struct TRead {
    TArchiveIndexFile File;
    TArchive Index;
    TStatus Status = Success();
    std::atomic<bool> Cancel{false};
    std::promise<void> Done;
  };

  std::optional<TArchiveIndexFile> FWaiting;
  unsigned char FKey = 0;
  std::shared_ptr<TRead> FRead;
  std::future<void> FDone;
};
