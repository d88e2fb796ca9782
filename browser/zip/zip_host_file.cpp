/*
 * Gives the ZIP unit its host-side file access: reads of the archive at given offsets through
 * TArchiveFile, and creating, finding and removing names under one extraction root through
 * TDestTree. TDestTree opens the root the first time it is needed and keeps it open until Finish.
 * It reaches each relative directory from a duplicate of that root, one component at a time, and
 * caches the last directory reached, so several files in one folder need no further opens. Free
 * helpers write whole buffers or lists of pieces, set DOS times and close descriptors, leaving -1
 * behind.
 */
#include "browser/zip/zip_host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

bool TArchiveFile::Open(const std::string& path) {
  // Opening again closes any earlier descriptor first, so one object never holds two.
  Close();
  FFd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (FFd < 0) return false;
  struct stat st;
  if (::fstat(FFd, &st) != 0 || S_ISDIR(st.st_mode)) {
    // A directory reports EISDIR; the reason is saved before Close, which may change errno, and
    // restored for the caller.
    const int error = errno == 0 || S_ISDIR(st.st_mode) ? EISDIR : errno;
    Close();
    errno = error;
    return false;
  }
  ::posix_fadvise(FFd, 0, 0, POSIX_FADV_SEQUENTIAL);
  return true;
}

void TArchiveFile::Close() { CloseFd(FFd); }

int64_t TArchiveFile::Size() const {
  struct stat st;
  if (FFd < 0 || ::fstat(FFd, &st) != 0) return -1;
  return st.st_size;
}

int64_t TArchiveFile::ReadAt(int64_t offset, void* buffer, size_t size) const {
  if (FFd < 0 || offset < 0) {
    errno = 0;  // no system failure: an offset the archive's own records got wrong
    return -1;
  }
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(FFd, static_cast<char*>(buffer) + done, size - done,
                              static_cast<off_t>(offset + int64_t(done)));
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    // A zero return is end of file: the loop stops and returns the bytes read so far, so a short
    // count marks the end, not a failure.
    if (n == 0) break;
    done += size_t(n);
  }
  return int64_t(done);
}

void TDestTree::Start(std::string rootDir) {
  Finish();
  FRoot = std::move(rootDir);
}

void TDestTree::Finish() {
  CloseFd(FCachedFd);
  CloseFd(FRootFd);
  FCachedDir.clear();
}

int TDestTree::OpenRoot(bool create) {
  // The root is opened once per Start and reused; only Finish closes it.
  if (FRootFd >= 0) return FRootFd;
  const std::string root = FRoot.empty() ? std::string(".") : FRoot;
  FRootFd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (FRootFd < 0 && create) {
    // The target itself is the caller's choice: its missing parents are made as named. The
    // first folder that could not be made gives the reason (errno), not the open after it.
    int madeError = 0;
    // Each prefix that ends at a '/' or at the end is made in turn, and EEXIST is ignored;
    // starting at 1 skips the empty prefix of an absolute path, so "/a/b" makes "/a" and then
    // "/a/b".
    for (size_t i = 1; i <= root.size(); ++i) {
      if ((i == root.size() || root[i] == '/') && ::mkdir(root.substr(0, i).c_str(), 0777) != 0 &&
          errno != EEXIST && madeError == 0) {
        madeError = errno;
      }
    }
    FRootFd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (FRootFd < 0 && madeError != 0) errno = madeError;
  }
  return FRootFd;
}

int TDestTree::OpenDir(std::string_view relDir, bool create) {
  // The cache owns the returned descriptor: callers never close it, and the next OpenDir for
  // another directory closes it.
  if (FCachedFd >= 0 && relDir == FCachedDir) return FCachedFd;
  const int root = OpenRoot(create);
  if (root < 0) return -1;
  // Working on a duplicate keeps the root open while each directory opened along the way is
  // closed.
  int fd = ::dup(root);
  if (fd < 0) return -1;
  size_t pos = 0;
  while (pos <= relDir.size()) {
    size_t end = relDir.find('/', pos);
    if (end == std::string_view::npos) end = relDir.size();
    const std::string part(relDir.substr(pos, end - pos));
    pos = end + 1;
    // Empty parts, from doubled or trailing slashes, and "." parts stay in the same directory,
    // while ".." is refused outright.
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      CloseFd(fd);
      return -1;
    }
    int next = ::openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // errno is saved at once because CloseFd below may overwrite it.
    int error = errno;
    if (next < 0 && error == ENOENT && create) {
      // The reason is the folder's making (a read-only disk), not the open after it.
      if (::mkdirat(fd, part.c_str(), 0777) == 0 || errno == EEXIST) {
        next = ::openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      }
      error = errno;
    }
    CloseFd(fd);
    if (next < 0) {
      errno = error;
      return -1;
    }
    fd = next;
  }
  CloseFd(FCachedFd);
  FCachedFd = fd;
  FCachedDir.assign(relDir);
  return fd;
}

bool TDestTree::IsDirectory(std::string_view relDir) { return OpenDir(relDir, false) >= 0; }

bool TDestTree::MakeDirectory(std::string_view relDir) { return OpenDir(relDir, true) >= 0; }

