#include "browser/zip/split_entry_name.h"

TEntryNameParts SplitEntryName(std::string_view name) {
  TEntryNameParts parts;
  std::string s(name);
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  // Walk from the end: the last separator splits path and file name; every dot met before it
  // replaces the extension, so the first dot of the file-name part wins.
  for (size_t i = s.size(); i-- > 0;) {
    if (s[i] == '/' || s[i] == '\\') {
      parts.FileName = s.substr(i + 1);
      parts.Path = s.substr(0, i + 1);
      break;
    }
    if (s[i] == '.') parts.Ext = s.substr(i + 1);
  }
  if (parts.FileName.empty()) parts.FileName = parts.Path.empty() ? s : std::string(kFolderName);
  return parts;
}
