// The byte scan under the archive search: finds a pattern in a buffer of code page 1250 text,
// either exactly or with a..z and A..Z taken as equal (the folding of UpperAscii; no other byte
// folds). The text may be scrambled with a one-byte XOR key (the archive index as it lies in its
// file): the pattern is then scrambled alike, and the folding still holds, since the key changes
// the same bits of both sides. It tests many positions at once with the widest vector instructions the processor has
// and compares the whole pattern only where its two rarest bytes agree.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

// The instructions a scan may use. Every level finds the same places; tests run them all.
enum class TScanLevel { Plain, Sse2, Avx2 };

// The widest level this processor runs.
TScanLevel BestScanLevel();

class TPatternScan {
 public:
  // A non-empty pattern, sought in text whose bytes are XOR-scrambled with key (0: plain text).
  TPatternScan(std::string_view pattern, bool caseSensitive, TScanLevel level = BestScanLevel(),
               unsigned char key = 0);

  std::size_t Size() const { return FPattern.size(); }

  // The first position in [from, end) at which the whole pattern lies inside [from, end), or
  // nullptr when there is none.
  const char* Find(const char* from, const char* end) const;

  // One pattern byte as a test on a text byte t: t | Mask == Value. Without case sensitivity a
  // letter has Mask 0x20, which maps exactly 'A' and 'a' (and so on) to the same value; every
  // other byte, and every byte of a case-sensitive pattern, has Mask 0 and must be equal. For
  // scrambled text, t = c ^ key for the plain byte c, and c | 0x20 == v exactly when
  // t | 0x20 == (v ^ key) | 0x20: the test keeps its Mask and takes the scrambled Value.
  struct TPatternByte {
    unsigned char Mask;
    unsigned char Value;
  };

 private:
  std::vector<TPatternByte> FPattern;
  TScanLevel FLevel;
  // The positions in the pattern of its two rarest bytes, tested first (equal for one byte).
  std::size_t FRare1 = 0;
  std::size_t FRare2 = 0;
};
