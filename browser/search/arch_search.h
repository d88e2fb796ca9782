// The matching step of the archive search: which entries of the archive index match a pattern,
// in index order, before the results window sorts them. The pattern and the entries are code
// page 1250 bytes; without case sensitivity only a..z and A..Z are taken as equal (the folding of
// UpperAscii), so Polish letters match only in the case typed. The index is searched as it lies
// in its file, scrambled, for the scrambled pattern; nothing is unscrambled to search it.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "browser/search/arch.h"
#include "browser/search/arch_scan.h"

// The indices of the entries whose ProgramName (byName) or Description (byDescription) contains
// the pattern, and whose ProgramName and DiscName are both non-empty (an entry without them is
// never listed). An empty pattern finds nothing.
std::vector<std::size_t> SearchArchiveRows(const TArchive& archive, bool byName, bool byDescription,
                                           bool caseSensitive, std::string_view pattern);

// The same with the scan's instructions chosen by the caller (for tests and benchmarks).
std::vector<std::size_t> SearchArchiveRows(const TArchive& archive, bool byName, bool byDescription,
                                           bool caseSensitive, std::string_view pattern,
                                           TScanLevel level);

// What the search asks of one index: the bytes of a whole index file (a 0x1A in them ends the
// data), scrambled with Key.
struct TArchiveScan {
  std::string_view FileBytes;
  unsigned char Key = 0;
  bool ByName = false;
  bool ByDescription = false;
  bool CaseSensitive = false;
  TScanLevel Level = BestScanLevel();
  // FileBytes is known to hold no 0x1A (the caller cut the data there): the scan looks for none.
  bool EndKnown = false;
};

// The same search straight over the bytes of an index file, with no line index: found gets each
// listed line (scrambled, without its line end, a view into FileBytes), in file order. For a
// whole search in one pass over a file, as `vexa-disc search --archive` runs it.
void ScanArchiveLines(const TArchiveScan& scan, std::string_view pattern,
                      const std::function<void(std::string_view line)>& found);
