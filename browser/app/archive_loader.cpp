/*
 * Reads the archive index on a thread of its own when one can be had, else on the calling thread.
 * Open keeps the file and key. StartReading moves the file into a TRead shared with a detached
 * thread, which reads and then fulfils Done. Finish waits for Done and moves the index out. Drop
 * sets Cancel and lets go; Stop also waits and frees the index.
 */
#include "browser/app/archive_loader.h"

#include <system_error>
#include <thread>
#include <utility>

void TArchiveLoader::Open(TArchiveIndexFile file, unsigned char archiveKey) {
  Drop();
  FWaiting = std::move(file);
  FKey = archiveKey;
}

void TArchiveLoader::StartReading() {
  if (!FWaiting || FRead != nullptr) return;
  auto read = std::make_shared<TRead>();
  read->File = std::move(*FWaiting);
  std::future<void> done = read->Done.get_future();
  try {
    // The thread holds its own share of TRead, so a Drop that resets FRead leaves file, index and
    // promise alive until the thread ends.
    std::thread([read, key = FKey] {
      read->Status = read->Index.ReadArchiveFile(std::move(read->File), key, &read->Cancel);
      read->Done.set_value();
    }).detach();
  } catch (const std::system_error&) {
    *FWaiting = std::move(read->File);  // no thread to be had: Finish reads it here
    return;
  }
  FWaiting.reset();
  FRead = std::move(read);
  FDone = std::move(done);
}

TStatus TArchiveLoader::Finish(TArchive& target) {
  TStatus status = Success();
  if (FRead != nullptr) {
    FDone.wait();
    target = std::move(FRead->Index);
    status = FRead->Status;
    FRead.reset();
  } else if (FWaiting) {
    status = target.ReadArchiveFile(std::move(*FWaiting), FKey);
    FWaiting.reset();
  }
  return status;
}

void TArchiveLoader::Stop() {
  if (FRead != nullptr) {
    FRead->Cancel = true;
    FDone.wait();
    FRead->Index.FreeArchive();  // the thread is done with it: its memory goes here and now
  }
  Drop();
}

void TArchiveLoader::Drop() {
  FWaiting.reset();
  if (FRead != nullptr) FRead->Cancel = true;
  FRead.reset();
  FDone = std::future<void>();
}
