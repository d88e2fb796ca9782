// The directory copy's file operations on the running system: the host layer's listing (hidden
// directories and directory links left out), directory creation with parents and the file copy
// that replaces the target through a temporary name and leaves a writable file.
#pragma once

#include "browser/copy/copy_walk.h"

class THostCopy : public TCopyHost {
 public:
  TResult<TCopyListing> ListDirectory(const std::string& dir) override;
  void CreateDirectoryWithParents(const std::string& dir) override;
  TStatus CopyFile(const std::string& source, const std::string& target) override;
};
