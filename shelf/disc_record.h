// What the shelf keeps of a disc: its identity, title and programs from the catalogue, and the
// entries of its archive index, all in UTF-8 (the catalogue's code page 1250 converted).
#pragma once

#include "base/result.h"
#include "shelf/disc_source.h"

#include <string>
#include <string_view>
#include <vector>

struct TShelfProgram {
  std::string Name, Description;
  std::string Category;     // the caption of its category in the first arrangement
  std::string CategoryKey;
  std::string Directory;    // its folder on the disc ("PROGRAMY\GRY\"), as the archive names it
};

struct TShelfArchiveEntry {
  std::string DiscName, Directory, ProgramName, Description;
};

struct TDiscRecord {
  std::string Hash;   // ContentHash of the catalogue
  std::string Title;  // TitleFirst + " " + TitleSecond
  std::string Label;
  std::vector<TShelfProgram> Programs;
  std::vector<TShelfArchiveEntry> Archive;
};

// The record of a disc's files. A catalogue that is no catalogue (shorter than its header, a
// section outside the file, or nothing in it) gives kReasonDamagedCatalogue.
TResult<TDiscRecord> ParseDiscFiles(const TDiscFiles& files);

// A program folder as the archive and the catalogue write it, made comparable: '/' as '\', one
// trailing '\', ASCII letters in upper case.
std::string DirectoryKey(std::string_view directory);
