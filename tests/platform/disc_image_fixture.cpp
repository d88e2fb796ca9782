/*
 * Builds ISO images through xorriso and answers the image tests' questions about the host: whether
 * the FUSE way can mount here, and, by reading the mount table, whether an image or a mount point
 * is still mounted.
 */
#include "tests/platform/disc_image_fixture.h"

#include "platform/fuse_image_mounter.h"
#include "platform/mount_table.h"
#include "tests/platform/run_command.h"

#include <fcntl.h>
#include <unistd.h>

std::string DemoDiscDir() { return VEXA_BINARY_DIR "/demo-disc"; }

std::string MakeIsoImage(const std::string& sourceDir, const std::string& imagePath,
                         const std::string& label) {
  const TCommandResult run =
      RunCommand({"xorriso", "-outdev", imagePath, "-volid", label, "-joliet", "on", "-rockridge",
                  "on", "-map", sourceDir, "/", "-commit"});
  return run.ExitCode == 0 ? std::string() : "xorriso: " + run.Output;
}

std::string FuseUnavailableReason() {
  if (const std::string why = TFuseImageMounter::Unavailable(); !why.empty()) {
    return "FUSE cannot mount here: " + why;
  }
  // The device may exist and still be closed to this user (a container, a sandbox).
  const int fd = open("/dev/fuse", O_RDWR | O_CLOEXEC);
  // An unopenable device makes the tests skip only for a user other than root.
  if (fd < 0 && getuid() != 0) return "FUSE cannot mount here: /dev/fuse is not open to this user";
  if (fd >= 0) close(fd);
  return {};
}

bool ImageMounted(const std::string& imagePath) {
  for (const TMountEntry& entry : ReadMountTable()) {
    // Only FUSE mounts count, and their source must equal the given path as a plain string.
    if (IsFuseFsType(entry.FsType) && entry.Source == imagePath) return true;
  }
  return false;
}

bool MountedAt(const std::string& mountPoint) {
  std::string bare = mountPoint;
  while (bare.size() > 1 && bare.back() == '/') bare.pop_back();
  for (const TMountEntry& entry : ReadMountTable()) {
    if (entry.MountPoint == bare) return true;
  }
  return false;
}
