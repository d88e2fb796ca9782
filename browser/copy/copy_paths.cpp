/*
 * Implements the copy command's path rules on plain strings: telling a ZIP source from a
 * directory, turning a catalogue TargetDir into a folder below the base, and checking a typed
 * target. Paths are split by a shared helper that keeps empty components, so each caller decides
 * whether empty, "." and ".." parts are dropped or refused.
 */
#include "browser/copy/copy_paths.h"

#include "base/glob.h"

TCopySourceKind CopySourceKind(std::string_view archiveName) {
  // A name without ".ZIP" anywhere is a directory copy, whatever its first character.
  if (archiveName.empty() || UpperAscii(archiveName).find(".ZIP") == std::string::npos) {
    return TCopySourceKind::Directory;
  }
  // For example, "1GRA.ZIP" gives Directory and "GRA.ZIP" gives Archive.
  return archiveName.front() == '1' ? TCopySourceKind::Directory : TCopySourceKind::Archive;
}

bool IsArchivePath(std::string_view path) {
  const auto slash = path.rfind('/');
  // Only the last component is tested, so a directory path ending with '/' has an empty name and
  // is never an archive.
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return UpperAscii(name).find(".ZIP") != std::string::npos;
}

namespace {

bool IsDotComponent(std::string_view component) { return component == "." || component == ".."; }

// Calls visit with each component of path between the given separators, empty ones included.
template <class TVisit>
void ForEachComponent(std::string_view path, std::string_view separators, TVisit visit) {
  // For example, "a//b" visits "a", "" and "b", and an empty path visits one empty component.
  while (true) {
    const std::size_t end = path.find_first_of(separators);
    visit(path.substr(0, end));
    if (end == std::string_view::npos) return;
    path.remove_prefix(end + 1);
  }
}

bool HasDotComponent(std::string_view path, std::string_view separators) {
  bool dots = false;
  ForEachComponent(path, separators, [&dots](std::string_view component) {
    if (IsDotComponent(component)) dots = true;
  });
  return dots;
}

}  // namespace

std::string TargetDirBelowBase(std::string_view targetDir) {
  std::string below;
  ForEachComponent(targetDir, "/\\", [&below](std::string_view component) {
    // For example, "\Gry\..\Ekstra/" gives "Gry/Ekstra"; dropping rather than resolving ".." keeps
    // the result below the base.
    if (component.empty() || IsDotComponent(component)) return;
    if (!below.empty()) below += '/';
    below += component;
  });
  return below;
}

bool TargetDirLeavesBase(std::string_view targetDir) {
  return targetDir.starts_with('/') || targetDir.starts_with('\\') ||
         HasDotComponent(targetDir, "/\\");
}

std::string DefaultTarget(std::string_view base, std::string_view targetDir) {
  std::string target(base);
  if (target.empty() || target.back() != '/') target += '/';
  target += TargetDirBelowBase(targetDir);
  target += '/';
  return target;
}

TStatus CheckTargetPath(std::string& path) {
  if (path.empty()) return TError{1, std::string(kBadPathMessage)};
  // The empty path was refused just above, so back() is read only on a non-empty string.
  if (path.back() != '/') path += '/';
  // Absoluteness is tested before the characters, so a relative path reports kBadPathMessage even
  // when it also holds forbidden characters.
  if (path.front() != '/') return TError{1, std::string(kBadPathMessage)};
  // "//" is refused here because it means an empty folder name, such as the doubled separator that
  // DefaultTarget gives for an empty TargetDir.
  if (path.find("//") != std::string::npos ||
      path.find_first_of("\\*?\"<>|:") != std::string::npos) {
    return TError{2, std::string(kBadCharsMessage)};
  }
  if (HasDotComponent(path, "/")) return TError{1, std::string(kBadPathMessage)};
  return Success();
}
