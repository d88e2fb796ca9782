// Unit IniTools: the browser's settings, kept between runs in the INI file PELTA.INI, section
// "Glowne". LoadOptions reads every key into a TOption, falling back to each key's default;
// SaveOptions writes the record back, all keys in one atomic replacement of the file (TIniFile).
// "CDBrowser" and "ArchiveKey" are only read, never written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/result.h"
#include "browser/settings/ini_file_io.h"

inline constexpr std::string_view kOptionsSection = "Glowne";
inline constexpr std::string_view kOptionsFileName = "PELTA.INI";

// The default base directory for copying programs: $HOME/VEXA/ (with a trailing '/').
std::string DefaultSciezka();

// The persisted settings, with their defaults.
struct TOption {
  bool Animacja = true;        // kept and written back, no other use
  bool Koniec = false;         // closing the browser asks for confirmation
  std::int32_t InterfejsN = 0; // the disc interface last chosen: 0 multimedia, 1 HTML, 2 standard
  bool Efekt = true;           // kept and written back, no other use
  std::int32_t Dymki = 1;      // hint mode: 0 off, 1 automatic, 2 while the left button is held
  std::int32_t Dzwiek = 3;     // kept and written back, no other use
  std::string Sciezka = DefaultSciezka();  // base directory for copies, a UTF-8 host path
  bool CDBrowser = true;       // read only, never written
  std::int32_t Drzewo = 1;     // category-tree layout, 1 or 2
  std::int32_t ArchiveKey = 144;  // key of the archive index (its low byte); read only
};

// Fills every field from the settings file; a missing file, section, key or a value that is not
// a number gives the field's default. Returns what reading the file found: a file that is there
// but was not read (not a regular file, larger than kMaxIniFileSize, unreadable) gives every
// field its default, and the caller decides what the user is told.
TIniReadStatus LoadOptions(TOption& options, const std::filesystem::path& fileName);

// Writes "Animacja", "Koniec", "InterfejsN", "Efekt", "Dymki", "Dzwiek", "Sciezka" and "Drzewo"
// in this order, replacing the file once. A key whose value holds a line end is left out, the
// others are written, and the error is returned; a file that cannot be read or replaced is left
// as it was. The caller tells the user.
TStatus SaveOptions(const TOption& options, const std::filesystem::path& fileName);
