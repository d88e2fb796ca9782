#include "platform/host_files.h"

#include "base/system_reason.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {

std::string WithTrailingSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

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

using TDirIdentity = std::pair<std::uint64_t, std::uint64_t>;

// path: the directories above dir, which dir may not be again. Adds dir's files to total;
// false when goOn asked to stop.
bool TreeSize(const std::string& dir, std::string_view mask, const TDiscRoot& discRoot,
              std::vector<TDirIdentity>& path, std::int64_t& total, const TSizeProgress& goOn) {
  const auto listing = ListDirectoryOnDisc(dir, discRoot);
  if (!listing) return true;
  const TDirIdentity self{listing.Value().Device, listing.Value().Inode};
  if (std::find(path.begin(), path.end(), self) != path.end()) return true;
  path.push_back(self);
  for (const auto& file : listing.Value().Files) {
    if (mask.empty() || MatchesFileMask(file.Name, mask)) total += file.Size;
  }
  if (goOn && !goOn(total)) return false;
  for (const auto& sub : listing.Value().Directories) {
    if (!TreeSize(dir + sub + "/", mask, discRoot, path, total, goOn)) return false;
  }
  path.pop_back();
  return true;
}

// The real path of a directory with a trailing '/'; empty when it cannot be resolved.
std::string RealDirectory(const std::string& dir) {
  char buffer[PATH_MAX];
  if (realpath(dir.c_str(), buffer) == nullptr) return {};
  return WithTrailingSlash(buffer);
}

// True when the link base + name leads to something inside realRoot (a real directory path with
// its trailing '/'; empty: nothing is inside).
bool LinkStaysInside(const std::string& base, const char* name, const std::string& realRoot) {
  if (realRoot.empty()) return false;
  char buffer[PATH_MAX];
  if (realpath((base + name).c_str(), buffer) == nullptr) return false;
  return std::string_view(buffer).starts_with(realRoot);
}

}  // namespace

TDiscRoot ResolveDiscRoot(const std::string& discRoot) {
  // A root that cannot be resolved lets no link through.
  return discRoot.empty() ? TDiscRoot{} : TDiscRoot{true, RealDirectory(discRoot)};
}

TResult<TDirListing> ListDirectory(const std::string& dir, const std::string& discRoot) {
  return ListDirectoryOnDisc(dir, ResolveDiscRoot(discRoot));
}

TResult<TDirListing> ListDirectoryOnDisc(const std::string& dir, const TDiscRoot& root) {
  const std::string base = WithTrailingSlash(dir);
  DIR* handle = opendir(base.c_str());
  if (handle == nullptr) {
    const int error = errno;
    return TError{error, "Nie można odczytać katalogu " + base + ": " + SystemReason(error)};
  }
  // Entries are looked at relative to the open directory, and the type readdir gives spares a
  // stat of every directory: a copy lists thousands of entries.
  const int dirFd = dirfd(handle);
  TDirListing listing;
  struct stat self {};
  if (fstat(dirFd, &self) == 0) {
    listing.Device = static_cast<std::uint64_t>(self.st_dev);
    listing.Inode = static_cast<std::uint64_t>(self.st_ino);
  }
  while (const dirent* entry = readdir(handle)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    unsigned char type = entry->d_type;
    struct stat st {};
    if (type == DT_UNKNOWN) {  // file systems that do not keep the type in the directory
      if (fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      type = IFTODT(st.st_mode);
    }
    if (type == DT_DIR) {
      if (name[0] != '.') listing.Directories.emplace_back(name);
      continue;
    }
    // A link counts as the file it points to; a link to a directory and a dangling link are left
    // out, special files (never opened: a fifo would block) and links off the disc are skipped.
    if (type != DT_REG && type != DT_LNK) {
      listing.Skipped.push_back({name, TSkipReason::SpecialFile});
      continue;
    }
    if (fstatat(dirFd, name, &st, 0) != 0 || S_ISDIR(st.st_mode)) continue;
    if (type == DT_LNK && root.Given && !LinkStaysInside(base, name, root.Real)) {
      listing.Skipped.push_back({name, TSkipReason::LinkOffDisc});
      continue;
    }
    if (!S_ISREG(st.st_mode)) {
      listing.Skipped.push_back({name, TSkipReason::SpecialFile});
      continue;
    }
    listing.Files.push_back({name, st.st_size});
  }
  closedir(handle);
  std::sort(listing.Files.begin(), listing.Files.end(),
            [](const TDirEntry& a, const TDirEntry& b) { return a.Name < b.Name; });
  std::sort(listing.Directories.begin(), listing.Directories.end());
  std::sort(listing.Skipped.begin(), listing.Skipped.end(),
            [](const TSkippedEntry& a, const TSkippedEntry& b) { return a.Name < b.Name; });
  return listing;
}

bool MatchesFileMask(std::string_view name, std::string_view mask) {
  if (MatchWildcards(name, mask)) return true;
  return mask.size() >= 2 && mask.substr(mask.size() - 2) == ".*" &&
         name.find('.') == std::string_view::npos &&
         MatchWildcards(name, mask.substr(0, mask.size() - 2));
}

std::int64_t DirectorySize(const std::string& pathWithOptionalMask, const std::string& discRoot,
                           const TSizeProgress& goOn) {
  const size_t slash = pathWithOptionalMask.rfind('/');
  if (slash == std::string::npos) return 0;
  std::vector<TDirIdentity> path;
  std::int64_t total = 0;
  TreeSize(pathWithOptionalMask.substr(0, slash + 1),
           std::string_view(pathWithOptionalMask).substr(slash + 1), ResolveDiscRoot(discRoot), path,
           total, goOn);
  return total;
}

bool IsExistingDirectory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

TStatus CreateDirectoryWithParents(const std::string& path) {
  std::string dir = path;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  if (dir.empty()) dir = "/";
  // 0777 less the umask: the disc's own 0500 never reaches the copy. The directory is created
  // first and its parents only when one is missing, as a copy mostly creates directories whose
  // parent it has just made.
  if (dir == "/" || mkdir(dir.c_str(), 0777) == 0) return Success();
  int error = errno;
  if (error == ENOENT) {
    const size_t slash = dir.rfind('/');
    if (slash != std::string::npos && slash > 0) {
      // The parent that could not be made is the one to name.
      if (TStatus parent = CreateDirectoryWithParents(dir.substr(0, slash)); !parent) return parent;
      if (mkdir(dir.c_str(), 0777) == 0) return Success();
      error = errno;
    }
  }
  if (IsExistingDirectory(dir)) return Success();
  return TError{error, "Nie można utworzyć katalogu " + dir + "/: " + SystemReason(error)};
}
