/*
 * Builds the scrambled archive index text entry by entry. WriteArchiveIndex passes each entry to
 * AppendArchiveLine, which runs CheckField over all four fields before appending anything, so a
 * refused entry leaves index unchanged. The first refusal ends the whole write, with the entry's
 * 1-based number as the error code.
 */
#include "browser/search/arch_writer.h"

#include <cstdio>
#include <string_view>

#include "browser/search/crypt.h"

namespace {

constexpr char kFieldSeparator = '\t';
// Written as is, like the field separators: only the field bytes go through CryptBytes.
constexpr std::string_view kLineEnd = "\t\r\n";

// What a field byte may not be, or may not scramble to, and how the refusal names it.
struct TForbiddenByte {
  unsigned char Byte;
  const char* Name;
};
constexpr TForbiddenByte kForbiddenInField[] = {{0x09, "TAB"}, {0x0D, "CR"}, {0x0A, "LF"}};
constexpr TForbiddenByte kForbiddenScrambled[] = {{0x09, "TAB"}, {0x0D, "CR"}, {0x1A, "0x1A"}};

std::string Hex(unsigned char byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

TStatus CheckField(std::string_view field, const char* fieldName, unsigned char archiveKey) {
  for (std::size_t i = 0; i < field.size(); ++i) {
    const auto byte = static_cast<unsigned char>(field[i]);
    for (const TForbiddenByte& f : kForbiddenInField) {
      if (byte == f.Byte) {
        return TError{1, std::string("field ") + fieldName + ": " + f.Name + " at byte " +
                             std::to_string(i + 1)};
      }
    }
    // Example: with archive key 0x20, byte 0x29 passes the plain check but scrambles to 0x09, a
    // TAB, and is refused; byte 0x3A would become 0x1A.
    const auto scrambled = static_cast<unsigned char>(byte ^ archiveKey);
    for (const TForbiddenByte& f : kForbiddenScrambled) {
      if (scrambled == f.Byte) {
        return TError{1, std::string("field ") + fieldName + ": byte " + std::to_string(i + 1) + " (" +
                             Hex(byte) + ") would scramble to " + f.Name + " with archive key " +
                             std::to_string(archiveKey)};
      }
    }
  }
  return Success();
}

}  // namespace

TStatus AppendArchiveLine(std::string& index, const TArchiveRec& entry, unsigned char archiveKey) {
  const std::string_view fields[] = {entry.DiscName, entry.Directory, entry.ProgramName,
                                     entry.Description};
  const char* const names[] = {"DiscName", "Directory", "ProgramName", "Description"};
  // All four fields are checked first, because checking while appending would leave half a line in
  // index on refusal.
  for (int f = 0; f < 4; ++f) {
    if (TStatus checked = CheckField(fields[f], names[f], archiveKey); !checked) return checked;
  }
  for (int f = 0; f < 4; ++f) {
    if (f > 0) index.push_back(kFieldSeparator);
    // Only the bytes just appended, from start on, are scrambled, so separators and earlier lines
    // stay as written.
    const std::size_t start = index.size();
    index.append(fields[f]);
    CryptBytes(index.data() + start, fields[f].size(), archiveKey);
  }
  index.append(kLineEnd);
  return Success();
}

TResult<std::string> WriteArchiveIndex(std::span<const TArchiveRec> entries,
                                       unsigned char archiveKey) {
  std::string index;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (TStatus added = AppendArchiveLine(index, entries[i], archiveKey); !added) {
      return TError{static_cast<int>(i + 1), added.Error().Message};
    }
  }
  return index;
}
