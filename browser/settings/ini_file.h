// A private-profile INI file, read whole and written key by key, with the semantics of the Windows
// private-profile functions: section and key names compared ignoring the letter case of A..Z,
// spaces and tabs around names and values trimmed, the first occurrence of a section and of a key
// wins; writing a key replaces its value where it stands, or appends it at the end of its section,
// which is created at the end of the file when missing; every other line is kept as it stands.
//
// Nothing is cached: each read opens and reads the file, and each write replaces the whole file
// atomically, so a failed or interrupted write leaves the old file intact; a write of several
// keys replaces it once. Only a regular file of at most kMaxIniFileSize bytes is read, and
// nothing else in the file's place is replaced (ini_file_io.h). Lines may end with CR LF, LF or a
// lone CR; written files end their lines with LF. The text is UTF-8 and passed through as bytes.
// Callers that read many keys read the file once (Read) and look the keys up in memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/result.h"
#include "browser/settings/ini_file_io.h"

// The sections and keys of an INI text, read once and looked up in memory with the rules above.
class TIniSections {
 public:
  TIniSections() = default;
  explicit TIniSections(std::string_view content);

  // The value of the key, or nothing when the section or the key is missing (a key present with
  // an empty value gives an empty string).
  std::optional<std::string> ReadValue(std::string_view section, std::string_view key) const;
  // The value of the key, or defaultValue when the section or the key is missing.
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view defaultValue) const;
  // The value as an integer (ParseIniInteger); defaultValue when missing or not a number.
  std::int32_t ReadInteger(std::string_view section, std::string_view key,
                           std::int32_t defaultValue) const;
  // ReadInteger with defaultValue as 1 or 0; any non-zero number means true.
  bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;

 private:
  using TKeys = std::unordered_map<std::string, std::string>;  // folded key name -> value
  std::unordered_map<std::string, TKeys> FSections;             // folded section name -> keys
};

struct TIniRead {
  TIniSections Sections;  // empty unless the file was read
  TIniReadStatus Status;
};

// One key of a write.
struct TIniValue {
  std::string Key;
  std::string Value;
};

class TIniFile {
 public:
  explicit TIniFile(std::filesystem::path fileName) : FFileName(std::move(fileName)) {}

  const std::filesystem::path& FileName() const { return FFileName; }

  // Every section and key of the file as it is now, and what reading it found.
  TIniRead Read() const;
  // The sections alone; empty when the file is missing or could not be read.
  TIniSections ReadAll() const { return Read().Sections; }

  // Sets each key of the section to its value and replaces the file once. The error names the
  // file and the reason; when the file cannot be read or replaced it is unchanged. Names and
  // values may not hold CR or LF: such a key is left out (the others are written) and the write
  // reports it.
  TStatus WriteStrings(std::string_view section, const std::vector<TIniValue>& values);
  // One key, as WriteStrings.
  TStatus WriteString(std::string_view section, std::string_view key, std::string_view value);
  TStatus WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
  // Written as "1" or "0".
  TStatus WriteBool(std::string_view section, std::string_view key, bool value);

 private:
  std::filesystem::path FFileName;
};

// An INI integer value: decimal with an optional sign, or hexadecimal when a value longer than two
// characters begins with "0x" or "0X" (up to 8 digits, taken as a 32-bit pattern). Nothing when
// the text is not such a number or does not fit in 32 bits.
std::optional<std::int32_t> ParseIniInteger(std::string_view text);
