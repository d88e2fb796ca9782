// The volumes the copy dialog offers and the free space it shows: the mounted volumes of real
// filesystems (pseudo filesystems such as proc, sysfs, tmpfs and cgroup left out), the volume
// holding a path, and the bytes available to the user there (64-bit).
#pragma once

#include "base/result.h"

#include <cstdint>
#include <string>
#include <vector>

struct TVolume {
  std::string RootPath;  // the mount point, with a trailing '/'
  std::string Label;     // UTF-8; empty when the volume has none
  std::string FsType;
};

// Sorted by root path; "/" first.
std::vector<TVolume> MountedVolumes();
// The volume holding an existing path (its nearest existing parent when the path is missing).
TVolume VolumeOf(const std::string& path);
// Bytes available to an unprivileged user on the volume holding the path.
TResult<std::int64_t> FreeBytes(const std::string& path);

// True for filesystems that hold no user files (proc, sysfs, tmpfs, cgroup, ...) and for
// mounts under /proc, /sys, /dev and /run (/run/media excepted).
bool IsPseudoVolume(const std::string& fsType, const std::string& mountPoint);
