#include "base/substring_finder.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// How often a byte comes in texts (lower case, Polish letters without their marks): letters by
// their share of Polish text, higher is commoner; digits, punctuation and the other bytes count
// as rare.
int Commonness(unsigned char byte) {
  static constexpr char kByShare[] = " aioeznrwcstykdpmujlbgh.,fq";
  const char* at = std::strchr(kByShare, byte);
  if (byte == 0 || !at) return 0;
  return static_cast<int>(sizeof kByShare - static_cast<std::size_t>(at - kByShare));
}

}  // namespace

TSubstringFinder::TSubstringFinder(std::string_view needle) : FNeedle(needle) {
  // The rarest byte, then the rarest other byte at another place.
  for (std::size_t i = 1; i < FNeedle.size(); ++i) {
    if (Commonness(static_cast<unsigned char>(FNeedle[i])) <
        Commonness(static_cast<unsigned char>(FNeedle[FFirst]))) {
      FFirst = i;
    }
  }
  FSecond = FFirst;
  for (std::size_t i = 0; i < FNeedle.size(); ++i) {
    if (i == FFirst || FNeedle[i] == FNeedle[FFirst]) continue;
    if (FSecond == FFirst || Commonness(static_cast<unsigned char>(FNeedle[i])) <
                                 Commonness(static_cast<unsigned char>(FNeedle[FSecond]))) {
      FSecond = i;
    }
  }
  if (FSecond == FFirst && FNeedle.size() > 1) FSecond = FFirst == 0 ? FNeedle.size() - 1 : 0;
}

std::size_t TSubstringFinder::Find(std::string_view text, std::size_t from) const {
  const std::size_t n = FNeedle.size();
  if (from > text.size()) return std::string_view::npos;
  if (n == 0) return from;
  if (n > text.size() - from) return std::string_view::npos;
  const char* const data = text.data();
  // The last place where the needle can begin.
  const std::size_t last = text.size() - n;
  std::size_t at = from;
#if defined(__SSE2__)
  const __m128i first = _mm_set1_epi8(FNeedle[FFirst]);
  const __m128i second = _mm_set1_epi8(FNeedle[FSecond]);
  while (last - at >= 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + FFirst));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + FSecond));
    unsigned mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, second))));
    while (mask != 0) {
      const std::size_t candidate = at + static_cast<std::size_t>(__builtin_ctz(mask));
      if (std::memcmp(data + candidate, FNeedle.data(), n) == 0) return candidate;
      mask &= mask - 1;
    }
    at += 16;
  }
#endif
  const void* found = memmem(data + at, text.size() - at, FNeedle.data(), n);
  return found ? static_cast<std::size_t>(static_cast<const char*>(found) - data)
               : std::string_view::npos;
}
