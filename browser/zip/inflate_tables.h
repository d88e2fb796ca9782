// Huffman decoding tables of the Deflate decoder (RFC 1951). A code of up to 9 bits is resolved
// by one lookup in a 512-entry primary table indexed by the next 9 input bits; a code of 10 to
// 15 bits by a second lookup in a 64-entry secondary table indexed by input bits 9..14. The
// code-length alphabet (codes of at most 7 bits) uses one 128-entry table.
//
// An entry is 32 bits: bits 0..7 the number of input bits the code occupies, bits 8..11 its
// kind, bits 12..15 the extra-bit count of a length or distance, bits 16..31 its value (a
// literal byte, a length or distance base, a code-length symbol, or the index of a secondary
// table). An entry of 0 is "no code": a bit pattern no code of the set produces.
#pragma once

#include <cstdint>

inline constexpr uint32_t kEntryLiteral = 0x100;   // literal byte, or code-length symbol
inline constexpr uint32_t kEntryBase = 0x200;      // length (257..285) or distance (0..29)
inline constexpr uint32_t kEntryEnd = 0x400;       // end of block (256)
inline constexpr uint32_t kEntrySubtable = 0x800;  // primary entry referring to a secondary table

inline constexpr int kPrimaryBits = 9;
inline constexpr int kSecondaryBits = 6;  // 9 + 6 = 15, the longest Deflate code
inline constexpr int kCodeLengthBits = 7;

inline constexpr int kMaxLitLenSymbols = 288;
inline constexpr int kMaxDistSymbols = 32;
inline constexpr int kCodeLengthSymbols = 19;

// Every secondary table serves at least one code longer than 9 bits, so there are never more
// secondary tables than symbols: 288 (290 kept) and 32.
inline constexpr int kLitLenPoolSize = 290;
inline constexpr int kDistPoolSize = 32;

enum class TAlphabet { LitLen, Dist, CodeLength };

struct TInflateTables {
  uint32_t CodeLengthTable[1 << kCodeLengthBits];
  uint32_t LitLenPrimary[1 << kPrimaryBits];
  uint32_t LitLenPool[kLitLenPoolSize][1 << kSecondaryBits];
  uint32_t DistPrimary[1 << kPrimaryBits];
  uint32_t DistPool[kDistPoolSize][1 << kSecondaryBits];
  // HLIT literal/length lengths followed by HDIST distance lengths, as the block sends them.
  uint8_t Lengths[kMaxLitLenSymbols + kMaxDistSymbols];
  uint8_t CodeLengthLengths[kCodeLengthSymbols];
  // The fixed code (RFC 1951 3.2.6), built once and copied back for every fixed block.
  uint32_t FixedLitLenPrimary[1 << kPrimaryBits];
  uint32_t FixedDistPrimary[1 << kPrimaryBits];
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
