// The last way, for root on a kernel that has the image's filesystem driver: `mount -o loop,ro`
// at the same private place the FUSE way uses. mount(8) sets the loop device to clear itself
// when the filesystem goes, so a lazy unmount of a busy mount leaves nothing behind.
#pragma once

#include "platform/image_mounter.h"

#include <vector>

class TLoopImageMounter : public TImageMounter {
 public:
  // `mountBase`: where the private mount directories go (the runtime directory's when empty).
  explicit TLoopImageMounter(std::string mountBase = {});

  std::string Name() const override;
  std::optional<TImageMountPoint> FindMounted(const TDiscImage& image) override;
  TResult<TImageMountPoint> Mount(const TDiscImage& image) override;
  void Unmount(const TImageMountPoint& mount) override;

 private:
  std::string FMountBase;
};

// True when /proc/filesystems lists the filesystem type.
bool KernelHasFilesystem(const std::string& fsType);
// The loop devices ("/dev/loop0") whose backing file is `imagePath`, from /sys/block.
std::vector<std::string> LoopDevicesOf(const std::string& imagePath);
