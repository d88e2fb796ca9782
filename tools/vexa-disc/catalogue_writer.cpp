/*
 * Builds the whole catalogue file in memory. It starts with a zeroed 44-byte header, then appends
 * the sections in array order, each row's fields joined by TAB and ended by CR LF. After each
 * section is appended, its start offset and byte length are written into the header as
 * little-endian 32-bit words, so a header slot can be filled only once its section is in place.
 * The column name lists are declared here, but WriteCatalogueImage never reads them.
 */
#include "tools/vexa-disc/catalogue_writer.h"

#include <cstdint>

const std::vector<std::string_view> kCategoryColumns = {"Number", "ParentKey", "Key", "Caption",
                                                        "Description"};
const std::vector<std::string_view> kProgramColumns = {
    "Number",   "Name",        "Description", "CategoryKey", "System",   "Version",
    "Requirements", "DiskSize", "MagazineRef", "TargetDir",  "CopyPath", "ExecPath",
    "InstallPath",  "InfoPath", "ScreenshotPath", "ArchiveName", "Tag"};
const std::vector<std::string_view> kDiscColumns = {"LeadText", "TitleFirst", "TitleSecond",
                                                    "TrailText"};
const std::vector<std::string_view> kArchiveColumns = {"DiscName", "Directory", "ProgramName",
                                                       "Description"};

namespace {

// Four leading bytes plus five sections of 8 bytes each (offset, size): section 5 (n = 4) has its
// size word at 8 + 32 = 40, ending at byte 44.
constexpr size_t kHeaderSize = 44;
// The byte after a section's last CR LF; the loader never looks at it.
constexpr char kSectionEndByte = 0x1A;

// Writes over four bytes that already exist and never grows the string, so ofs + 4 must lie inside
// the header allocated first.
void PutWord(std::string& image, size_t ofs, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) image[ofs + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::string WriteCatalogueImage(const std::array<TSectionRows, 5>& sections) {
  std::string image(kHeaderSize, '\0');
  for (size_t n = 0; n < sections.size(); ++n) {
    const size_t start = image.size();
    for (const auto& row : sections[n]) {
      for (size_t f = 0; f < row.size(); ++f) {
        if (f > 0) image += '\t';
        image += row[f];
      }
      image += "\r\n";
    }
    // An empty section gets no end byte, so its size is 0 and its offset is where the next section
    // starts.
    if (!sections[n].empty()) image += kSectionEndByte;
    // Bytes 0 to 3 stay zero. For n = 1, the offset goes at byte 12 and the size at byte 16.
    PutWord(image, 4 + 8 * n, static_cast<uint32_t>(start));
    PutWord(image, 8 + 8 * n, static_cast<uint32_t>(image.size() - start));
  }
  return image;
}
