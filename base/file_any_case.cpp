/*
 * Tries dir plus name as given and, only when that path does not exist, scans the directory for an
 * entry whose name matches once both sides are passed through UpperAscii.
 */
#include "base/file_any_case.h"

#include <filesystem>
#include <system_error>

#include "base/glob.h"

std::string FindFileAnyCase(const std::string& dir, std::string_view name) {
  std::string exact = dir;
  if (!exact.empty() && exact.back() != '/') exact += '/';
  const std::string base = exact;
  exact += name;
  std::error_code ec;
  if (std::filesystem::exists(exact, ec)) return exact;
  const std::string wanted = UpperAscii(name);
  // An empty dir is listed as "."; an unreadable directory or a listing error ends the scan, and
  // the exact path is returned.
  for (std::filesystem::directory_iterator it(base.empty() ? "." : base, ec), end;
       !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (UpperAscii(entry) == wanted) return base + entry;
  }
  return exact;
}
