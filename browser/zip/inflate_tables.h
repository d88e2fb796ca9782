// Huffman decoding tables of the Deflate decoder (RFC 1951). A literal/length code of up to 11
// bits (a distance code of up to 9) is resolved by one lookup in a primary table indexed by the
// next 11 (9) input bits; a longer one by a second lookup in a secondary table indexed by the
// following 4 (6) bits, up to the longest code of 15 bits. The code-length alphabet (codes of at
// most 7 bits) uses one 128-entry table.
//
// An entry is 32 bits: bits 0..7 the number of input bits the whole step takes (the code and,
// for a length or distance, its extra bits), bits 8..11 its kind, bits 12..15 the code's own
// length, bits 16..31 its value (a literal byte, a length or distance base, a code-length
// symbol, or the index of a secondary table). So one lookup and one shift consume a symbol, and
// the extra bits of a length or distance are the step's bits above the code. An entry of 0 is
// "no code": a bit pattern no code of the set produces.
#pragma once

#include <cstdint>

inline constexpr uint32_t kEntryLiteral = 0x100;   // literal byte, or code-length symbol
inline constexpr uint32_t kEntryBase = 0x200;      // length (257..285) or distance (0..29)
inline constexpr uint32_t kEntryEnd = 0x400;       // end of block (256)
inline constexpr uint32_t kEntrySubtable = 0x800;  // primary entry referring to a secondary table

inline constexpr int kLitLenPrimaryBits = 11;
inline constexpr int kLitLenSecondaryBits = 4;  // 11 + 4 = 15, the longest Deflate code
inline constexpr int kDistPrimaryBits = 9;
inline constexpr int kDistSecondaryBits = 6;
inline constexpr int kCodeLengthBits = 7;

inline constexpr int kMaxLitLenSymbols = 288;
inline constexpr int kMaxDistSymbols = 32;
inline constexpr int kCodeLengthSymbols = 19;

// Every secondary table serves at least one code longer than the primary bits, so there are
// never more secondary tables than symbols: 288 (290 kept) and 32.
inline constexpr int kLitLenPoolSize = 290;
inline constexpr int kDistPoolSize = 32;

// The bits of a step above its code: the extra bits of a length or distance. `bits` holds the
// step's input bits from its first one.
inline uint32_t EntryExtra(uint32_t entry, uint64_t bits) {
  return (uint32_t(bits) & ((1u << (entry & 0xFF)) - 1)) >> ((entry >> 12) & 15);
}

enum class TAlphabet { LitLen, Dist, CodeLength };

struct TInflateTables {
  uint32_t CodeLengthTable[1 << kCodeLengthBits];
  uint32_t LitLenPrimary[1 << kLitLenPrimaryBits];
  uint32_t LitLenPool[kLitLenPoolSize][1 << kLitLenSecondaryBits];
  uint32_t DistPrimary[1 << kDistPrimaryBits];
  uint32_t DistPool[kDistPoolSize][1 << kDistSecondaryBits];
  // HLIT literal/length lengths followed by HDIST distance lengths, as the block sends them.
  uint8_t Lengths[kMaxLitLenSymbols + kMaxDistSymbols];
  uint8_t CodeLengthLengths[kCodeLengthSymbols];
  // The fixed code (RFC 1951 3.2.6), built once and copied back for every fixed block.
  uint32_t FixedLitLenPrimary[1 << kLitLenPrimaryBits];
  uint32_t FixedDistPrimary[1 << kDistPrimaryBits];
};

// Builds the working tables of one alphabet from count code lengths (each 0..15). False for a
// code set no valid stream sends: over-subscribed, or incomplete other than a single one-bit
// code. The distance alphabet with at most one used code (or a single symbol) fills every
// primary entry with that one symbol, as RFC 1951 allows for a single distance code.
bool BuildHuffmanTable(TInflateTables& tables, TAlphabet alphabet, const uint8_t* lengths,
                       int count);

// Builds the fixed tables into the working tables and saves their copies.
void BuildFixedTables(TInflateTables& tables);
void RestoreFixedTables(TInflateTables& tables);
