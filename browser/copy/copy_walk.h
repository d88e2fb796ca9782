// The directory copy: a program's directory tree copied from the disc into the target, file by
// file, in the order the disc's system listed it: first the files of a directory (sorted by name,
// hidden files included), then its sub-directories (hidden ones and directory links are never
// listed by the host). Empty directories are created. Before each file the walk reports the file
// with its size, advances the progress by half its size, lets the window handle pending events
// and checks for a cancel. The other half follows the copy as its pieces arrive, each piece
// followed by the same event handling and cancel check, so a large file moves the bar and can be
// cancelled in its middle (its partial copy is then removed by the host). Integer halving both
// times: the progress never passes the total. The first file that cannot be copied, or a
// directory that cannot be read, stops the whole walk: nothing is skipped silently. What the
// host's listing leaves out on purpose (links off the disc, special files) is gathered in the
// result, so that the window can name it.
//
// The walk touches the host only through TCopyHost, and the window only through TCopyProgress,
// so it runs the same against the real file system and against a test's in-memory tree.
#pragma once

#include "base/result.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Why an entry of the source was not copied.
enum class TNotCopiedReason {
  LinkOffDisc,  // a link whose target lies outside the disc
  SpecialFile,  // a fifo, socket or device node
  Loop,         // a directory met again inside itself (looping records of a damaged image)
};

struct TCopyListing {
  struct TFile {
    std::string Name;
    std::int64_t Size = 0;
  };
  struct TSkipped {
    std::string Name;
    TNotCopiedReason Reason = TNotCopiedReason::SpecialFile;
  };
  std::vector<TFile> Files;              // in copy order
  std::vector<std::string> Directories;  // in copy order
  std::vector<TSkipped> Skipped = {};    // left out on purpose, never opened
  // The directory itself (device and inode; both 0: not known): one met again below itself is
  // not entered.
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;
};

// The file operations the walk needs. Paths are host paths; directories end with '/'.
class TCopyHost {
 public:
  virtual ~TCopyHost() = default;
  virtual TResult<TCopyListing> ListDirectory(const std::string& dir) = 0;
  // Fails with the folder that could not be made and the reason.
  virtual TStatus CreateDirectoryWithParents(const std::string& dir) = 0;
  // Copies a file replacing the target; the copy is a normal, writable file that appears under
  // its name only complete. After each piece of the data it calls PieceDone with the bytes
  // copied so far; when that returns false the copy stops, fails and leaves nothing behind.
  virtual TStatus CopyFile(const std::string& source, const std::string& target,
                           const std::function<bool(std::int64_t copied)>& pieceDone) = 0;
};

// What the window does during the walk.
class TCopyProgress {
 public:
  virtual ~TCopyProgress() = default;
  virtual void FileStarted(const std::string& name, const std::string& sourceDir,
                           const std::string& targetDir, std::int64_t size) = 0;
  virtual void Advance(std::int64_t bytes) = 0;
  virtual void HandlePendingEvents() = 0;
  virtual bool Cancelled() const = 0;
};

enum class TCopyOutcome { Done, Cancelled, Failed };

struct TCopyWalkResult {
  TCopyOutcome Outcome = TCopyOutcome::Done;
  std::string FailedPath;  // Failed: the file or directory that could not be copied or read
  std::string Reason;      // Failed: the host's reason
  // The entries the listings left out, as source paths with their reasons, in walk order.
  std::vector<TCopyListing::TSkipped> NotCopied = {};
};

// Copies the tree of Source into Target (both ending with '/').
TCopyWalkResult CopyDirectory(const std::string& source, const std::string& target,
                              TCopyHost& host, TCopyProgress& progress);
