// The directory copy's file operations for a disc image that is mounted through FUSE: the walk
// lists the directories and reads the files' data from the image file itself (iso_image.h), as
// every look-up, open and read on such a mount costs a trip through its daemon. What is listed
// and copied is what the mount shows: where the image's records could show otherwise (see
// TIsoImage), that directory is listed and its files copied through the mount, with every rule
// of THostCopy (links off the disc, special files). The image is held open only as long as the
// object lives: one object serves one walk.
#pragma once

#include "browser/copy/copy_walk.h"
#include "browser/copy/host_copy.h"
#include "platform/host_files.h"
#include "platform/iso_image.h"

#include <map>
#include <memory>
#include <string>

class TImageCopy : public TCopyHost {
 public:
  // MountPoint: where Image is mounted (without a trailing '/'); discRoot as THostCopy's.
  TImageCopy(TIsoImage image, std::string mountPoint, const std::string& discRoot);

  TResult<TCopyListing> ListDirectory(const std::string& dir) override;
  TStatus CreateDirectoryWithParents(const std::string& dir) override;
  TStatus CopyFile(const std::string& source, const std::string& target,
                   const std::function<bool(std::int64_t copied)>& pieceDone) override;

 private:
  // The image's record of the directory Dir (a host path under the mount point), found from the
  // root when the walk has not listed its parent; false when the image's plain records do not
  // lead there.
  bool FindDirectory(const std::string& dir, TIsoEntry& record);

  TIsoImage FImage;
  std::string FMountPoint;
  THostCopy FMount;
  THostFileCopier FCopier;
  std::map<std::string, TIsoEntry> FDirectories;  // sub-directories listed, by host path
  std::string FFilesDir;                          // the directory listed last from the image
  std::map<std::string, TIsoEntry> FFiles;        // and its files, by name
};

// The host of a directory copy from Source: TImageCopy when Source lies on a FUSE mount of a disc
// image with a Joliet tree, THostCopy otherwise.
std::unique_ptr<TCopyHost> MakeCopyHost(const std::string& source, const std::string& discRoot);
