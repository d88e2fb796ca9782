/*
 * Holds an opened archive index file until a read starts, runs that read through std::async, and
 * hands the finished index to whoever calls Finish; Drop discards either stage.
 */
#include "browser/shell/archive_loader.h"

#include <utility>

TArchiveLoader::TRead TArchiveLoader::Read(TArchiveIndexFile file, unsigned char archiveKey) {
  TRead read;
  // The index and its status travel together, so one future yields both.
  read.Status = read.Index.ReadArchiveFile(std::move(file), archiveKey);
  return read;
}

void TArchiveLoader::Open(TArchiveIndexFile file, unsigned char archiveKey) {
  Drop();
  FWaiting = std::move(file);
  FKey = archiveKey;
}

void TArchiveLoader::StartReading() {
  // A read already under way is not started twice; with no file waiting there is nothing to start.
  if (!FWaiting || FRead.valid()) return;
  // A thread when one can be had; otherwise the read runs when the index is asked for.
  FRead = std::async(std::launch::async | std::launch::deferred, &TArchiveLoader::Read,
                     std::move(*FWaiting), FKey);
  FWaiting.reset();
}

TStatus TArchiveLoader::Finish(TArchive& target) {
  TRead read;
  if (FRead.valid()) {
    // get waits for the thread, or runs a deferred read here, and leaves FRead invalid, so Pending
    // turns false.
    read = FRead.get();
  } else if (FWaiting) {
    read = Read(std::move(*FWaiting), FKey);
    FWaiting.reset();
  } else {
    return Success();
  }
  target = std::move(read.Index);
  return read.Status;
}

void TArchiveLoader::Drop() {
  FWaiting.reset();
  // The result is taken and discarded; get waits for a running thread to end.
  if (FRead.valid()) (void)FRead.get();
}
