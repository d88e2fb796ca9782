// CopyHostFile and THostFileCopier of host_files.h: one file copied through a temporary name in
// the target's directory. A program's tree holds thousands of small files, so each copy costs as
// few system calls as it can: the kernel copies the data itself where it can, and nothing is
// allocated or cleared per file.
#include "platform/host_files.h"

#include "base/file_descriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>

namespace {

constexpr size_t kBufferSize = 256 * 1024;
// The most one copy_file_range call is asked for; the kernel caps it lower anyway.
constexpr size_t kKernelChunk = size_t{1} << 30;

TStatus CopyError(const std::string& source, const std::string& target, int error) {
  return TError{error, "Nie można skopiować pliku " + source + " do " + target + ": " +
                           std::strerror(error)};
}

// A name for the data being copied, in the target's directory; the process id and a counter
// keep two copies apart, O_EXCL keeps anything else apart.
std::string TemporaryNameFor(const std::string& target) {
  static const std::string prefix = ".vexa-copy-" + std::to_string(getpid()) + "-";
  static std::atomic<unsigned> counter{0};
  const size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  return dir + prefix + std::to_string(++counter);
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The read-and-write copy's buffer, made once per thread; it is never cleared, as every byte
// written from it was read into it first.
char* CopyBuffer() {
  thread_local const std::unique_ptr<char[]> buffer(new char[kBufferSize]);
  return buffer.get();
}

// Copies what is left of the open source into the open target; errno is set when false.
bool ReadWriteCopy(int from, int to) {
  char* buffer = CopyBuffer();
  for (;;) {
    const ssize_t n = read(from, buffer, kBufferSize);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (!WriteAll(to, buffer, static_cast<size_t>(n))) return false;
  }
}

// Errors with which copy_file_range refuses a pair of files as a whole (different file systems,
// a kernel or file system without it, a sandbox that forbids it): read and write can still copy.
bool KernelCopyRefused(int error) {
  return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP ||
         error == EPERM;
}

enum class TKernelCopy { Done, Refused, Failed };

// Copies the open source into the open target inside the kernel, until the end of the source.
// Refused when nothing could be copied this way, so the caller falls back to read and write:
// also when the first call gives no byte at all, as files of special file systems do that report
// a size but give their data only to read. Failed leaves errno set.
TKernelCopy KernelCopy(int from, int to) {
  bool copied = false;
  for (;;) {
    const ssize_t n = copy_file_range(from, nullptr, to, nullptr, kKernelChunk, 0);
    if (n > 0) {
      copied = true;
      continue;
    }
    if (n == 0) return copied ? TKernelCopy::Done : TKernelCopy::Refused;
    if (errno == EINTR) continue;
    return !copied && KernelCopyRefused(errno) ? TKernelCopy::Refused : TKernelCopy::Failed;
  }
}

// Copies the open source, whose size the stat gave, into the open target; errno is set when
// false.
bool CopyData(int from, int to, off_t size) {
  // A size of 0 is an empty file or a special one whose size is not known ahead: read tells.
  if (size > 0) {
    switch (KernelCopy(from, to)) {
      case TKernelCopy::Done: return true;
      case TKernelCopy::Failed: return false;
      case TKernelCopy::Refused: break;
    }
  }
  return ReadWriteCopy(from, to);
}

// Copies Source to Target, each named relative to an open directory (or to the working
// directory, AT_FDCWD); SourcePath and TargetPath are their whole paths, for the message.
TStatus CopyAt(int sourceDir, const char* source, int targetDir, const char* target,
               const std::string& sourcePath, const std::string& targetPath) {
  TFd from(openat(sourceDir, source, O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (from.Get() < 0) return CopyError(sourcePath, targetPath, errno);
  struct stat st {};
  if (fstat(from.Get(), &st) != 0) return CopyError(sourcePath, targetPath, errno);
  if (!S_ISREG(st.st_mode)) {
    return CopyError(sourcePath, targetPath, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  }

  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = TemporaryNameFor(target);
    // 0666 less the umask: a new file's mode, writable although the disc's file was not.
    fd = openat(targetDir, temporary.c_str(),
                O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return CopyError(sourcePath, targetPath, errno);
  TFd to(fd);

  auto fail = [&](int error) {
    unlinkat(targetDir, temporary.c_str(), 0);
    return CopyError(sourcePath, targetPath, error);
  };
  if (!CopyData(from.Get(), to.Get(), st.st_size)) return fail(errno);
  const timespec times[2] = {st.st_atim, st.st_mtim};
  futimens(to.Get(), times);  // the modification time travels with the file, as it did
  if (!to.Close()) return fail(errno);
  if (renameat(targetDir, temporary.c_str(), targetDir, target) != 0) return fail(errno);
  return Success();
}

}  // namespace

TStatus CopyHostFile(const std::string& source, const std::string& target) {
  return CopyAt(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), source, target);
}

const char* THostFileCopier::OpenDirectoryOf(const std::string& path, TOpenDirectory& dir) {
  const size_t slash = path.rfind('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::string_view directory =
      slash == std::string::npos ? std::string_view("./") : std::string_view(path.data(), nameStart);
  if (dir.Fd.Get() < 0 || dir.Path != directory) {
    dir.Path = directory;
    dir.Fd.Reset(open(dir.Path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (dir.Fd.Get() < 0) return nullptr;
  }
  return path.c_str() + nameStart;
}

TStatus THostFileCopier::Copy(const std::string& source, const std::string& target) {
  const char* sourceName = OpenDirectoryOf(source, FSource);
  if (sourceName == nullptr) return CopyError(source, target, errno);
  const char* targetName = OpenDirectoryOf(target, FTarget);
  if (targetName == nullptr) return CopyError(source, target, errno);
  return CopyAt(FSource.Fd.Get(), sourceName, FTarget.Fd.Get(), targetName, source, target);
}
