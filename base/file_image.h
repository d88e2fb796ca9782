// The bytes of a whole file, for the parsers that read a file once from start to end (the
// catalogue). The file is mapped into memory, its pages brought in at once from the file cache:
// no copy and no fresh memory to fill, which a start-up reading megabytes feels. Where a file
// cannot be mapped (an empty file, a filesystem without mapping) it is read into a buffer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/result.h"

class TFileImage {
 public:
  // The bytes of path. An error gives the path and the system's reason ("path: reason").
  static TResult<TFileImage> Read(const std::string& path);

  TFileImage(TFileImage&& other) noexcept;
  TFileImage& operator=(TFileImage&& other) noexcept;
  TFileImage(const TFileImage&) = delete;
  TFileImage& operator=(const TFileImage&) = delete;
  ~TFileImage();

  std::string_view Bytes() const;

 private:
  TFileImage() = default;
  void Release();

  void* FMapped = nullptr;  // the mapping, when there is one
  std::size_t FMappedSize = 0;
  std::string FBuffer;      // the bytes read, otherwise
};
