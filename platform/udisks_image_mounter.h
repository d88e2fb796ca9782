// The udisks2 way, as a Linux desktop mounts an image: over the system D-Bus (QtDBus), the
// Manager's LoopSetup with the image's open descriptor, read-only; the new loop device set to
// clear itself when its filesystem goes; then Filesystem.Mount as the calling user, at the
// place udisks chooses (/media/$USER/LABEL). An image that udisks has set up and mounted
// already (a loop device backed by this file) is found and reused. Unmount: Filesystem.Unmount
// and Loop.Delete; a filesystem still in use stays, and its loop device clears itself later.
// Interface: the org.freedesktop.UDisks2 D-Bus API (Manager, Block, Loop, Filesystem).
#pragma once

#include "platform/image_mounter.h"

class TUdisksImageMounter : public TImageMounter {
 public:
  std::string Name() const override;
  std::optional<TImageMountPoint> FindMounted(const TDiscImage& image) override;
  TResult<TImageMountPoint> Mount(const TDiscImage& image) override;
  void Unmount(const TImageMountPoint& mount) override;
};
