#include "browser/search/arch_scan.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VEXA_X86_SCAN 1
#endif

namespace {

using TPatternByte = TPatternScan::TPatternByte;

// How common a byte is in catalogue text, roughly (higher: more common).
int Commonness(TPatternByte byte) {
  const unsigned char c = byte.Value;
  if (c == ' ') return 9;
  if (c >= 'a' && c <= 'z') {
    return std::string_view("eaionrzswtcy").find(static_cast<char>(c)) != std::string_view::npos
               ? 8
               : 7;
  }
  if (c >= 'A' && c <= 'Z') return 5;
  if (c >= '0' && c <= '9') return 4;
  if (c >= 0x80) return 3;
  if (c >= 0x20) return 2;
  return 1;
}

bool MatchesAt(const char* text, const std::vector<TPatternByte>& pat) {
  for (std::size_t i = 0; i < pat.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) | pat[i].Mask) != pat[i].Value) return false;
  }
  return true;
}

#if VEXA_X86_SCAN
// The vector loops. On entry p is the first position to test. Each step tests 16 (32) positions
// at once: the bytes at p + rare1 and p + rare2 of every position against the pattern's two
// rarest bytes, then the whole pattern where both agree. A step runs only while all the bytes it
// loads and every whole-pattern comparison it may make lie inside [p, end). On exit, *found is
// the first match or nullptr, and the return value the first position not yet tested.

__attribute__((target("sse2"))) const char* ScanSse2(
    const char* p, const char* end, const std::vector<TPatternByte>& pat, std::size_t rare1,
    std::size_t rare2, const char** found) {
  const std::ptrdiff_t need = static_cast<std::ptrdiff_t>(pat.size()) + 15;
  const __m128i mask1 = _mm_set1_epi8(static_cast<char>(pat[rare1].Mask));
  const __m128i value1 = _mm_set1_epi8(static_cast<char>(pat[rare1].Value));
  const __m128i mask2 = _mm_set1_epi8(static_cast<char>(pat[rare2].Mask));
  const __m128i value2 = _mm_set1_epi8(static_cast<char>(pat[rare2].Value));
  for (; end - p >= need; p += 16) {
    const __m128i block1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + rare1));
    const __m128i block2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + rare2));
    const __m128i both = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(block1, mask1), value1),
                                       _mm_cmpeq_epi8(_mm_or_si128(block2, mask2), value2));
    for (auto bits = static_cast<unsigned>(_mm_movemask_epi8(both)); bits != 0; bits &= bits - 1) {
      const char* at = p + __builtin_ctz(bits);
      if (MatchesAt(at, pat)) {
        *found = at;
        return p;
      }
    }
  }
  *found = nullptr;
  return p;
}

__attribute__((target("avx2"))) const char* ScanAvx2(
    const char* p, const char* end, const std::vector<TPatternByte>& pat, std::size_t rare1,
    std::size_t rare2, const char** found) {
  const std::ptrdiff_t need = static_cast<std::ptrdiff_t>(pat.size()) + 31;
  const __m256i mask1 = _mm256_set1_epi8(static_cast<char>(pat[rare1].Mask));
  const __m256i value1 = _mm256_set1_epi8(static_cast<char>(pat[rare1].Value));
  const __m256i mask2 = _mm256_set1_epi8(static_cast<char>(pat[rare2].Mask));
  const __m256i value2 = _mm256_set1_epi8(static_cast<char>(pat[rare2].Value));
  for (; end - p >= need; p += 32) {
    const __m256i block1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + rare1));
    const __m256i block2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + rare2));
    const __m256i both =
        _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(block1, mask1), value1),
                         _mm256_cmpeq_epi8(_mm256_or_si256(block2, mask2), value2));
    for (auto bits = static_cast<unsigned>(_mm256_movemask_epi8(both)); bits != 0;
         bits &= bits - 1) {
      const char* at = p + __builtin_ctz(bits);
      if (MatchesAt(at, pat)) {
        *found = at;
        return p;
      }
    }
  }
  *found = nullptr;
  return p;
}
#endif

}  // namespace

TScanLevel BestScanLevel() {
#if VEXA_X86_SCAN
  static const TScanLevel best = __builtin_cpu_supports("avx2")   ? TScanLevel::Avx2
                                 : __builtin_cpu_supports("sse2") ? TScanLevel::Sse2
                                                                  : TScanLevel::Plain;
  return best;
#else
  return TScanLevel::Plain;
#endif
}

TPatternScan::TPatternScan(std::string_view pattern, bool caseSensitive, TScanLevel level,
                           unsigned char key)
    : FLevel(level) {
  FPattern.reserve(pattern.size());
  for (char c : pattern) {
    const auto byte = static_cast<unsigned char>(c);
    const bool letter = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
    if (!caseSensitive && letter) {
      FPattern.push_back({0x20, static_cast<unsigned char>(byte | 0x20)});
    } else {
      FPattern.push_back({0, byte});
    }
  }
  for (std::size_t i = 1; i < FPattern.size(); ++i) {
    if (Commonness(FPattern[i]) < Commonness(FPattern[FRare1])) FRare1 = i;
  }
  FRare2 = FRare1;
  for (std::size_t i = 0; i < FPattern.size(); ++i) {
    if (i != FRare1 &&
        (FRare2 == FRare1 || Commonness(FPattern[i]) < Commonness(FPattern[FRare2]))) {
      FRare2 = i;
    }
  }
  // The rarity above is that of the plain bytes; the tests themselves run on the scrambled ones.
  for (TPatternByte& byte : FPattern) {
    byte.Value = static_cast<unsigned char>((byte.Value ^ key) | byte.Mask);
  }
}

const char* TPatternScan::Find(const char* from, const char* end) const {
  const char* p = from;
#if VEXA_X86_SCAN
  if (FLevel != TScanLevel::Plain) {
    const char* found = nullptr;
    p = (FLevel == TScanLevel::Avx2 ? ScanAvx2 : ScanSse2)(p, end, FPattern, FRare1, FRare2,
                                                          &found);
    if (found != nullptr) return found;
  }
#endif
  // The positions the vector loop left (or all of them): one at a time.
  for (; end - p >= static_cast<std::ptrdiff_t>(FPattern.size()); ++p) {
    if (MatchesAt(p, FPattern)) return p;
  }
  return nullptr;
}
