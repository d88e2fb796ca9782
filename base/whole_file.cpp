#include "base/whole_file.h"

#include "base/file_descriptor.h"
#include "base/system_reason.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>

namespace {

// Pieces of this size keep a cancel prompt without costing the read anything measurable.
constexpr std::size_t kPieceSize = std::size_t{4} << 20;

TError FileError(const std::string& path, int err) {
  return TError{err, path + ": " + SystemReason(err)};
}

}  // namespace

TResult<std::string> ReadWholeFile(const std::string& path) {
  TFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0) return FileError(path, errno);
  return ReadWholeFile(fd.Get(), path);
}

namespace {

// The loop behind both kinds of buffer (std::string clears what it adds, TByteBuffer does not).
template <class TBuffer>
TResult<TBuffer> ReadInto(int fd, const std::string& path, const std::atomic<bool>* cancel) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return FileError(path, errno);
  if (S_ISDIR(st.st_mode)) return FileError(path, EISDIR);
  TBuffer bytes;
  try {
    // A regular file is read into a buffer of its size; anything else, or a file that grew
    // meanwhile, into one that doubles as it fills.
    const bool sized = S_ISREG(st.st_mode) && st.st_size > 0;
    bytes.resize(sized ? static_cast<std::size_t>(st.st_size) : 65536);
    std::size_t used = 0;
    char probe[4096];
    for (;;) {
      if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) {
        return FileError(path, ECANCELED);
      }
      // A full buffer reads on into a small one first: the end of the file that is found there
      // mostly (a regular file's buffer is its size) costs no larger buffer and no copy.
      const bool full = used == bytes.size();
      char* const to = full ? probe : bytes.data() + used;
      const std::size_t piece = full ? sizeof probe : std::min(kPieceSize, bytes.size() - used);
      const ssize_t got = read(fd, to, piece);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return FileError(path, errno);
      if (got == 0) break;
      if (full) {
        bytes.resize(bytes.size() * 2);
        std::copy(probe, probe + got, bytes.data() + used);
      }
      used += static_cast<std::size_t>(got);
    }
    bytes.resize(used);
    if (bytes.capacity() - used > used / 20) bytes.shrink_to_fit();
  } catch (const std::bad_alloc&) {
    return TError{ENOMEM, path + ": Brak pamięci na bufor danych."};
  }
  return bytes;
}

}  // namespace

TResult<std::string> ReadWholeFile(int fd, const std::string& path,
                                   const std::atomic<bool>* cancel) {
  return ReadInto<std::string>(fd, path, cancel);
}

TResult<TByteBuffer> ReadWholeFileBuffer(int fd, const std::string& path,
                                         const std::atomic<bool>* cancel) {
  return ReadInto<TByteBuffer>(fd, path, cancel);
}

bool ReadExactlyAt(int fd, void* to, std::size_t size, std::int64_t offset) {
  char* bytes = static_cast<char*>(to);
  while (size > 0) {
    const ssize_t n = pread(fd, bytes, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    bytes += n;
    size -= static_cast<std::size_t>(n);
    offset += n;
  }
  return true;
}
