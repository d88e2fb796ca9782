#include "platform/fuse_image_mounter.h"

#include "base/message_language.h"
#include "platform/helper_run.h"
#include "platform/image_mount_dir.h"
#include "platform/mount_table.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr const char* kFuseProgram = "fuseiso9660";

// FUSE's option list splits at commas; a backslash keeps one in a value.
std::string OptionValue(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    if (c == ',' || c == '\\') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

bool IsMountPoint(const std::string& path) {
  for (const TMountEntry& entry : ReadMountTable()) {
    if (entry.MountPoint == path) return true;
  }
  return false;
}

// fusermount of FUSE 2 or 3, whichever is installed.
std::string FusermountProgram() {
  for (const char* program : {"fusermount", "fusermount3"}) {
    if (!FindProgram(program).empty()) return program;
  }
  return {};
}

void LazyUnmount(const std::string& mountPoint) {
  const std::string fusermount = FusermountProgram();
  if (!fusermount.empty()) RunHelper(fusermount, {"-u", "-z", "--", mountPoint}, 10000);
}

}  // namespace

bool IsFuseFsType(const std::string& fsType) {
  return fsType == "fuse" || fsType.starts_with("fuse.");
}

TFuseImageMounter::TFuseImageMounter(std::string mountBase)
    : FMountBase(mountBase.empty() ? DefaultImageMountBase() : std::move(mountBase)) {}

std::string TFuseImageMounter::Name() const { return "FUSE (fuseiso9660)"; }

std::string TFuseImageMounter::Unavailable() {
  if (FindProgram(kFuseProgram).empty()) {
    return Said("brak programu fuseiso9660 (pakiet fuseiso9660)",
                "fuseiso9660 is not installed (package fuseiso9660)");
  }
  if (access("/dev/fuse", F_OK) != 0) {
    return Said("brak urządzenia /dev/fuse (moduł fuse jądra)",
                "no /dev/fuse device (the kernel's fuse module)");
  }
  if (FusermountProgram().empty()) {
    return Said("brak programu fusermount (pakiet fuse)",
                "fusermount is not installed (package fuse)");
  }
  return {};
}

std::optional<TImageMountPoint> TFuseImageMounter::FindMounted(const TDiscImage& image) {
  for (const TMountEntry& entry : ReadMountTable()) {
    if (IsFuseFsType(entry.FsType) && entry.Source == image.Path) {
      return TImageMountPoint{entry.MountPoint, {}};
    }
  }
  return std::nullopt;
}

TResult<TImageMountPoint> TFuseImageMounter::Mount(const TDiscImage& image) {
  if (const std::string why = Unavailable(); !why.empty()) return TError{1, why};
  // A mount left behind by a filesystem program that died answers ENOTCONN; it goes first.
  struct stat st {};
  const std::string stale = ImageMountDirPath(FMountBase, image);
  if (stat(stale.c_str(), &st) != 0 && errno == ENOTCONN) LazyUnmount(stale);
  TResult<std::string> made = MakeImageMountDir(FMountBase, image);
  if (!made) return made.Error();
  const std::string& mountPoint = made.Value();

  // Both paths are absolute, so neither can be taken for an option (fuseiso9660 knows no "--").
  // use_ino: a directory's inode number is its place on the disc, as with the kernel's own ISO
  // filesystem, so the walks know a folder that looping records make appear inside itself.
  const THelperResult run = RunHelper(
      kFuseProgram, {"-o", "ro,use_ino,subtype=fuseiso9660,fsname=" + OptionValue(image.Path),
                     image.Path, mountPoint});
  if (run.ExitCode != 0 || !IsMountPoint(mountPoint)) {
    if (IsMountPoint(mountPoint)) LazyUnmount(mountPoint);
    RemoveImageMountDir(mountPoint);
    return TError{1, Said("fuseiso9660 nie zamontował obrazu (",
                          "fuseiso9660 did not mount the image (") +
                         ImageHelperReason(run) + ")"};
  }
  return TImageMountPoint{mountPoint, {}};
}

void TFuseImageMounter::Unmount(const TImageMountPoint& mount) {
  const std::string fusermount = FusermountProgram();
  if (fusermount.empty()) return;
  if (RunHelper(fusermount, {"-u", "--", mount.MountPoint}, 10000).ExitCode != 0) {
    LazyUnmount(mount.MountPoint);
  }
  RemoveImageMountDir(mount.MountPoint);
}