void SplitHostName(std::string_view relFile, std::string_view& dir, std::string_view& leaf) {
  const size_t slash = relFile.rfind('/');
  if (slash == std::string_view::npos) {
    dir = {};
    leaf = relFile;
  } else {
    dir = relFile.substr(0, slash);
    leaf = relFile.substr(slash + 1);
  }
}

int TDestTree::CreateFile(std::string_view relFile, bool overwrite) {
  std::string_view dir;
  std::string_view leaf;
  SplitHostName(relFile, dir, leaf);
  // Only looks the parent up and never creates it, so MakeDirectory must come first; a name ending
  // in '/' has an empty leaf and fails.
  const int dirFd = OpenDir(dir, false);
  if (dirFd < 0 || leaf.empty()) return -1;
  // Without overwrite, O_EXCL fails with EEXIST on any existing name, a link included; with
  // overwrite, O_NOFOLLOW still refuses to write through a link at the leaf.
  const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (overwrite ? O_TRUNC : O_EXCL);
  return ::openat(dirFd, std::string(leaf).c_str(), flags, 0666);
}

bool TDestTree::StatName(std::string_view relFile, struct stat& st) {
  std::string_view dir;
  std::string_view leaf;
  SplitHostName(relFile, dir, leaf);
  const int dirFd = OpenDir(dir, false);
  return dirFd >= 0 && !leaf.empty() &&
         ::fstatat(dirFd, std::string(leaf).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool TDestTree::ExistsAsNonDirectory(std::string_view relFile) {
  struct stat st;
  return StatName(relFile, st) && !S_ISDIR(st.st_mode);
}

bool TDestTree::FindFile(std::string_view relFile, TFileId& id) {
  struct stat st;
  if (!StatName(relFile, st)) return false;
  id = {uint64_t(st.st_dev), uint64_t(st.st_ino)};
  return true;
}

bool FileIdOf(int fd, TFileId& id) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return false;
  id = {uint64_t(st.st_dev), uint64_t(st.st_ino)};
  return true;
}

void TDestTree::Remove(std::string_view relFile) {
  std::string_view dir;
  std::string_view leaf;
  SplitHostName(relFile, dir, leaf);
  const int dirFd = OpenDir(dir, false);
  if (dirFd >= 0 && !leaf.empty()) ::unlinkat(dirFd, std::string(leaf).c_str(), 0);
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  const TWritePiece piece{data, size};
  return WriteAllPieces(fd, &piece, 1);
}

bool WriteAllPieces(int fd, const TWritePiece* pieces, int count) {
  constexpr int kMaxVectors = 64;
  iovec vectors[kMaxVectors];
  int first = 0;
  size_t skip = 0;  // bytes of pieces[first] already written
  for (;;) {
    // Moves past pieces that are fully written and past empty ones, which have Size 0 with skip 0.
    while (first < count && pieces[first].Size == skip) {  // done, or empty
      ++first;
      skip = 0;
    }
    if (first == count) return true;
    int n = 0;
    // At most 64 vectors go into one writev; the remaining pieces go in later rounds.
    for (; n < kMaxVectors && first + n < count; ++n) {
      const size_t from = n == 0 ? skip : 0;
      vectors[n].iov_base = const_cast<uint8_t*>(pieces[first + n].Data + from);
      vectors[n].iov_len = pieces[first + n].Size - from;
    }
    ssize_t written = ::writev(fd, vectors, n);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (written == 0) {
      errno = ENOSPC;  // nothing written and no error: no room
      return false;
    }
    // A short write ends inside some piece: go on from there.
    while (first < count && size_t(written) >= pieces[first].Size - skip) {
      written -= ssize_t(pieces[first].Size - skip);
      skip = 0;
      ++first;
    }
    skip += size_t(written);
  }
}

void SetDosFileTime(int fd, uint16_t dosDate, uint16_t dosTime) {
  std::tm tm{};
  // Bits 9-15 count years from 1980, and tm_year counts from 1900, so a year field of 45 gives
  // tm_year 125; bits 5-8 hold the month from 1, bits 0-4 the day, and the time keeps halved
  // seconds in its low 5 bits.
  tm.tm_year = 80 + (dosDate >> 9);
  tm.tm_mon = ((dosDate >> 5) & 15) - 1;
  tm.tm_mday = dosDate & 31;
  tm.tm_hour = dosTime >> 11;
  tm.tm_min = (dosTime >> 5) & 63;
  tm.tm_sec = (dosTime & 31) * 2;
  // Lets mktime decide whether daylight saving applies at that local time.
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);  // normalises out-of-range fields, as the host would
  if (t == std::time_t(-1)) return;
  struct timespec times[2];
  times[0].tv_sec = 0;
  // UTIME_OMIT leaves the access time as it is, and tv_sec is ignored for it.
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = t;
  times[1].tv_nsec = 0;
  ::futimens(fd, times);
}

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

bool CloseChecked(int& fd) {
  if (fd < 0) return true;
  const int result = ::close(fd);
  fd = -1;
  // After EINTR Linux has closed the descriptor and the data went on its way.
  return result == 0 || errno == EINTR;
}
