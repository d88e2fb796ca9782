#include "browser/search/arch_search.h"

#include <algorithm>
#include <cstring>

#include "browser/search/arch_scan.h"

namespace {

constexpr char kCr = 0x0D;
constexpr char kLf = 0x0A;
constexpr char kEndOfData = 0x1A;

// The scan looks for the end of the data (0x1A) piece by piece just ahead of the pattern, so the
// bytes are still in the cache when the pattern scan reads them.
constexpr std::size_t kPieceSize = std::size_t{1} << 20;

bool Holds(std::string_view field, const char* at, std::size_t size) {
  return at >= field.data() && at + size <= field.data() + field.size();
}

// The walk over the file's bytes: where the data ends (found as the walk goes on), and the line
// around the latest occurrence of the pattern, with its fields.
class TLineWalk {
 public:
  TLineWalk(std::string_view bytes, bool endKnown)
      : FBegin(bytes.data()), FEnd(bytes.data() + bytes.size()), FChecked(endKnown ? FEnd : FBegin) {}

  // The end of the data as far as [begin, upTo) goes: upTo, or an earlier 0x1A that ends the data.
  const char* EndBefore(const char* upTo) {
    if (upTo > FChecked && FChecked < FEnd) {
      const char* const until = std::min(upTo, FEnd);
      const void* stop = std::memchr(FChecked, kEndOfData, static_cast<std::size_t>(until - FChecked));
      if (stop != nullptr) FEnd = static_cast<const char*>(stop);
      FChecked = std::min(until, FEnd);
    }
    return std::min(upTo, FEnd);
  }
  const char* End() const { return FEnd; }

  // Makes the current line the one that holds at: the line of at's byte, or when at is the LF
  // skipped after a CR, the line that follows (neither has a field that holds at then). The
  // occurrences come in ascending order, so the search for a line's start never goes back past
  // the previous line's end, and the whole walk stays linear.
  void MoveTo(const char* at) {
    if (FLineEnd != nullptr && at <= FLineEnd) return;  // on this line, or on its CR
    const char* const back = FLineEnd != nullptr ? FLineEnd : FBegin;
    const auto* crBefore =
        static_cast<const char*>(memrchr(back, kCr, static_cast<std::size_t>(at - back)));
    const char* const lineStart = crBefore != nullptr ? AfterLineEnd(crBefore) : FBegin;
    const auto* crAfter =
        static_cast<const char*>(std::memchr(at, kCr, static_cast<std::size_t>(FEnd - at)));
    FLineEnd = EndBefore(crAfter != nullptr ? crAfter : FEnd);
    FLine = std::string_view(lineStart, static_cast<std::size_t>(FLineEnd - lineStart));
    FFields = SplitArchiveLine(FLine);
  }

  std::string_view Line() const { return FLine; }
  const TArchiveLineFields& Fields() const { return FFields; }
  // Where the line after the current one begins.
  const char* NextLine() const { return AfterLineEnd(FLineEnd); }

 private:
  // Where a line begins after the line end at lineEnd: past the CR and an LF right after it.
  const char* AfterLineEnd(const char* lineEnd) const {
    if (lineEnd >= FEnd) return FEnd;
    const char* next = lineEnd + 1;
    if (next < FEnd && *next == kLf) ++next;
    return next;
  }

  const char* const FBegin;
  const char* FEnd;
  const char* FChecked;            // no 0x1A in [FBegin, FChecked)
  const char* FLineEnd = nullptr;  // the current line's CR, or the end of the data
  std::string_view FLine;
  TArchiveLineFields FFields;
};

}  // namespace

void ScanArchiveLines(const TArchiveScan& scan, std::string_view pattern,
                      const std::function<void(std::string_view line)>& found) {
  if (pattern.empty() || (!scan.ByName && !scan.ByDescription) || scan.FileBytes.empty()) return;
  const TPatternScan finder(pattern, scan.CaseSensitive, scan.Level, scan.Key);
  const std::size_t size = finder.Size();
  TLineWalk walk(scan.FileBytes, scan.EndKnown);

  // The pattern scan runs over the bytes, a piece at a time; each place the pattern occurs is
  // placed in its line, and counts only when it lies inside a field that is searched.
  // Separators and line ends lie between the fields, so an occurrence across them never counts.
  const char* from = scan.FileBytes.data();
  const char* const fileEnd = from + scan.FileBytes.size();
  const char* pieceEnd = from;
  while (from < walk.End()) {
    if (from >= pieceEnd) {
      pieceEnd = walk.EndBefore(from + std::min(kPieceSize, static_cast<std::size_t>(fileEnd - from)));
    }
    // Occurrences that begin in this piece; they may run on into the next one.
    const char* const overlapEnd =
        pieceEnd + std::min(size - 1, static_cast<std::size_t>(fileEnd - pieceEnd));
    const char* const hit = finder.Find(from, walk.EndBefore(overlapEnd));
    if (hit == nullptr || hit >= pieceEnd) {
      from = pieceEnd;
      continue;
    }
    walk.MoveTo(hit);
    const TArchiveLineFields& rec = walk.Fields();
    if ((scan.ByName && Holds(rec.ProgramName, hit, size)) ||
        (scan.ByDescription && Holds(rec.Description, hit, size))) {
      if (!rec.ProgramName.empty() && !rec.DiscName.empty()) found(walk.Line());
      from = walk.NextLine();
      continue;
    }
    // Not inside a searched field: go on at the next searched field of this line that starts
    // after the occurrence, or at the next line.
    from = walk.NextLine();
    if (scan.ByDescription && rec.Description.data() > hit) from = rec.Description.data();
    if (scan.ByName && rec.ProgramName.data() > hit) from = rec.ProgramName.data();
  }
}

std::vector<std::size_t> SearchArchiveRows(const TArchive& archive, bool byName, bool byDescription,
                                           bool caseSensitive, std::string_view pattern) {
  return SearchArchiveRows(archive, byName, byDescription, caseSensitive, pattern,
                           BestScanLevel());
}

std::vector<std::size_t> SearchArchiveRows(const TArchive& archive, bool byName, bool byDescription,
                                           bool caseSensitive, std::string_view pattern,
                                           TScanLevel level) {
  std::vector<std::size_t> rows;
  const std::string_view data = archive.Data();
  // The loaded data ends before the first 0x1A already.
  const TArchiveScan scan{data, archive.Key(), byName, byDescription, caseSensitive, level, true};
  std::size_t line = 0;
  ScanArchiveLines(scan, pattern, [&](std::string_view text) {
    // A line the index does not know (the scan and the index part lines alike, so this does
    // not happen with the index's own bytes) is no row.
    const auto offset = static_cast<std::size_t>(text.data() - data.data());
    const std::size_t at = archive.LineAt(offset, line);
    if (at == archive.LineCount()) return;
    line = at;
    rows.push_back(line);
  });
  return rows;
}
