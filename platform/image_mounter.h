// One way of mounting a disc image read-only: through the udisks2 service, through a FUSE
// filesystem run as a separate program, or (as root, with the kernel's driver) a loop mount. The
// routine in disc_image.h tries them in that order; tests drive each one alone.
#pragma once

#include "base/result.h"
#include "platform/disc_image_probe.h"

#include <optional>
#include <string>

struct TImageMountPoint {
  std::string MountPoint;  // absolute, without a trailing '/'
  std::string Device;      // the loop device's name where the way set one up
};

class TImageMounter {
 public:
  virtual ~TImageMounter() = default;

  // The way's name as the user reads it in the failure message.
  virtual std::string Name() const = 0;
  // Where the image is already mounted (by anyone, in a way this one recognises), if it is.
  virtual std::optional<TImageMountPoint> FindMounted(const TDiscImage& image) = 0;
  // Mounts the image read-only; the error's Message says why not, in Polish.
  virtual TResult<TImageMountPoint> Mount(const TDiscImage& image) = 0;
  // Unmounts what Mount gave back. A mount still in use (a program started from the disc runs)
  // is left to go by itself once it is free; nothing is reported.
  virtual void Unmount(const TImageMountPoint& mount) = 0;
};
