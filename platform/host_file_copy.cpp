// CopyHostFile and THostFileCopier of host_files.h. A program's tree holds thousands of small
// files, so each copy costs as few system calls as it can: the kernel copies the data itself
// where it can, the new file is unnamed until it is complete (no temporary name to create and
// rename away), and nothing is allocated or cleared per file.
#include "platform/host_files.h"

#include "base/file_descriptor.h"
#include "base/system_reason.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

namespace {

constexpr size_t kBufferSize = 256 * 1024;
// The most copied between two reports to the caller: a second's worth from a slow disc.
constexpr size_t kPieceSize = size_t{1} << 20;
constexpr int kTemporaryNameAttempts = 100;

TStatus CopyError(const std::string& source, const std::string& target, int error) {
  return TError{error, "Nie można skopiować pliku " + source + " do " + target + ": " +
                           SystemReason(error)};
}

// A name for a file being made, in the target's directory; the process id and a counter keep
// two copies apart, O_EXCL (or link's EEXIST) keeps anything else apart.
std::string TemporaryName() {
  static const std::string prefix = ".vexa-copy-" + std::to_string(getpid()) + "-";
  static std::atomic<unsigned> counter{0};
  return prefix + std::to_string(++counter);
}

// Calls Make with fresh temporary names until it succeeds or fails with another error than
// EEXIST; the name it took, or empty (errno set).
template <class F>
std::string WithTemporaryName(F make) {
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    std::string name = TemporaryName();
    if (make(name.c_str())) return name;
    if (errno != EEXIST) return {};
  }
  return {};
}

// Counts the bytes copied and tells the caller after each piece.
class TPieceReporter {
 public:
  explicit TPieceReporter(const TCopyPieceDone& pieceDone) : FPieceDone(pieceDone) {}
  // False, with errno ECANCELED, when the caller stops the copy.
  bool Copied(size_t bytes) {
    FCopied += static_cast<std::int64_t>(bytes);
    if (!FPieceDone || FPieceDone(FCopied)) return true;
    errno = ECANCELED;
    return false;
  }
  std::int64_t Total() const { return FCopied; }

 private:
  const TCopyPieceDone& FPieceDone;
  std::int64_t FCopied = 0;
};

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

