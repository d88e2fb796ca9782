// Table building for the Deflate decoder: canonical codes (RFC 1951 3.2.2), bit-reversed so the
// first transmitted bit indexes bit 0, entered into the primary and secondary tables.
#include "browser/zip/inflate_tables.h"

#include <cstring>

namespace {

constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistBase[30] = {1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                                    33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                                    1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// The entry of a symbol without its code length (the low byte holds the extra-bit count of a
// length or distance); 0 for symbols that no valid stream uses
// (literal/length 286 and 287, distance 30 and 31), so their codes decode as damaged data.
uint32_t SymbolEntry(TAlphabet alphabet, int symbol) {
  switch (alphabet) {
    case TAlphabet::CodeLength:
      return kEntryLiteral | (uint32_t(symbol) << 16);
    case TAlphabet::LitLen:
      if (symbol < 256) return kEntryLiteral | (uint32_t(symbol) << 16);
      if (symbol == 256) return kEntryEnd;
      if (symbol <= 285) {
        return kEntryBase | uint32_t(kLengthExtra[symbol - 257]) |
               (uint32_t(kLengthBase[symbol - 257]) << 16);
      }
      return 0;
    case TAlphabet::Dist:
      if (symbol < 30) {
        return kEntryBase | uint32_t(kDistExtra[symbol]) | (uint32_t(kDistBase[symbol]) << 16);
      }
      return 0;
  }
  return 0;
}

// The entry with its code of the given length: the step takes the code's bits too.
uint32_t WithCodeLength(uint32_t entry, int length) {
  return entry == 0 ? 0 : entry + uint32_t(length) + (uint32_t(length) << 12);
}

struct TReversedBytes {
  uint8_t Of[256];
};

constexpr TReversedBytes MakeReversedBytes() {
  TReversedBytes t{};
  for (int b = 0; b < 256; ++b) {
    int r = 0;
    for (int i = 0; i < 8; ++i) r |= ((b >> i) & 1) << (7 - i);
    t.Of[b] = uint8_t(r);
  }
  return t;
}

constexpr TReversedBytes kReversedBytes = MakeReversedBytes();

// The low `length` bits of code (a code of at most 15 bits) in reverse order.
uint32_t ReverseBits(uint32_t code, int length) {
  const uint32_t r =
      (uint32_t(kReversedBytes.Of[code & 0xFF]) << 8) | kReversedBytes.Of[(code >> 8) & 0xFF];
  return r >> (16 - length);
}

}  // namespace

bool BuildHuffmanTable(TInflateTables& t, TAlphabet alphabet, const uint8_t* lengths, int count) {
  uint32_t* primary = t.CodeLengthTable;
  uint32_t* pool = nullptr;  // poolSize secondary tables of 1 << secondaryBits entries
  int poolSize = 0;
  int primaryBits = kCodeLengthBits;
  int secondaryBits = 0;
  if (alphabet == TAlphabet::LitLen) {
    primary = t.LitLenPrimary;
    pool = &t.LitLenPool[0][0];
    poolSize = kLitLenPoolSize;
    primaryBits = kLitLenPrimaryBits;
    secondaryBits = kLitLenSecondaryBits;
  } else if (alphabet == TAlphabet::Dist) {
    primary = t.DistPrimary;
    pool = &t.DistPool[0][0];
    poolSize = kDistPoolSize;
    primaryBits = kDistPrimaryBits;
    secondaryBits = kDistSecondaryBits;
  }
  const uint32_t secondarySize = 1u << secondaryBits;
  const int primarySize = 1 << primaryBits;

  int lengthCount[16] = {};
  for (int s = 0; s < count; ++s) ++lengthCount[lengths[s]];
  const int used = count - lengthCount[0];

  if (alphabet == TAlphabet::Dist && (count == 1 || used <= 1)) {
    // The one symbol last in (length, symbol) order: the used one, else the highest.
    int symbol = count - 1;
    for (int s = 0; s < count; ++s) {
      if (lengths[s] != 0) symbol = s;
    }
    const uint32_t entry = SymbolEntry(alphabet, symbol);
    const uint32_t filled = WithCodeLength(entry, lengths[symbol]);
    for (int i = 0; i < primarySize; ++i) primary[i] = filled;
    return true;
  }

  // Kraft sum: over-subscribed sets are refused; incomplete ones only allowed as one 1-bit code.
  int left = 1;
  for (int len = 1; len <= 15; ++len) {
    left = left * 2 - lengthCount[len];
    if (left < 0) return false;
  }
  if (left > 0 && used > 0 && !(used == 1 && lengthCount[1] == 1)) return false;

  std::memset(primary, 0, sizeof(uint32_t) * primarySize);
  // First code of each length (RFC 1951 3.2.2 step 2); length 0 takes no code.
  uint32_t nextCode[16] = {};
  uint32_t code = 0;
  for (int len = 1; len <= 15; ++len) {
    code = (code + (len > 1 ? lengthCount[len - 1] : 0)) << 1;
    nextCode[len] = code;
  }

  int poolUsed = 0;
  for (int s = 0; s < count; ++s) {
    const int len = lengths[s];
    if (len == 0) continue;
    const uint32_t reversed = ReverseBits(nextCode[len]++, len);
    const uint32_t entry = SymbolEntry(alphabet, s);
    const uint32_t value = WithCodeLength(entry, len);
    if (len <= primaryBits) {
      for (uint32_t i = reversed; i < uint32_t(primarySize); i += 1u << len) primary[i] = value;
      continue;
    }
    uint32_t& slot = primary[reversed & (primarySize - 1)];
    if ((slot & kEntrySubtable) == 0) {
      if (poolUsed == poolSize) return false;  // cannot happen for a set that passed the sum
      std::memset(pool + size_t(poolUsed) * secondarySize, 0, sizeof(uint32_t) * secondarySize);
      slot = kEntrySubtable | (uint32_t(poolUsed) << 16);
      ++poolUsed;
    }
    uint32_t* secondary = pool + size_t(slot >> 16) * secondarySize;
    const uint32_t step = 1u << (len - primaryBits);
    for (uint32_t i = reversed >> primaryBits; i < secondarySize; i += step) {
      secondary[i] = value;
    }
  }
  return true;
}

void BuildFixedTables(TInflateTables& t) {
  uint8_t lengths[kMaxLitLenSymbols];
  for (int s = 0; s < kMaxLitLenSymbols; ++s) {
    lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
  }
  BuildHuffmanTable(t, TAlphabet::LitLen, lengths, kMaxLitLenSymbols);
  uint8_t distLengths[kMaxDistSymbols];
  std::memset(distLengths, 5, sizeof(distLengths));
  BuildHuffmanTable(t, TAlphabet::Dist, distLengths, kMaxDistSymbols);
  std::memcpy(t.FixedLitLenPrimary, t.LitLenPrimary, sizeof(t.LitLenPrimary));
  std::memcpy(t.FixedDistPrimary, t.DistPrimary, sizeof(t.DistPrimary));
}

void RestoreFixedTables(TInflateTables& t) {
  std::memcpy(t.LitLenPrimary, t.FixedLitLenPrimary, sizeof(t.LitLenPrimary));
  std::memcpy(t.DistPrimary, t.FixedDistPrimary, sizeof(t.DistPrimary));
}
