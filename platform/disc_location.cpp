/*
 * Finds AppDir and DriveRoot for the browser and vexa-disc. FindDiscLocation picks AppDir from the
 * argument alone when there is one; otherwise from the program's directory, then from mounted
 * media. DriveRootOf then maps AppDir to the mount point of its filesystem when that is a disc
 * filesystem. The one-argument overload feeds in the live /proc/self/exe directory and mount
 * table. Every directory it returns ends in '/'.
 */
#include "platform/disc_location.h"

#include "base/disc_files.h"
#include "base/message_language.h"

#include "platform/disc_path.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

// Names the browser's command line, so vexa-disc shows its own English text instead.
const char* const kNoDiscMessage =
    "Błąd: Nie znaleziono płyty z plikiem vexa.dat. Włóż płytę do napędu lub podaj jej katalog: "
    "vexa_cds KATALOG";

namespace {
// vexa-disc's own words: the browser's command line is no answer there.
const char* const kNoDiscMessageEnglish =
    "no disc holding vexa.dat was found: insert the disc or give its folder or image";
}  // namespace

namespace {

std::string WithTrailingSlash(std::string path) {
  // An empty path becomes "/".
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

// An absolute path with symbolic links and "." / ".." resolved, as the mount table spells it.
std::string CanonicalDirectory(const std::string& path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  // When absolute fails the argument is returned as given; weakly_canonical accepts a path whose
  // tail does not exist, and if it fails the lexical normal form is used.
  if (error) return path;
  const auto canonical = std::filesystem::weakly_canonical(absolute, error);
  return error ? absolute.lexically_normal().string() : canonical.string();
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The directory of an argument that names the catalogue file itself rather than its directory.
std::optional<std::string> CatalogueDirectoryOf(const std::string& argument) {
  const std::string canonical = CanonicalDirectory(argument);
  if (IsDirectory(canonical)) {
    // A directory counts only when the catalogue is directly inside it; nothing below is searched.
    if (FindCatalogueFile(WithTrailingSlash(canonical))) return WithTrailingSlash(canonical);
    return std::nullopt;
  }
  const std::filesystem::path file(canonical);
  // A file argument must carry the catalogue's name in some letter case, and its directory must
  // hold a catalogue by the resolver's own matching.
  if (SameNameIgnoringCase(file.filename().string(), kCatalogueFileName) &&
      FindCatalogueFile(WithTrailingSlash(file.parent_path().string()))) {
    return WithTrailingSlash(file.parent_path().string());
  }
  return std::nullopt;
}

std::optional<std::string> SearchMountedMedia(const TMountTable& mounts) {
  // Disc filesystems first, then any medium mounted where desktops mount removable media.
  for (const bool discFsPass : {true, false}) {
    for (const auto& entry : mounts) {
      // Both passes keep only entries IsDiscMount accepts; the first takes disc filesystem types,
      // the second the rest, so a disc wins over a stick listed before it.
      if (IsDiscFsType(entry.FsType) != discFsPass || !IsDiscMount(entry)) continue;
      const std::string root = WithTrailingSlash(entry.MountPoint);
      if (FindCatalogueFile(root)) return root;
    }
  }
  return std::nullopt;
}

std::string ProgramDirectory() {
  std::error_code error;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  // An empty result stands for no program directory, which FindDiscLocation skips.
  return error ? std::string() : exe.parent_path().string();
}

}  // namespace

std::optional<std::string> FindCatalogueFile(const std::string& dir) {
  const TDiscPath path = ResolveHostRelativePath(dir, kCatalogueFileName);
  // An entry named like the catalogue that is a directory does not count.
  if (!path.Found() || IsDirectory(path.HostPath)) return std::nullopt;
  return path.HostPath;
}

std::string DriveRootOf(const std::string& appDir, const TMountTable& mounts) {
  const std::string dir = WithTrailingSlash(appDir);
  // FindMountOf gets the path without its slash, except "/" itself: "/media/u/CD/APP/" becomes
  // "/media/u/CD/APP".
  const std::string bare = dir.size() > 1 ? dir.substr(0, dir.size() - 1) : dir;
  const TMountEntry* mount = FindMountOf(mounts, bare);
  if (mount != nullptr && IsDiscFsType(mount->FsType)) return WithTrailingSlash(mount->MountPoint);
  return dir;
}

TResult<TDiscLocation> FindDiscLocation(const std::optional<std::string>& argument,
                                        const std::string& programDir, const TMountTable& mounts) {
  std::optional<std::string> appDir;
  if (argument) {
    // Given an argument, nothing else is tried: an argument holding no catalogue ends in the error
    // below.
    appDir = CatalogueDirectoryOf(*argument);
  } else {
    if (!programDir.empty()) {
      const std::string dir = WithTrailingSlash(CanonicalDirectory(programDir));
      if (FindCatalogueFile(dir)) appDir = dir;
    }
    if (!appDir) appDir = SearchMountedMedia(mounts);
  }
  // Every failure to find a disc is code 1.
  if (!appDir) return TError{1, Said(kNoDiscMessage, kNoDiscMessageEnglish)};
  return TDiscLocation{*appDir, DriveRootOf(*appDir, mounts)};
}

TResult<TDiscLocation> FindDiscLocation(const std::optional<std::string>& argument) {
  return FindDiscLocation(argument, ProgramDirectory(), ReadMountTable());
}
