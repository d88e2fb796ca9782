// Small generated discs for the shelf's tests: a folder holding vexa.dat (and snd.dll), written
// from UTF-8 texts, and ISO 9660 images of such folders made with xorriso.
#pragma once

#include "base/code_page.h"
#include "browser/search/arch_writer.h"
#include "tests/catalogue/catalogue_image.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

struct TFixtureProgram {
  std::string Name, Description, CategoryKey, Directory;
};

struct TFixtureDisc {
  std::string Title;  // "VEXA CD" + " " + second part
  std::vector<std::pair<std::string, std::string>> Categories;  // key, caption
  std::vector<TFixtureProgram> Programs;
  std::vector<TArchiveRec> Archive;  // UTF-8 fields
};

inline std::string FixtureCp1250(const std::string& utf8) {
  const auto bytes = Utf8ToCp1250(utf8);
  return bytes ? *bytes : utf8;
}

inline std::string FixtureCatalogue(const TFixtureDisc& disc) {
  std::string categories, programs;
  int n = 1;
  for (const auto& [key, caption] : disc.Categories) {
    categories += std::to_string(n++) + "\troot\t" + key + "\t" + FixtureCp1250(caption) + "\t\r\n";
  }
  n = 1;
  for (const auto& p : disc.Programs) {
    programs += std::to_string(n++) + "\t" + FixtureCp1250(p.Name) + "\t" +
                FixtureCp1250(p.Description) + "\t" + p.CategoryKey + "\tWin\t1.0\t\t\t\t\t" +
                p.Directory + "\t" + p.Directory + "SETUP.EXE\t\t\t\t\t0\r\n";
  }
  const auto space = disc.Title.find(' ', 5);
  const std::string first = disc.Title.substr(0, space);
  const std::string second = space == std::string::npos ? "" : disc.Title.substr(space + 1);
  const std::string info = "CD-VEXA\t" + FixtureCp1250(first) + "\t" + FixtureCp1250(second) +
                           "\tPlyta\r\n";
  // The byte after a section's last line end is never read.
  return MakeCatalogueImage({categories + "\x1a", programs + "\x1a", "", "", info + "\x1a"});
}

inline void WriteFixtureFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Writes the disc's vexa.dat and (with archive entries) snd.dll into dir.
inline void WriteFixtureDisc(const std::filesystem::path& dir, const TFixtureDisc& disc) {
  WriteFixtureFile(dir / "vexa.dat", FixtureCatalogue(disc));
  if (disc.Archive.empty()) return;
  std::vector<TArchiveRec> entries;
  for (const auto& e : disc.Archive) {
    entries.push_back({FixtureCp1250(e.DiscName), FixtureCp1250(e.Directory),
                       FixtureCp1250(e.ProgramName), FixtureCp1250(e.Description)});
  }
  WriteFixtureFile(dir / "snd.dll", WriteArchiveIndex(entries, kDefaultArchiveKey).Value());
}

inline bool HaveXorriso() { return std::system("command -v xorriso >/dev/null 2>&1") == 0; }

// An ISO 9660 image (Joliet and Rock Ridge) of folder, labelled label.
inline bool MakeFixtureIso(const std::filesystem::path& folder, const std::filesystem::path& iso,
                           const std::string& label) {
  std::filesystem::create_directories(iso.parent_path());
  const std::string command = "xorriso -as mkisofs -quiet -J -R -V '" + label + "' -o '" +
                              iso.string() + "' '" + folder.string() + "' >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}
