// The Joliet tree of an ISO 9660 disc image, read from the image file itself: its directories'
// records and where each file's data lies. The FUSE way mounts an image in user space, and there
// each look-up, open and read of a file costs a trip through the FUSE daemon; a program's copy of
// thousands of small files then takes many times what the same copy from a folder takes. Reading
// the records and the data straight from the image spares those trips.
//
// The reader shows what the FUSE mount shows: fuseiso9660 names an image's entries by its Joliet
// tree when it has one (before Rock Ridge), so only images with a Joliet tree are read here, and
// records that the mount may show otherwise (several extents, associated or hidden records,
// names that are no file name) are marked, so that a caller takes those from the mount. Damaged
// records (lengths past their sector or the image's end) are read errors, never a crash or a
// read outside the image.
#pragma once

#include "base/file_descriptor.h"
#include "base/result.h"

#include <cstdint>
#include <string>
#include <vector>

struct TIsoEntry {
  std::string Name;  // UTF-8
  std::uint32_t Extent = 0;  // its first logical block
  std::uint32_t Size = 0;    // bytes
  bool Directory = false;
  // False for a record the mount may show otherwise: the caller asks the mount about it.
  bool Plain = true;
  std::int64_t Modified = 0;  // seconds since 1970, UTC
};

class TIsoImage {
 public:
  static constexpr std::uint32_t kBlockSize = 2048;

  // Opens the image and finds its Joliet tree; an error (ENOENT, EIO, EINVAL) when the image
  // cannot be read or has no Joliet tree.
  static TResult<TIsoImage> Open(const std::string& path);

  // The root directory of the Joliet tree.
  const TIsoEntry& Root() const { return FRoot; }
  // The entries of a directory, without "." and "..", in the records' order. EIO when a record is
  // damaged or the directory lies past the image's end.
  TResult<std::vector<TIsoEntry>> ReadDirectory(const TIsoEntry& directory) const;
  // The image's descriptor, for reading a file's data at Extent * kBlockSize.
  int Fd() const { return FFd.Get(); }
  std::int64_t ImageSize() const { return FImageSize; }

 private:
  TFd FFd;
  std::int64_t FImageSize = 0;
  TIsoEntry FRoot;
};
