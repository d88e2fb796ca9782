/*
 * Mounts a disc image through a loop device, for root only. Mount checks the effective user and
 * that /proc/filesystems lists the image's filesystem, makes the private mount directory, runs
 * mount with loop,ro, and removes the directory again when mount fails. FindMounted finds the
 * image's loop devices by their backing file in /sys/block and matches them against the mount
 * table. Unmount tries a plain umount, then a lazy one, and removes the directory afterwards.
 */
#include "platform/loop_image_mounter.h"

#include "base/message_language.h"
#include "platform/helper_run.h"
#include "platform/image_mount_dir.h"
#include "platform/mount_table.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Only the first line is read; a file that cannot be opened gives an empty string.
std::string ReadLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

}  // namespace

bool KernelHasFilesystem(const std::string& fsType) {
  std::ifstream in("/proc/filesystems");
  std::string line;
  // A line is an optional "nodev" and then the name, so its last word is the name: "nodev\tproc"
  // gives "proc" and "\text4" gives "ext4".
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string word, last;
    while (words >> word) last = word;
    if (last == fsType) return true;
  }
  return false;
}

std::vector<std::string> LoopDevicesOf(const std::string& imagePath) {
  std::vector<std::string> devices;
  DIR* dir = opendir("/sys/block");
  if (dir == nullptr) return devices;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (!name.starts_with("loop")) continue;
    // The kernel shows the backing file's path, with " (deleted)" once the file is gone.
    if (ReadLine("/sys/block/" + name + "/loop/backing_file") == imagePath) {
      devices.push_back("/dev/" + name);
    }
  }
  closedir(dir);
  // Sorting keeps the result independent of the order readdir returns.
  std::sort(devices.begin(), devices.end());
  return devices;
}

TLoopImageMounter::TLoopImageMounter(std::string mountBase)
    : FMountBase(mountBase.empty() ? DefaultImageMountBase() : std::move(mountBase)) {}

std::string TLoopImageMounter::Name() const { return "mount -o loop,ro"; }

std::optional<TImageMountPoint> TLoopImageMounter::FindMounted(const TDiscImage& image) {
  const std::vector<std::string> devices = LoopDevicesOf(image.Path);
  if (devices.empty()) return std::nullopt;
  // The first entry whose source is one of the image's loop devices wins, and that device is
  // returned as Device.
  for (const TMountEntry& entry : ReadMountTable()) {
    if (std::find(devices.begin(), devices.end(), entry.Source) != devices.end()) {
      return TImageMountPoint{entry.MountPoint, entry.Source};
    }
  }
  return std::nullopt;
}

TResult<TImageMountPoint> TLoopImageMounter::Mount(const TDiscImage& image) {
  if (geteuid() != 0) return TError{1, Said("tylko administrator (root) może tak zamontować obraz",
                                            "only root can mount the image this way")};
  if (!KernelHasFilesystem(image.FsType)) {
    return TError{1, Said("jądro systemu nie obsługuje systemu plików ",
                     "the kernel does not support the file system ") + image.FsType};
  }
  TResult<std::string> mountPoint = MakeImageMountDir(FMountBase, image);
  if (!mountPoint) return mountPoint.Error();
  const THelperResult run = RunHelper(
      "mount", {"-t", image.FsType, "-o", "loop,ro", "--", image.Path, mountPoint.Value()});
  if (run.ExitCode != 0) {
    // A failed mount leaves no empty directory behind.
    RemoveImageMountDir(mountPoint.Value());
    return TError{1, Said("mount nie zamontował obrazu (", "mount did not mount the image (") +
                         ImageHelperReason(run) + ")"};
  }
  return TImageMountPoint{mountPoint.Value(), {}};
}

void TLoopImageMounter::Unmount(const TImageMountPoint& mount) {
  // A busy mount makes the plain umount fail; the lazy "-l" detaches it so it goes once free, and
  // neither failure is reported.
  if (RunHelper("umount", {"--", mount.MountPoint}, 10000).ExitCode != 0) {
    RunHelper("umount", {"-l", "--", mount.MountPoint}, 10000);
  }
  RemoveImageMountDir(mount.MountPoint);
}
