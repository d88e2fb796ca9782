/*
 * Gives a file's bytes either as a read-only private mapping watched by a TMappingGuard, or as a
 * std::string read to end of file. Read opens the path and passes the descriptor to Map with pages
 * brought in at once. Map chooses the form, and Bytes returns whichever one holds the data.
 * Release ends the guard's watch before the range is unmapped.
 */
#include "base/file_image.h"

#include "base/file_descriptor.h"
#include "base/system_reason.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

namespace {

TError FileError(const std::string& path, int err) {
  return TError{err, path + ": " + SystemReason(err)};
}

}  // namespace

TResult<TFileImage> TFileImage::Read(const std::string& path) {
  TFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0) return FileError(path, errno);
  // The mapping stays valid after the descriptor TFd closes on return.
  return Map(fd.Get(), path, TPaging::AtOnce);
}

TResult<TFileImage> TFileImage::Map(int fd, const std::string& path, TPaging paging) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return FileError(path, errno);
  if (S_ISDIR(st.st_mode)) return FileError(path, EISDIR);

  TFileImage image;
  // Only regular, non-empty files are mapped. A pipe or an empty file goes straight to reading, as
  // does any failed mmap.
  if (S_ISREG(st.st_mode) && st.st_size > 0) {
    const auto size = static_cast<std::size_t>(st.st_size);
    const int flags = MAP_PRIVATE | (paging == TPaging::AtOnce ? MAP_POPULATE : 0);
    void* mapped = mmap(nullptr, size, PROT_READ, flags, fd, 0);
    if (mapped != MAP_FAILED) {
      image.FMapped = mapped;
      image.FMappedSize = size;
      image.FGuard = TMappingGuard(mapped, size);
      return image;
    }
  }
  // Read to the end, growing the buffer as needed.
  try {
    std::size_t used = 0;
    const bool sized = S_ISREG(st.st_mode) && st.st_size > 0;
    // Without a known size the buffer starts at 64 KiB. Even a sized file doubles once when
    // exactly full: 10 bytes read into 10 grow it to 20, the next read returns 0, and it is cut
    // back to 10.
    image.FBuffer.resize(sized ? static_cast<std::size_t>(st.st_size) : 65536);
    for (;;) {
      if (used == image.FBuffer.size()) image.FBuffer.resize(image.FBuffer.size() * 2);
      const ssize_t got = read(fd, image.FBuffer.data() + used, image.FBuffer.size() - used);
      // A read interrupted by a signal is retried.
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return FileError(path, errno);
      if (got == 0) break;
      used += static_cast<std::size_t>(got);
    }
    image.FBuffer.resize(used);
  } catch (const std::bad_alloc&) {
    // The allocation failure from growing the string is turned into an ENOMEM error instead of an
    // exception.
    return TError{ENOMEM, path + ": Brak pamięci na bufor danych."};
  }
  return image;
}

TFileImage::TFileImage(TFileImage&& other) noexcept
    : FMapped(std::exchange(other.FMapped, nullptr)),
      FMappedSize(std::exchange(other.FMappedSize, 0)),
      FGuard(std::move(other.FGuard)),
      FBuffer(std::move(other.FBuffer)) {}

TFileImage& TFileImage::operator=(TFileImage&& other) noexcept {
  if (this != &other) {
    Release();
    FMapped = std::exchange(other.FMapped, nullptr);
    FMappedSize = std::exchange(other.FMappedSize, 0);
    FGuard = std::move(other.FGuard);
    FBuffer = std::move(other.FBuffer);
  }
  return *this;
}

TFileImage::~TFileImage() { Release(); }

void TFileImage::Release() {
  FGuard = TMappingGuard();
  if (FMapped != nullptr) munmap(FMapped, FMappedSize);
  FMapped = nullptr;
  FMappedSize = 0;
}

std::string_view TFileImage::Bytes() const {
  if (FMapped != nullptr) return {static_cast<const char*>(FMapped), FMappedSize};
  // A read image, including an empty file, views the string.
  return FBuffer;
}
