// What a file given as a disc looks like before anything mounts it: whether it is a disc image
// (an ISO 9660 or UDF filesystem, as libblkid recognises it, whatever the file's name), its
// volume label, and whether it is whole. ISO 9660 (ECMA-119): the primary volume descriptor in
// sector 16 gives the volume's size in logical blocks; an image shorter than that was cut off.
// The file is the user's, read as untrusted input.
#pragma once

#include "base/result.h"

#include <sys/types.h>

#include <string>

struct TDiscImage {
  std::string Path;    // absolute, symbolic links resolved
  std::string FsType;  // "iso9660" or "udf"
  std::string Label;   // the volume label (UTF-8), possibly empty
  dev_t Device = 0;    // with Inode: the file's identity, which names its private mount point
  ino_t Inode = 0;
};

// Error codes of ProbeDiscImage (the message is the Polish text to show).
enum TDiscImageError {
  kImageUnreadable = 1,
  kImageNotAnImage = 2,
  kImageDamaged = 3,
};

TResult<TDiscImage> ProbeDiscImage(const std::string& path);

// A regular file given where a disc is expected, other than the catalogue itself: an image.
bool IsDiscImageArgument(const std::string& argument);
