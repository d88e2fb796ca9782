#include "browser/copy/copy_paths.h"

#include "base/glob.h"

TCopySourceKind CopySourceKind(std::string_view archiveName) {
  if (archiveName.empty() || UpperAscii(archiveName).find(".ZIP") == std::string::npos) {
    return TCopySourceKind::Directory;
  }
  return archiveName.front() == '1' ? TCopySourceKind::Directory : TCopySourceKind::Archive;
}

bool IsArchivePath(std::string_view path) {
  const auto slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return UpperAscii(name).find(".ZIP") != std::string::npos;
}

std::string DefaultTarget(std::string_view base, std::string_view targetDir) {
  std::string target(base);
  if (target.empty() || target.back() != '/') target += '/';
  target += targetDir;
  target += '/';
  return target;
}

TStatus CheckTargetPath(std::string& path) {
  if (path.empty()) return TError{1, std::string(kBadPathMessage)};
  if (path.back() != '/') path += '/';
  if (path.front() != '/') return TError{1, std::string(kBadPathMessage)};
  if (path.find("//") != std::string::npos ||
      path.find_first_of("\\*?\"<>|:") != std::string::npos) {
    return TError{2, std::string(kBadCharsMessage)};
  }
  return Success();
}
