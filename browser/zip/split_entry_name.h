// Splitting of a ZIP entry name into its directory part, file-name part and extension, as the
// entry list and the extraction show them: lower case (A-Z and the capitals of code page 1250
// that have a lower-case form, Polish letters included; in a UTF-8 name the same letters), the
// separators '/' and '\' as stored, "[FOLDER]" as the file name of a directory entry.
#pragma once

#include <string>
#include <string_view>

struct TEntryNameParts {
  std::string Path;      // up to and including the last separator; empty if none
  std::string FileName;  // after the last separator; "[FOLDER]" when the name ends with one
  std::string Ext;       // after the first dot of the file-name part; empty if none
};

inline constexpr std::string_view kFolderName = "[FOLDER]";

// Unicode: the name is UTF-8, else code page 1250.
TEntryNameParts SplitEntryName(std::string_view name, bool unicode);
