// Entry names on the way to the host: which entries carry UTF-8 names, the conversion of code
// page 1250 names to UTF-8, the host separator, and the names that must never be created
// because they would leave the target directory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// UTF-8 when general purpose flag bit 11 says so, or when the archive was made on Unix (Info-ZIP
// writes UTF-8 names there without the flag); in both cases only if the bytes are valid UTF-8.
bool IsUnicodeName(uint16_t flags, uint16_t versionMadeBy, std::string_view name);

// The name as UTF-8: unchanged when it is UTF-8 already, else converted from code page 1250.
// Separators stay as they are.
std::string EntryNameToUtf8(std::string_view name, bool unicode);

// The same with every '\' turned into '/', for creating directories and files.
std::string EntryNameToHost(std::string_view name, bool unicode);

// A component ".." (between '/' or '\' separators) or a colon (a drive designator) anywhere.
bool IsUnsafeEntryPath(std::string_view name);
