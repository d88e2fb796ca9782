// The FUSE way: the image is mounted in user space by fuseiso9660 (ISO 9660 with Joliet and
// Rock Ridge names), run as a separate program, read-only, under a private directory of the
// user's runtime directory (image_mount_dir.h). The mount's source is the image's path, so another program finds the mount and GetDiscLabel
// reads the label from the image. Unmounted with fusermount; lazily when still in use, so the
// filesystem goes once the last program using it has closed its files.
#pragma once

#include "platform/image_mounter.h"

class TFuseImageMounter : public TImageMounter {
 public:
  // `mountBase`: where the private mount directories go (the runtime directory's when empty).
  explicit TFuseImageMounter(std::string mountBase = {});

  std::string Name() const override;
  std::optional<TImageMountPoint> FindMounted(const TDiscImage& image) override;
  TResult<TImageMountPoint> Mount(const TDiscImage& image) override;
  void Unmount(const TImageMountPoint& mount) override;

  // Whether this machine can mount through FUSE: the program, the device, a way to unmount.
  // Empty when it can, else why not (Polish).
  static std::string Unavailable();

 private:
  std::string FMountBase;
};

// "fuse.fuseiso9660" and the other FUSE filesystem types of mountinfo.
bool IsFuseFsType(const std::string& fsType);
