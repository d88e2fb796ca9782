// The bytes of a whole file, for the parsers that read a file once from start to end (the
// catalogue). The file is mapped into memory, its pages brought in at once from the file cache:
// no copy and no fresh memory to fill, which a start-up reading megabytes feels. Where a file
// cannot be mapped (an empty file, a filesystem without mapping) it is read into a buffer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/mapping_guard.h"
#include "base/result.h"

class TFileImage {
 public:
  // The bytes of path. An error gives the path and the system's reason ("path: reason").
  static TResult<TFileImage> Read(const std::string& path);

  // How the pages of a mapping come in: all at once while mapping (for a reader that goes
  // through the whole file at once), or from the file cache as they are first read (a large
  // file is mapped at once, and read where and when it is needed).
  enum class TPaging { AtOnce, OnDemand };

  // The bytes of an opened file (path names it in errors), mapped read-only: they cost no memory
  // of the process's own. Falls back to reading, as Read.
  static TResult<TFileImage> Map(int fd, const std::string& path, TPaging paging);

  // True when the bytes are a mapping of the file, false when they were read into memory.
  bool Mapped() const { return FMapped != nullptr; }

  TFileImage(TFileImage&& other) noexcept;
  TFileImage& operator=(TFileImage&& other) noexcept;
  TFileImage(const TFileImage&) = delete;
  TFileImage& operator=(const TFileImage&) = delete;
  ~TFileImage();

  std::string_view Bytes() const;

  // True when a page of the mapping could not be read (the file shrank under it, the disc went):
  // those bytes read as zeros, and the bytes as a whole are not the file's.
  bool Damaged() const { return FGuard.Damaged(); }

 private:
  TFileImage() = default;
  void Release();

  void* FMapped = nullptr;  // the mapping, when there is one
  std::size_t FMappedSize = 0;
  TMappingGuard FGuard;     // watches the mapping
  std::string FBuffer;      // the bytes read, otherwise
};
