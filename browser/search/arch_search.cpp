#include "browser/search/arch_search.h"

#include <algorithm>

#include "browser/search/arch_scan.h"

namespace {

bool Holds(std::string_view field, const char* at, std::size_t size) {
  return at >= field.data() && at + size <= field.data() + field.size();
}

}  // namespace

std::vector<std::size_t> SearchArchiveRows(const TArchive& archive, bool byName, bool byDescription,
                                           bool caseSensitive, std::string_view pattern) {
  return SearchArchiveRows(archive, byName, byDescription, caseSensitive, pattern,
                           BestScanLevel());
}

std::vector<std::size_t> SearchArchiveRows(const TArchive& archive, bool byName, bool byDescription,
                                           bool caseSensitive, std::string_view pattern,
                                           TScanLevel level) {
  std::vector<std::size_t> rows;
  const auto& entries = archive.ArchiveEntries();
  if (pattern.empty() || (!byName && !byDescription) || entries.empty()) return rows;
  const TPatternScan scan(pattern, caseSensitive, level);
  const std::size_t size = scan.Size();

  // The scan runs over the whole buffer; each place the pattern occurs is then placed in its
  // entry, and counts only when it lies inside a field that is searched. Separators and line ends
  // lie between the fields, so an occurrence across them never counts.
  const char* const end = archive.DataEnd();
  const char* from = archive.DataBegin();
  std::size_t entry = 0;
  while (const char* hit = scan.Find(from, end)) {
    const auto after = std::upper_bound(
        entries.begin() + static_cast<std::ptrdiff_t>(entry), entries.end(), hit,
        [](const char* at, const TArchiveRec& rec) { return at < rec.DiscName.data(); });
    entry = static_cast<std::size_t>(after - entries.begin()) - 1;
    const TArchiveRec& rec = entries[entry];
    if ((byName && Holds(rec.ProgramName, hit, size)) ||
        (byDescription && Holds(rec.Description, hit, size))) {
      if (!rec.ProgramName.empty() && !rec.DiscName.empty()) rows.push_back(entry);
      from = archive.LineStart(entry + 1);
      continue;
    }
    // Not inside a searched field: go on at the next searched field of this entry that starts
    // after the occurrence, or at the next entry.
    from = archive.LineStart(entry + 1);
    if (byDescription && rec.Description.data() > hit) from = rec.Description.data();
    if (byName && rec.ProgramName.data() > hit) from = rec.ProgramName.data();
  }
  return rows;
}
