// A disc image given as the disc (`vexa_cds vexa-2001.iso`): probed, mounted read-only by the
// first way that can (udisks2 over the system D-Bus, then a FUSE filesystem in user space, then a
// loop mount as root), or an existing mount of the same image reused, and unmounted again when
// the program is done with it. A mount found in place is left alone. The browser, the slide show
// and vexa-disc all open a disc through OpenDisc.
#pragma once

#include "base/result.h"
#include "platform/disc_location.h"
#include "platform/image_mounter.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

using TImageMounters = std::vector<std::shared_ptr<TImageMounter>>;

// The image's mount, unmounted (when this program mounted it) by Release or at destruction.
class TMountedImage {
 public:
  TMountedImage() = default;
  TMountedImage(std::shared_ptr<TImageMounter> owner, TImageMountPoint mount);
  ~TMountedImage();
  TMountedImage(TMountedImage&& other) noexcept;
  TMountedImage& operator=(TMountedImage&& other) noexcept;
  TMountedImage(const TMountedImage&) = delete;
  TMountedImage& operator=(const TMountedImage&) = delete;

  bool Empty() const { return FMount.MountPoint.empty(); }
  const std::string& MountPoint() const { return FMount.MountPoint; }
  // True when this program mounted it (and so unmounts it).
  bool MountedHere() const { return FOwner != nullptr; }
  void Release();

 private:
  std::shared_ptr<TImageMounter> FOwner;  // null for a mount found in place
  TImageMountPoint FMount;
};

// The ways of the running system, in the order they are tried.
TImageMounters SystemImageMounters();

// Mounts the image at `path` (or finds its mount) with the first way that can.
TResult<TMountedImage> MountDiscImage(const std::string& path, const TImageMounters& mounters);

// AppDir and DriveRoot on a mounted image: DriveRoot is the mount point, AppDir the directory
// of the image holding the catalogue (its root, else a folder right under it).
TResult<TDiscLocation> DiscLocationOnImage(const std::string& imagePath,
                                           const std::string& mountPoint);

// Where the disc of a DISC argument is: an image is mounted into `image` first (and released
// again when it holds no catalogue); anything else goes to FindDiscLocation.
TResult<TDiscLocation> OpenDisc(const std::optional<std::string>& argument, TMountedImage& image,
                                const TImageMounters& mounters = SystemImageMounters());
