/*
 * Reads a slide show's INI file and turns the picture names it lists into host paths, none of
 * which may lie outside the show's disc root. ShowDiscRoot chooses that root from the mount table
 * or by walking up to the disc's catalogue. The two-argument ReadShow computes the root and hands
 * it to the three-argument form, which finds the INI file, reads all its sections once, and
 * resolves each listed picture through the same lookup. IniFileNameFor derives the INI name from
 * the program path, and MissingShowMessage gives the text the user sees when a directory holds no
 * show.
 */
#include "slajdy/show_list.h"

#include "base/file_any_case.h"
#include "browser/settings/ini_file.h"
#include "platform/disc_location.h"
#include "platform/disc_path.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <unordered_map>

namespace {

// An empty path becomes "/"; "a/b" becomes "a/b/", and "a/b/" is returned unchanged.
std::string WithTrailingSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

// A file's host path, or nothing when no file of that name exists on the show's disc. Names
// written on Windows are code page 1250; a name that is valid UTF-8 was written on a UTF-8
// system and is taken as is.
std::optional<std::string> FindShowFile(const std::string& root, const std::string& dir,
                                        const std::string& name) {
  const TDiscPath found = ResolveWrittenPath(root, dir, name);
  // A name that resolves to a directory (its host path ends with '/') counts as not found, so a
  // folder never becomes the INI file or a picture.
  if (!found.Found() || found.HostPath.ends_with('/')) return std::nullopt;
  return found.HostPath;
}

}  // namespace

std::string ShowDiscRoot(const std::string& dir, const TMountTable& mounts) {
  std::error_code error;
  // canonical resolves symlinks and "..", and it fails for a directory that does not exist; then
  // the directory as given is the root.
  const std::filesystem::path real = std::filesystem::canonical(dir, error);
  if (error) return WithTrailingSlash(dir);
  const std::string realDir = WithTrailingSlash(real.string());
  const std::string driveRoot = DriveRootOf(realDir, mounts);
  // Any result other than realDir itself is taken as the disc's root; an equal result falls
  // through to the catalogue search.
  if (driveRoot != realDir) return driveRoot;
  const TMountEntry* mount = FindMountOf(mounts, real.string());
  // The upward walk stops at the mount point of dir's filesystem, or at "/" when no mount is
  // found. From /m/disc/SLAJDY with top /m, it tries /m/disc/SLAJDY/, then /m/disc/, then /m/.
  const std::filesystem::path top = mount != nullptr ? mount->MountPoint : "/";
  for (std::filesystem::path folder = real;; folder = folder.parent_path()) {
    const std::string candidate = WithTrailingSlash(folder.string());
    if (FindCatalogueFile(candidate)) return candidate;
    // The parent_path test also ends the walk at the filesystem root when top is never met.
    if (folder == top || folder == folder.parent_path()) break;
  }
  return WithTrailingSlash(dir);
}

// For "/opt/x/slajdy.bin" the result is "slajdy.ini". Because a dot at index 0 is kept, ".cfg"
// gives ".cfg.ini".
std::string IniFileNameFor(const std::string& programFile) {
  const size_t slash = programFile.rfind('/');
  std::string name = slash == std::string::npos ? programFile : programFile.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name + ".ini";
}

std::optional<TShowSettings> ReadShow(const std::string& dir, const std::string& iniName) {
  // The mount table is read again on every call.
  return ReadShow(ShowDiscRoot(dir, ReadMountTable()), dir, iniName);
}

std::optional<TShowSettings> ReadShow(const std::string& root, const std::string& dir,
                                      const std::string& iniName) {
  const std::optional<std::string> iniPath = FindShowFile(root, dir, iniName);
  // A missing INI file gives nothing, which differs from a show that lists zero pictures.
  if (!iniPath) return std::nullopt;
  const TIniSections ini = TIniFile(*iniPath).ReadAll();

  TShowSettings show;
  show.BkgColor = ini.ReadInteger(kGlobalSection, kBkgColorKey, show.BkgColor);
  show.LnkColor = ini.ReadInteger(kGlobalSection, kLnkColorKey, show.LnkColor);
  show.ImgDelay = ini.ReadInteger(kGlobalSection, kImgDelayKey, show.ImgDelay);

  // A negative or zero count runs no iterations, and a huge count is clamped to kMaxImgKeys.
  const int32_t count = std::min(ini.ReadInteger(kGlobalSection, kImgCountKey, 0), kMaxImgKeys);
  // Missing keys all read as kMissingImage: each name is looked for on the disc once.
  std::unordered_map<std::string, std::optional<std::string>> found;
  for (int32_t i = 1; i <= count && show.Images.size() < kMaxImages; ++i) {
    const std::string name = ini.ReadString(kImgsSection, std::to_string(i), kMissingImage);
    // try_emplace adds an empty entry only for a new name, so the disc is searched once per name.
    // A repeated name reuses the stored result: it appears again if it was found and is skipped
    // again if it was not.
    auto [picture, added] = found.try_emplace(name);
    if (added) picture->second = FindShowFile(root, dir, name);
    if (picture->second) show.Images.push_back(*picture->second);
  }
  return show;
}

std::optional<std::string> MissingShowMessage(const std::string& dir, const std::string& iniName) {
  std::error_code error;
  // An error from is_directory counts as no directory.
  if (!std::filesystem::is_directory(dir, error)) return "Błąd: Nie ma katalogu " + dir + ".";
  if (std::filesystem::exists(FindFileAnyCase(dir, iniName), error)) return std::nullopt;
  return "Błąd: W katalogu " + dir + " nie ma pokazu slajdów (pliku " + iniName + ").";
}
