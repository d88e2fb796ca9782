// Writing a catalogue file ("vexa.dat") for vexa-disc build: the 44-byte header of section
// offsets and sizes, then the five sections (categories and programs of layout 1, of layout 2,
// the disc information line). Each line is its fields joined by TAB and ended by CR LF; each
// section that has lines ends with one more byte, since the loader never examines the last byte
// a section's size counts. Fields are code page 1250 and hold no TAB, CR or LF.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

using TSectionRows = std::vector<std::vector<std::string>>;

// The column names of the source files, in the order of the record's fields.
extern const std::vector<std::string_view> kCategoryColumns;  // TPanelElement
extern const std::vector<std::string_view> kProgramColumns;   // TListaElement
extern const std::vector<std::string_view> kDiscColumns;      // TDiscInfo
extern const std::vector<std::string_view> kArchiveColumns;   // TArchiveRec

// The file image of the five sections' rows (sections[0] is section 1).
std::string WriteCatalogueImage(const std::array<TSectionRows, 5>& sections);
