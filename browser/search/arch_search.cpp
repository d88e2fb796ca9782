#include "browser/search/arch_search.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// One pattern byte as a test on a text byte t: t | Mask == Value. Without case sensitivity a
// letter has Mask 0x20, which maps exactly 'A' and 'a' (and so on) onto the same value; every
// other byte, and every byte of a case-sensitive pattern, has Mask 0 and must be equal.
struct TPatternByte {
  unsigned char Mask;
  unsigned char Value;
};

std::vector<TPatternByte> CompilePattern(std::string_view pattern, bool caseSensitive) {
  std::vector<TPatternByte> compiled;
  compiled.reserve(pattern.size());
  for (char c : pattern) {
    const auto byte = static_cast<unsigned char>(c);
    const bool letter = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
    if (!caseSensitive && letter) {
      compiled.push_back({0x20, static_cast<unsigned char>(byte | 0x20)});
    } else {
      compiled.push_back({0, byte});
    }
  }
  return compiled;
}

bool MatchesAt(const char* text, const TPatternByte* pattern, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    if ((static_cast<unsigned char>(text[i]) | pattern[i].Mask) != pattern[i].Value) return false;
  }
  return true;
}

// The first position in [from, end) where the whole pattern matches within [from, end), or
// nullptr. The fast loop tests the pattern's first and last byte for 16 positions at a time and
// checks the bytes between only where both agree; it runs while its two 16-byte loads stay
// inside [from, end), and the plain loop after it finishes the remaining positions one by one.
const char* FindPattern(const char* from, const char* end, const std::vector<TPatternByte>& pat) {
  const std::size_t size = pat.size();
  const char* p = from;
#if defined(__SSE2__)
  const TPatternByte first = pat.front();
  const TPatternByte last = pat.back();
  const __m128i firstMask = _mm_set1_epi8(static_cast<char>(first.Mask));
  const __m128i firstValue = _mm_set1_epi8(static_cast<char>(first.Value));
  const __m128i lastMask = _mm_set1_epi8(static_cast<char>(last.Mask));
  const __m128i lastValue = _mm_set1_epi8(static_cast<char>(last.Value));
  while (end - p >= static_cast<std::ptrdiff_t>(size + 15)) {
    const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + size - 1));
    const __m128i both =
        _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(head, firstMask), firstValue),
                      _mm_cmpeq_epi8(_mm_or_si128(tail, lastMask), lastValue));
    auto bits = static_cast<unsigned>(_mm_movemask_epi8(both));
    while (bits != 0) {
      const int offset = __builtin_ctz(bits);
      if (size <= 2 || MatchesAt(p + offset + 1, pat.data() + 1, size - 2)) return p + offset;
      bits &= bits - 1;
    }
    p += 16;
  }
#endif
  for (; end - p >= static_cast<std::ptrdiff_t>(size); ++p) {
    if (MatchesAt(p, pat.data(), size)) return p;
  }
  return nullptr;
}

bool Holds(std::string_view field, const char* at, std::size_t size) {
  return at >= field.data() && at + size <= field.data() + field.size();
}

}  // namespace

std::vector<std::size_t> SearchArchiveRows(const TArchive& archive, bool byName, bool byDescription,
                                           bool caseSensitive, std::string_view pattern) {
  std::vector<std::size_t> rows;
  const auto& entries = archive.ArchiveEntries();
  if (pattern.empty() || (!byName && !byDescription) || entries.empty()) return rows;
  const std::vector<TPatternByte> pat = CompilePattern(pattern, caseSensitive);
  const std::size_t size = pat.size();

  // The scan runs over the whole buffer; each place the pattern occurs is then placed in its
  // entry, and counts only when it lies inside a field that is searched. Separators and line ends
  // lie between the fields, so an occurrence across them never counts.
  const char* const end = archive.DataEnd();
  const char* from = archive.DataBegin();
  std::size_t entry = 0;
  while (const char* hit = FindPattern(from, end, pat)) {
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
