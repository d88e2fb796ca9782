/*
 * Decides whether an entry's name bytes are read as UTF-8 or as code page 1250, turns them into
 * host names with '/' separators, and flags names that would leave the target directory.
 */
#include "browser/zip/zip_names.h"

#include "base/code_page.h"
#include "browser/zip/zip_format.h"

bool IsUnicodeName(uint16_t flags, uint16_t versionMadeBy, std::string_view name) {
  const bool claimed = (flags & kFlagUtf8Name) != 0 || (versionMadeBy >> 8) == kHostUnix;
  return claimed && IsValidUtf8(name);
}

std::string EntryNameToUtf8(std::string_view name, bool unicode) {
  return unicode ? std::string(name) : Cp1250ToUtf8(name);
}

std::string EntryNameToHost(std::string_view name, bool unicode) {
  std::string host = EntryNameToUtf8(name, unicode);
  for (char& c : host) {
    if (c == '\\') c = '/';
  }
  return host;
}

bool IsUnsafeEntryPath(std::string_view name) {
  if (name.find(':') != std::string_view::npos) return true;
  size_t start = 0;
  // The case i == size closes the last component, so "a/.." and "..\x" are caught while "..." and
  // "a..b" are not.
  for (size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || name[i] == '/' || name[i] == '\\') {
      if (name.substr(start, i - start) == "..") return true;
      start = i + 1;
    }
  }
  return false;
}
