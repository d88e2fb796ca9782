/*
 * Finds a volume label for a path by trying several sources in turn, each giving nothing rather
 * than failing so that the next can be tried. ReadVolumeLabel canonicalises the path and looks up
 * its mount in the caller's table. It runs the chain only for mount points and disc mounts. The
 * ioctl and libblkid probes can also be called on their own.
 */
#include "platform/volume_label.h"

#include <QStorageInfo>
#include <QString>

#include <blkid/blkid.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

namespace {

// Strips every trailing '/' but keeps a lone "/": "/media/u/DISC//" becomes "/media/u/DISC", and
// "/" stays "/".
std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// "/media/u/DISC/" gives "DISC"; "/" gives an empty string, since its slash is at index 0.
std::string LastComponent(const std::string& path) {
  const std::string bare = WithoutTrailingSlash(path);
  const size_t slash = bare.rfind('/');
  return slash == std::string::npos ? bare : bare.substr(slash + 1);
}

// When canonical fails, the raw path less its trailing slashes is used, so the mount lookup still
// gets a comparable string.
std::string Canonical(const std::string& path) {
  std::error_code error;
  const auto canonical = std::filesystem::canonical(path, error);
  return error ? WithoutTrailingSlash(path) : canonical.string();
}

std::optional<std::string> StorageInfoName(const std::string& path) {
  const QStorageInfo info(QString::fromStdString(path));
  if (!info.isValid()) return std::nullopt;
  const QString name = info.name();
  if (name.isEmpty()) return std::nullopt;
  return name.toStdString();
}

}  // namespace

std::optional<std::string> KernelVolumeLabel(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  // Zeroed with one spare byte, so the label is terminated even at FSLABEL_MAX characters.
  char label[FSLABEL_MAX + 1] = {};
  const int rc = ioctl(fd, FS_IOC_GETFSLABEL, label);
  close(fd);
  if (rc != 0 || label[0] == '\0') return std::nullopt;
  return std::string(label, strnlen(label, FSLABEL_MAX));
}

std::optional<std::string> ProbeVolumeLabel(const std::string& deviceOrImage) {
  // Only block devices and regular files (images) are probed: a character device or a fifo
  // named as a mount source must not be opened.
  struct stat st {};
  if (stat(deviceOrImage.c_str(), &st) != 0 || !(S_ISBLK(st.st_mode) || S_ISREG(st.st_mode))) {
    return std::nullopt;
  }
  blkid_probe probe = blkid_new_probe_from_filename(deviceOrImage.c_str());
  if (probe == nullptr) return std::nullopt;  // not readable by this user: no error
  blkid_probe_enable_superblocks(probe, 1);
  blkid_probe_set_superblocks_flags(probe, BLKID_SUBLKS_LABEL | BLKID_SUBLKS_TYPE);
  std::optional<std::string> label;
  // Only a result of 0, one filesystem found, is used; no superblock or an ambiguous probe leaves
  // the label empty.
  if (blkid_do_safeprobe(probe) == 0) {
    const char* value = nullptr;
    size_t length = 0;
    if (blkid_probe_lookup_value(probe, "LABEL", &value, &length) == 0 && value != nullptr) {
      // The reported length may count a terminating NUL; strnlen drops it.
      std::string text(value, strnlen(value, length));
      if (!text.empty()) label = std::move(text);
    }
  }
  blkid_free_probe(probe);
  return label;
}

std::string ReadVolumeLabel(const std::string& root, const TMountTable& mounts) {
  struct stat st {};
  if (stat(root.c_str(), &st) != 0) return {};
  const std::string path = Canonical(root);
  const TMountEntry* mount = FindMountOf(mounts, path);
  // A folder that is neither a mount point nor on a disc holds a disc copied into it.
  if (mount == nullptr || (mount->MountPoint != path && !IsDiscMount(*mount))) {
    // For example, "/home/u/Discs/GRY1" lying on the root filesystem gives "GRY1".
    return LastComponent(path);
  }

  // Each source is tried only when the one before gave nothing; an empty name or label counts as
  // nothing.
  if (auto name = StorageInfoName(path)) return *name;
  if (auto label = KernelVolumeLabel(path)) return *label;
  if (auto label = ProbeVolumeLabel(mount->Source)) return *label;
  return LastComponent(mount->MountPoint);
}
