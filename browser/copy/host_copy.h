// The directory copy's file operations on the running system: the host layer's listing (hidden
// directories and directory links left out; links off the disc and special files skipped),
// directory creation with parents and the file copy that replaces the target only by a complete
// copy and leaves a writable file. One object serves one walk: it keeps the directories of the
// files being copied open between files.
#pragma once

#include "browser/copy/copy_walk.h"
#include "platform/host_files.h"

#include <string>

class THostCopy : public TCopyHost {
 public:
  // discRoot: the disc's root (trailing '/'), which no followed link may leave.
  explicit THostCopy(const std::string& discRoot) : FDiscRoot(ResolveDiscRoot(discRoot)) {}

  TResult<TCopyListing> ListDirectory(const std::string& dir) override;
  TStatus CreateDirectoryWithParents(const std::string& dir) override;
  TStatus CopyFile(const std::string& source, const std::string& target,
                   const std::function<bool(std::int64_t copied)>& pieceDone) override;

 private:
  TDiscRoot FDiscRoot;  // resolved once for the walk
  THostFileCopier FCopier;
};
