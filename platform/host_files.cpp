#include "platform/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

std::string WithTrailingSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

std::string SystemReason(int error) { return std::strerror(error); }

char FoldAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

bool MatchWildcards(std::string_view name, std::string_view mask) {
  // Iterative matching with one backtrack point for the last '*'.
  size_t n = 0, m = 0, starMask = std::string_view::npos, starName = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || FoldAscii(mask[m]) == FoldAscii(name[n]))) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == '*') {
      starMask = m++;
      starName = n;
    } else if (starMask != std::string_view::npos) {
      m = starMask + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

std::int64_t TreeSize(const std::string& dir, std::string_view mask) {
  const auto listing = ListDirectory(dir);
  if (!listing) return 0;
  std::int64_t total = 0;
  for (const auto& file : listing.Value().Files) {
    if (mask.empty() || MatchesFileMask(file.Name, mask)) total += file.Size;
  }
  for (const auto& sub : listing.Value().Directories) total += TreeSize(dir + sub + "/", mask);
  return total;
}

// A name for the data being copied, in the target's directory; the process id and a counter
// keep two copies apart, O_EXCL keeps anything else apart.
std::string TemporaryNameFor(const std::string& target) {
  static std::atomic<unsigned> counter{0};
  const size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  return dir + ".vexa-copy-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
}

TStatus CopyError(const std::string& source, const std::string& target, int error) {
  return TError{error, "Nie można skopiować pliku " + source + " do " + target + ": " +
                           SystemReason(error)};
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

// Copies the open source into the open target; errno is set when false.
bool CopyData(int from, int to) {
  std::vector<char> buffer(256 * 1024);
  for (;;) {
    const ssize_t n = read(from, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (!WriteAll(to, buffer.data(), static_cast<size_t>(n))) return false;
  }
}

class TFd {
 public:
  explicit TFd(int fd) : FFd(fd) {}
  ~TFd() {
    if (FFd >= 0) close(FFd);
  }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int Get() const { return FFd; }
  // Closes now and reports what close reports (a delayed write error shows here).
  bool Close() {
    const int fd = FFd;
    FFd = -1;
    return close(fd) == 0;
  }

 private:
  int FFd;
};

}  // namespace

TResult<TDirListing> ListDirectory(const std::string& dir) {
  const std::string base = WithTrailingSlash(dir);
  DIR* handle = opendir(base.c_str());
  if (handle == nullptr) {
    const int error = errno;
    return TError{error, "Nie można odczytać katalogu " + base + ": " + SystemReason(error)};
  }
  TDirListing listing;
  while (const dirent* entry = readdir(handle)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat link {};
    if (lstat((base + name).c_str(), &link) != 0) continue;
    if (S_ISDIR(link.st_mode)) {
      if (name.front() != '.') listing.Directories.push_back(name);
      continue;
    }
    struct stat target = link;
    if (S_ISLNK(link.st_mode) && stat((base + name).c_str(), &target) != 0) continue;  // dangling
    if (S_ISREG(target.st_mode)) listing.Files.push_back({name, target.st_size});
  }
  closedir(handle);
  std::sort(listing.Files.begin(), listing.Files.end(),
            [](const TDirEntry& a, const TDirEntry& b) { return a.Name < b.Name; });
  std::sort(listing.Directories.begin(), listing.Directories.end());
  return listing;
}

bool MatchesFileMask(std::string_view name, std::string_view mask) {
  if (MatchWildcards(name, mask)) return true;
  return mask.size() >= 2 && mask.substr(mask.size() - 2) == ".*" &&
         name.find('.') == std::string_view::npos &&
         MatchWildcards(name, mask.substr(0, mask.size() - 2));
}

std::int64_t DirectorySize(const std::string& pathWithOptionalMask) {
  const size_t slash = pathWithOptionalMask.rfind('/');
  if (slash == std::string::npos) return 0;
  return TreeSize(pathWithOptionalMask.substr(0, slash + 1),
                  std::string_view(pathWithOptionalMask).substr(slash + 1));
}

bool IsExistingDirectory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateDirectoryWithParents(const std::string& path) {
  std::string dir = path;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  if (dir.empty() || dir == "/") return IsExistingDirectory("/");
  if (IsExistingDirectory(dir)) return true;
  const size_t slash = dir.rfind('/');
  if (slash != std::string::npos && slash > 0) CreateDirectoryWithParents(dir.substr(0, slash));
  // 0777 less the umask: the disc's own 0500 never reaches the copy.
  if (mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) return false;
  return IsExistingDirectory(dir);
}

TStatus CopyHostFile(const std::string& source, const std::string& target) {
  TFd from(open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (from.Get() < 0) return CopyError(source, target, errno);
  struct stat st {};
  if (fstat(from.Get(), &st) != 0) return CopyError(source, target, errno);
  if (!S_ISREG(st.st_mode)) return CopyError(source, target, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);

  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = TemporaryNameFor(target);
    // 0666 less the umask: a new file's mode, writable although the disc's file was not.
    fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return CopyError(source, target, errno);
  TFd to(fd);

  auto fail = [&](int error) {
    unlink(temporary.c_str());
    return CopyError(source, target, error);
  };
  if (!CopyData(from.Get(), to.Get())) return fail(errno);
  const timespec times[2] = {st.st_atim, st.st_mtim};
  futimens(to.Get(), times);  // the modification time travels with the file, as it did
  if (!to.Close()) return fail(errno);
  if (rename(temporary.c_str(), target.c_str()) != 0) return fail(errno);
  return Success();
}