// Copies what is left of the open source into the open target, at most Limit bytes (negative:
// to its end); errno is set when false.
bool ReadWriteCopy(int from, int to, TPieceReporter& report, std::int64_t limit) {
  char* buffer = CopyBuffer();
  for (;;) {
    const std::int64_t left = limit < 0 ? std::int64_t{kBufferSize} : limit - report.Total();
    if (left <= 0) return true;
    const ssize_t n =
        read(from, buffer, static_cast<size_t>(std::min<std::int64_t>(left, kBufferSize)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (!WriteAll(to, buffer, static_cast<size_t>(n))) return false;
    if (!report.Copied(static_cast<size_t>(n))) return false;
  }
}

// Errors with which copy_file_range refuses a pair of files as a whole (different file systems,
// a kernel or file system without it, a sandbox that forbids it): read and write can still copy.
bool KernelCopyRefused(int error) {
  return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP ||
         error == EPERM;
}

enum class TKernelCopy { Done, Refused, Failed };

// Copies the open source, Size bytes long, into the open target inside the kernel, piece by
// piece. The copy ends at Size (or earlier where the source ends earlier): a disc's files do not
// grow, and asking once more for the end would cost a call per file. Refused when nothing could
// be copied this way, so the caller falls back to read and write: also when the first call gives
// no byte at all, as files of special file systems do that report a size but give their data
// only to read. Failed leaves errno set.
TKernelCopy KernelCopy(int from, int to, off_t size, TPieceReporter& report) {
  off_t copied = 0;
  while (copied < size) {
    const size_t piece = static_cast<size_t>(std::min<off_t>(size - copied, kPieceSize));
    const ssize_t n = copy_file_range(from, nullptr, to, nullptr, piece, 0);
    if (n > 0) {
      copied += n;
      if (!report.Copied(static_cast<size_t>(n))) return TKernelCopy::Failed;
      continue;
    }
    if (n == 0) break;
    if (errno == EINTR) continue;
    return copied == 0 && KernelCopyRefused(errno) ? TKernelCopy::Refused : TKernelCopy::Failed;
  }
  return copied > 0 ? TKernelCopy::Done : TKernelCopy::Refused;
}

// Copies the open source, whose size the stat gave, into the open target; errno is set when
// false. A source that gives fewer bytes than its size (a file of a damaged image whose data lies
// past the image's end reads as ending early) is a read error (EIO), not a shorter copy. Bounded:
// the source goes on past Size (a file inside a disc image), and nothing past it is copied.
bool CopyData(int from, int to, off_t size, TPieceReporter& report, bool bounded = false) {
  // A size of 0 is an empty file or a special one whose size is not known ahead: read tells.
  const std::int64_t limit = bounded ? size : -1;
  bool copied = true;
  if (size > 0) {
    switch (KernelCopy(from, to, size, report)) {
      case TKernelCopy::Done: break;
      case TKernelCopy::Failed: return false;
      case TKernelCopy::Refused: copied = ReadWriteCopy(from, to, report, limit); break;
    }
  } else {
    copied = ReadWriteCopy(from, to, report, limit);
  }
  if (copied && report.Total() < size) {
    errno = EIO;
    return false;
  }
  return copied;
}

// The file being written: unnamed until it is complete, or, where the file system has no
// unnamed files, under a temporary name.
struct TNewFile {
  TFd Fd;
  std::string TemporaryName;  // empty for an unnamed file
};

// Opens the new file in the directory Dir. UnnamedRefused is learnt on the way and spares the
// attempt for the next files of the directory. False with errno set.
bool OpenNewFile(int dir, bool& unnamedRefused, TNewFile& file) {
  // 0666 less the umask: a new file's mode, writable although the disc's file was not.
  if (!unnamedRefused) {
    file.Fd.Reset(openat(dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (file.Fd.Get() >= 0) return true;
    // A file system without O_TMPFILE says EOPNOTSUPP; a kernel without it opens the directory
    // itself, which refuses writing with EISDIR.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return false;
    unnamedRefused = true;
  }
  file.TemporaryName = WithTemporaryName([&](const char* name) {
    file.Fd.Reset(openat(dir, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
    return file.Fd.Get() >= 0;
  });
  return !file.TemporaryName.empty();
}

// Links the unnamed file Fd as Name in Dir. AT_EMPTY_PATH needs a privilege most users lack
// (it then says ENOENT, or EPERM under some security modules); the file's link in
// /proc/self/fd does the same for anyone.
bool LinkUnnamed(int fd, int dir, const char* name) {
  static std::atomic<bool> emptyPathRefused{false};
  if (!emptyPathRefused.load(std::memory_order_relaxed)) {
    if (linkat(fd, "", dir, name, AT_EMPTY_PATH) == 0) return true;
    if (errno != ENOENT && errno != EPERM) return false;
    emptyPathRefused.store(true, std::memory_order_relaxed);
  }
  char path[32];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  return linkat(AT_FDCWD, path, dir, name, AT_SYMLINK_FOLLOW) == 0;
}

// Closes the complete new file and gives it the name Target in Dir. An earlier target is
// replaced only by rename, which either happens whole or not at all; a close that reports an
// error (a delayed write error) is the copy's error. False with errno set; nothing of the new
// file is left then.
bool NameNewFile(int dir, const char* target, TNewFile& file) {
  auto undo = [&](const char* name) {
    const int error = errno;
    unlinkat(dir, name, 0);
    errno = error;
    return false;
  };
  if (file.TemporaryName.empty()) {
    if (LinkUnnamed(file.Fd.Get(), dir, target)) {
      return file.Fd.Close() || undo(target);
    }
    if (errno != EEXIST) return false;  // the unnamed file goes with its descriptor
    file.TemporaryName = WithTemporaryName(
        [&](const char* name) { return LinkUnnamed(file.Fd.Get(), dir, name); });
    if (file.TemporaryName.empty()) return false;
  }
  if (!file.Fd.Close()) return undo(file.TemporaryName.c_str());
  if (renameat(dir, file.TemporaryName.c_str(), dir, target) != 0) {
    return undo(file.TemporaryName.c_str());
  }
  return true;
}

// Copies Size bytes from the open From (from its position on) into a new file that becomes
// Target in the open TargetDir, with the access and modification Times; SourcePath and
// TargetPath are the whole paths, for the message. Bounded as CopyData.
TStatus WriteCopy(int from, off_t size, bool bounded, const std::array<timespec, 2>& times,
                  int targetDir, bool& unnamedRefused, const char* target,
                  const std::string& sourcePath, const std::string& targetPath,
                  const TCopyPieceDone& pieceDone) {
  TNewFile file;
  if (!OpenNewFile(targetDir, unnamedRefused, file)) {
    return CopyError(sourcePath, targetPath, errno);
  }
  TPieceReporter report(pieceDone);
  if (!CopyData(from, file.Fd.Get(), size, report, bounded)) {
    const int error = errno;
    if (!file.TemporaryName.empty()) unlinkat(targetDir, file.TemporaryName.c_str(), 0);
    return CopyError(sourcePath, targetPath, error);
  }
  futimens(file.Fd.Get(), times.data());  // the modification time travels with the file, as it did
  if (!NameNewFile(targetDir, target, file)) return CopyError(sourcePath, targetPath, errno);
  return Success();
}

// Copies Source to Target, each named relative to an open directory; SourcePath and TargetPath
// are their whole paths, for the message.
TStatus CopyAt(int sourceDir, const char* source, int targetDir, bool& unnamedRefused,
               const char* target, const std::string& sourcePath, const std::string& targetPath,
               const TCopyPieceDone& pieceDone) {
  TFd from(openat(sourceDir, source, O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (from.Get() < 0) return CopyError(sourcePath, targetPath, errno);
  struct stat st {};
  if (fstat(from.Get(), &st) != 0) return CopyError(sourcePath, targetPath, errno);
  if (!S_ISREG(st.st_mode)) {
    return CopyError(sourcePath, targetPath, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  }

  return WriteCopy(from.Get(), st.st_size, false, {st.st_atim, st.st_mtim}, targetDir,
                   unnamedRefused, target, sourcePath, targetPath, pieceDone);
}

}  // namespace

TStatus CopyHostFile(const std::string& source, const std::string& target,
                     const TCopyPieceDone& pieceDone) {
  THostFileCopier copier;
  return copier.Copy(source, target, pieceDone);
}

const char* THostFileCopier::OpenDirectoryOf(const std::string& path, TOpenDirectory& dir) {
  const size_t slash = path.rfind('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::string_view directory =
      slash == std::string::npos ? std::string_view("./") : std::string_view(path.data(), nameStart);
  if (dir.Fd.Get() < 0 || dir.Path != directory) {
    dir.Path = directory;
    dir.UnnamedFilesRefused = false;
    dir.Fd.Reset(open(dir.Path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (dir.Fd.Get() < 0) return nullptr;
  }
  return path.c_str() + nameStart;
}

TStatus THostFileCopier::Copy(const std::string& source, const std::string& target,
                              const TCopyPieceDone& pieceDone) {
  const char* sourceName = OpenDirectoryOf(source, FSource);
  if (sourceName == nullptr) return CopyError(source, target, errno);
  const char* targetName = OpenDirectoryOf(target, FTarget);
  if (targetName == nullptr) return CopyError(source, target, errno);
  return CopyAt(FSource.Fd.Get(), sourceName, FTarget.Fd.Get(), FTarget.UnnamedFilesRefused,
                targetName, source, target, pieceDone);
}

TStatus THostFileCopier::CopyPart(int sourceFd, std::int64_t offset, std::int64_t size,
                                  std::int64_t modified, const std::string& source,
                                  const std::string& target, const TCopyPieceDone& pieceDone) {
  const char* targetName = OpenDirectoryOf(target, FTarget);
  if (targetName == nullptr) return CopyError(source, target, errno);
  if (lseek(sourceFd, offset, SEEK_SET) < 0) return CopyError(source, target, errno);
  const timespec time{static_cast<time_t>(modified), 0};
  return WriteCopy(sourceFd, size, true, {time, time}, FTarget.Fd.Get(),
                   FTarget.UnnamedFilesRefused, targetName, source, target, pieceDone);
}
