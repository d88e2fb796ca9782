/*
 * Lists mounted volumes through QStorageInfo, drops pseudo filesystems and duplicate roots, and
 * labels each volume. The label comes from QStorageInfo or, failing that, from ReadVolumeLabel
 * against one mount table read per call. VolumeOf and FreeBytes first walk a possibly missing path
 * up to an existing directory. A target folder not yet created therefore still resolves to the
 * volume it would land on.
 */
#include "platform/volumes.h"

#include "base/system_reason.h"

#include "platform/mount_table.h"
#include "platform/volume_label.h"

#include <QStorageInfo>

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

bool StartsWithDir(const std::string& path, std::string_view dir) {
  // Matches whole components only: "/run" covers "/run" and "/run/user" but not "/runner".
  return path.compare(0, dir.size(), dir) == 0 && (path.size() == dir.size() || path[dir.size()] == '/');
}

std::string WithTrailingSlash(std::string path) {
  // Adds one slash when missing; "" becomes "/".
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

// The nearest existing directory at or above a path.
std::string ExistingAncestor(std::string path) {
  struct stat st {};
  // For example, "/home/u/new/dir" with only "/home/u" existing: each failed stat cuts trailing
  // slashes, then one component, until stat succeeds. A relative path with no slash left ends at
  // "/".
  while (!path.empty() && stat(path.c_str(), &st) != 0) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "/";
    path = slash == 0 ? "/" : path.substr(0, slash);
  }
  return path.empty() ? "/" : path;
}

TVolume MakeVolume(const QStorageInfo& info, const TMountTable& mounts) {
  TVolume volume;
  volume.RootPath = WithTrailingSlash(info.rootPath().toStdString());
  volume.FsType = info.fileSystemType().toStdString();
  volume.Label = info.name().toStdString();
  // The root filesystem keeps an empty label when QStorageInfo has none; any other root falls back
  // to ReadVolumeLabel.
  if (volume.Label.empty() && volume.RootPath != "/") volume.Label = ReadVolumeLabel(volume.RootPath, mounts);
  return volume;
}

}  // namespace

bool IsPseudoVolume(const std::string& fsType, const std::string& mountPoint) {
  static constexpr std::string_view kPseudo[] = {
      "proc",      "sysfs",     "devtmpfs",   "devpts",   "tmpfs",     "ramfs",    "cgroup",
      "cgroup2",   "securityfs", "debugfs",   "tracefs",  "configfs",  "fusectl",  "mqueue",
      "hugetlbfs", "pstore",    "bpf",        "binfmt_misc", "autofs", "efivarfs", "nsfs",
      "rpc_pipefs", "selinuxfs", "nfsd",      "fuse.gvfsd-fuse", "fuse.portal", "squashfs"};
  if (std::find(std::begin(kPseudo), std::end(kPseudo), fsType) != std::end(kPseudo)) return true;
  // Checked before the loop, so removable media under /run/media are kept although "/run" is
  // excluded.
  if (StartsWithDir(mountPoint, "/run/media")) return false;
  for (std::string_view dir : {"/proc", "/sys", "/dev", "/run"}) {
    if (StartsWithDir(mountPoint, dir)) return true;
  }
  return false;
}

std::vector<TVolume> MountedVolumes() {
  const TMountTable mounts = ReadMountTable();
  std::vector<TVolume> volumes;
  for (const QStorageInfo& info : QStorageInfo::mountedVolumes()) {
    if (!info.isValid() || !info.isReady()) continue;
    const std::string root = info.rootPath().toStdString();
    if (IsPseudoVolume(info.fileSystemType().toStdString(), root)) continue;
    TVolume volume = MakeVolume(info, mounts);
    // When several mounts share one root path, only the first that QStorageInfo lists is kept.
    const bool seen = std::any_of(volumes.begin(), volumes.end(),
                                  [&](const TVolume& v) { return v.RootPath == volume.RootPath; });
    if (!seen) volumes.push_back(std::move(volume));
  }
  // "/" is a prefix of every other root, so it sorts first.
  std::sort(volumes.begin(), volumes.end(),
            [](const TVolume& a, const TVolume& b) { return a.RootPath < b.RootPath; });
  return volumes;
}

TVolume VolumeOf(const std::string& path) {
  const QStorageInfo info(QString::fromStdString(ExistingAncestor(path)));
  return MakeVolume(info, ReadMountTable());
}

TResult<std::int64_t> FreeBytes(const std::string& path) {
  struct statvfs st {};
  const std::string existing = ExistingAncestor(path);
  if (statvfs(existing.c_str(), &st) != 0) {
    // errno is saved at once, before building the message can overwrite it.
    const int error = errno;
    return TError{error, "Nie można odczytać wolnego miejsca w " + existing + ": " + SystemReason(error)};
  }
  // Multiplied as 64-bit unsigned and clamped to INT64_MAX; for example, 1,000,000 available
  // blocks of 4096 bytes give 4,096,000,000.
  const unsigned long long bytes =
      static_cast<unsigned long long>(st.f_bavail) * static_cast<unsigned long long>(st.f_frsize);
  constexpr unsigned long long kMax = static_cast<unsigned long long>(INT64_MAX);
  return static_cast<std::int64_t>(std::min(bytes, kMax));
}
