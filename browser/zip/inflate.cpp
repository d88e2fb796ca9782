// TSUNZIP: the Deflate decoder (RFC 1951). It reads the shared input buffer InBuf at
// InPos/BitPos, writes into the output window OutWin at OutPos and flushes through
// FlushOutput. Everything it reads is untrusted: every table lookup, length and distance is
// checked before use, and a stream the decoder cannot follow ends the entry's decoding (its
// CRC then fails) without stopping the run. Only a block of type 3 stops the run, and not even
// that in an encrypted entry, where it is what a wrong password decrypts to.
#include <cstring>

#include "browser/zip/tsunzip.h"
#include "browser/zip/zip_format.h"

namespace {

constexpr uint8_t kCodeLengthOrder[kCodeLengthSymbols] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                          11, 4,  12, 3, 13, 2, 14, 1, 15};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Bit reader for block headers. The next bits are the low bits of the 32-bit little-endian word
// at InPos, shifted right by BitPos (0..7): at least 25 valid bits, enough for one code-length
// code with its extra bits. InPos < InLimit holds on entry to every decoder routine, so the
// word lies inside the valid bytes; ConsumeBits keeps it so by refilling.
// ---------------------------------------------------------------------------------------------

uint32_t TZipUnit::PeekBits() const { return ReadLe32(InBuf + InPos) >> BitPos; }

bool TZipUnit::ConsumeBits(int count) {
  BitPos += count;
  InPos += BitPos >> 3;
  BitPos &= 7;
  return InPos < InLimit || RefillInput();
}

void TZipUnit::AlignToByte() {
  if (BitPos > 0) {
    ++InPos;
    BitPos = 0;
  }
}

// ---------------------------------------------------------------------------------------------
// Block loop. The declared uncompressed size ends the stream as well as BFINAL: a block that
// completes the size ends decoding, and a final block that ends short leaves its unflushed tail
// unwritten, so the entry fails its CRC. Output that runs past the size is cut there by
// FlushOutput, which ends the decoding with the entry failed.
// ---------------------------------------------------------------------------------------------

void TZipUnit::Inflate() {
  bool finalBlock = false;
  while (TotalOut < FEntrySize && !finalBlock) {
    if (InLen - InPos < kBlockMargin && !RefillInput()) return;
    const uint32_t header = PeekBits();
    finalBlock = (header & 1) != 0;
    const int type = (header >> 1) & 3;
    if (!ConsumeBits(3)) return;
    bool ok = false;
    switch (type) {
      case 0:
        ok = InflateStored();
        break;
      case 1:
        SyncHistory();
        RestoreFixedTables(FTables);
        ok = InflateCodes();
        break;
      case 2: {
        SyncHistory();
        int hlit = 0;
        int hdist = 0;
        ok = ReadDynamicHeader(hlit, hdist) && ReadCodeLengths(hlit + hdist) &&
             BuildHuffmanTable(FTables, TAlphabet::LitLen, FTables.Lengths, hlit) &&
             BuildHuffmanTable(FTables, TAlphabet::Dist, FTables.Lengths + hlit, hdist) &&
             InflateCodes();
        break;
      }
      default:
        // In an encrypted entry this is the noise of a wrong password that passed the one-byte
        // check: damaged data of that entry alone, which then fails its CRC.
        if (!FEntryEncrypted) SetError(1, "The structure of ZIP file is damaged!");
        return;
    }
    if (!ok || ZipError != 0) return;
    if (type != 0 && TotalOut + (OutPos - FlushStart) >= FEntrySize && !FlushOutput()) return;
  }
}

// ---------------------------------------------------------------------------------------------
// Dynamic block header: HLIT, HDIST, HCLEN, the code-length code, then the HLIT + HDIST code
// lengths into FTables.Lengths.
// ---------------------------------------------------------------------------------------------

bool TZipUnit::ReadDynamicHeader(int& hlit, int& hdist) {
  const uint32_t bits = PeekBits();
  hlit = int(bits & 31) + 257;
  hdist = int((bits >> 5) & 31) + 1;
  const int hclen = int((bits >> 10) & 15) + 4;
  if (!ConsumeBits(14)) return false;
  std::memset(FTables.CodeLengthLengths, 0, sizeof(FTables.CodeLengthLengths));
  for (int i = 0; i < hclen; ++i) {
    FTables.CodeLengthLengths[kCodeLengthOrder[i]] = uint8_t(PeekBits() & 7);
    if (!ConsumeBits(3)) return false;
  }
  return BuildHuffmanTable(FTables, TAlphabet::CodeLength, FTables.CodeLengthLengths,
                           kCodeLengthSymbols);
}

bool TZipUnit::ReadCodeLengths(int total) {
  uint8_t* const lengths = FTables.Lengths;
  int i = 0;
  while (i < total) {
    const uint32_t e = FTables.CodeLengthTable[PeekBits() & ((1u << kCodeLengthBits) - 1)];
    if (e == 0) return false;  // no code: damaged
    if (!ConsumeBits(int(e & 0xFF))) return false;
    const uint32_t symbol = e >> 16;
    if (symbol < 16) {
      lengths[i++] = uint8_t(symbol);
      continue;
    }
    const uint32_t bits = PeekBits();
    uint8_t value = 0;
    int repeat = 0;
    int extra = 0;
    if (symbol == 16) {
      if (i == 0) return false;  // nothing to repeat
      value = lengths[i - 1];
      repeat = 3 + int(bits & 3);
      extra = 2;
    } else if (symbol == 17) {
      repeat = 3 + int(bits & 7);
      extra = 3;
    } else {
      repeat = 11 + int(bits & 127);
      extra = 7;
    }
    if (!ConsumeBits(extra)) return false;
    if (i + repeat > total) return false;  // runs past HLIT + HDIST
    std::memset(lengths + i, value, size_t(repeat));
    i += repeat;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// InflateCodes: the symbols of one Huffman block.
//
// The input sits in a 64-bit bit buffer: bitBuf holds bitsLeft valid bits, `in` points at the
// first byte not yet loaded, and the consumed position is (in - InBuf) * 8 - bitsLeft. A refill
// loads the 8 bytes at `in` unaligned and without a branch, and leaves bitsLeft >= 56: enough for
// three literals (3 * 15 bits) or one match (15 + 5 length bits, 15 + 13 distance bits).
//
// On entry: InPos < InLimit, BitPos 0..7, OutPos < kOutWinSize + 258. The outer loop flushes a
// full window and, once the consumed position has reached InLimit, reads InBuf anew through
// RefillInput: the only point where progress and break are honoured. The inner loop goes on from
// step to step while the window has room for the last match, so every step starts below
// kOutWinSize and writes at most two literals and a match of 258 with up to 15 bytes of
// overshoot: the 512 spare bytes of OutWin take that. A refill is made with `in` below InLimit,
// where 16 valid bytes follow it, or (the outer loop's, near InLimit) with the consumed position
// below InLimit and `in` at most 8 bytes past it: either way the load stays inside InLen.
// On exit (end of block, damaged data, or an error): InPos/BitPos at the consumed position,
// OutPos behind the last byte decoded.
// ---------------------------------------------------------------------------------------------

namespace {

inline void CopyWord(uint8_t* dst, const uint8_t* src) {
  uint64_t v;
  std::memcpy(&v, src, 8);
  std::memcpy(dst, &v, 8);
}

// Copies a match of length >= 3 from dist bytes back; may write up to 15 bytes past its end.
// A source that overlaps the destination repeats its first dist bytes, as Deflate means it.
inline void CopyMatch(uint8_t* dst, uint32_t dist, uint32_t length) {
  const uint8_t* src = dst - dist;
  uint8_t* const end = dst + length;
  if (dist >= 16) {
    do {
      std::memcpy(dst, src, 16);
      dst += 16;
      src += 16;
    } while (dst < end);
  } else if (dist >= 8) {
    // Each word is read after the one before it was written: a source 8..15 bytes back sees it.
    do {
      CopyWord(dst, src);
      CopyWord(dst + 8, src + 8);
      dst += 16;
      src += 16;
    } while (dst < end);
  } else if (dist == 1) {
    const uint64_t v = uint64_t(*src) * 0x0101010101010101ull;
    do {
      std::memcpy(dst, &v, 8);
      std::memcpy(dst + 8, &v, 8);
      dst += 16;
    } while (dst < end);
  } else {
    // dist 2..7: each word is read from dist bytes before where it is written, so its first dist
    // bytes are final; the step advances by those.
    do {
      CopyWord(dst, src);
      dst += dist;
      src += dist;
    } while (dst < end);
  }
}

}  // namespace

bool TZipUnit::InflateCodes() {
  constexpr uint32_t kLitMask = (1u << kLitLenPrimaryBits) - 1;
  constexpr uint32_t kDistMask = (1u << kDistPrimaryBits) - 1;
  const uint32_t* const litPrimary = FTables.LitLenPrimary;
  const uint32_t(*const litPool)[1 << kLitLenSecondaryBits] = FTables.LitLenPool;
  const uint32_t* const distPrimary = FTables.DistPrimary;
  const uint32_t(*const distPool)[1 << kDistSecondaryBits] = FTables.DistPool;
  uint8_t* const win = OutWin;

  const uint8_t* in = nullptr;
  const uint8_t* inEnd = nullptr;
  uint64_t bitBuf = 0;
  uint32_t bitsLeft = 0;
  uint32_t outPos = uint32_t(OutPos);

  auto loadInput = [&] {
    in = InBuf + InPos;
    inEnd = InBuf + InLimit;
    bitBuf = ReadLe64(in);
    in += 7;
    bitBuf >>= BitPos;
    bitsLeft = 56 - uint32_t(BitPos);
  };
  auto saveState = [&] {
    const size_t consumed = size_t(in - InBuf) * 8 - bitsLeft;
    InPos = int32_t(consumed >> 3);
    BitPos = int32_t(consumed & 7);
    OutPos = int32_t(outPos);
  };
  auto refill = [&] {
    bitBuf |= ReadLe64(in) << bitsLeft;
    in += (63 - bitsLeft) >> 3;
    bitsLeft |= 56;
  };
  auto consume = [&](uint32_t entry) {
    bitBuf >>= (entry & 0xFF);
    bitsLeft -= (entry & 0xFF);
  };
  auto litEntry = [&] {
    const uint32_t e = litPrimary[bitBuf & kLitMask];
    if (!(e & kEntrySubtable)) return e;
    return litPool[e >> 16][(bitBuf >> kLitLenPrimaryBits) & ((1u << kLitLenSecondaryBits) - 1)];
  };

  loadInput();
  for (;;) {
    if (outPos >= uint32_t(kOutWinSize)) {
      OutPos = int32_t(outPos);
      if (!FlushOutput()) {
        saveState();
        return false;
      }
      outPos = uint32_t(OutPos);
    }
    if (in >= inEnd) {
      const size_t consumed = size_t(in - InBuf) * 8 - bitsLeft;
      if ((consumed >> 3) >= size_t(InLimit)) {
        saveState();
        if (!RefillInput()) return false;
        loadInput();
      }
    }
    refill();
    uint32_t e = litEntry();
    // Steps follow one another here while the window and the input have room; the next entry is
    // looked up before a match is copied, so its load overlaps the copy.
    for (;;) {
      if (e & kEntryLiteral) {
        consume(e);
        win[outPos++] = uint8_t(e >> 16);
        e = litEntry();
        if (e & kEntryLiteral) {
          consume(e);
          win[outPos++] = uint8_t(e >> 16);
          e = litEntry();
          if (e & kEntryLiteral) {
            consume(e);
            win[outPos++] = uint8_t(e >> 16);
            break;
          }
        }
        // A length's bits may not all be loaded: near InLimit the outer loop decodes it.
        if (in >= inEnd) break;
        refill();
      }
      uint64_t bits = bitBuf;
      consume(e);
      if (!(e & kEntryBase)) {
        saveState();
        return (e & kEntryEnd) != 0;  // end of block, or no code: damaged
      }
      const uint32_t length = (e >> 16) + EntryExtra(e, bits);

      uint32_t d = distPrimary[bitBuf & kDistMask];
      if (d & kEntrySubtable) {
        d = distPool[d >> 16][(bitBuf >> kDistPrimaryBits) & ((1u << kDistSecondaryBits) - 1)];
      }
      if (!(d & kEntryBase)) {
        saveState();
        return false;  // no code, or distance symbol 30/31
      }
      bits = bitBuf;
      consume(d);
      const uint32_t dist = (d >> 16) + EntryExtra(d, bits);

      // Until the first slide OutPos counts this entry's bytes; afterwards at least 32768 bytes
      // of this entry lie behind it. So dist > outPos exactly when the match reaches before the
      // entry's first byte (another entry's leftovers in the window are never copied).
      if (dist > outPos) {
        saveState();
        return false;
      }
      if (in >= inEnd || outPos + length >= uint32_t(kOutWinSize)) {
        CopyMatch(win + outPos, dist, length);
        outPos += length;
        break;
      }
      refill();
      e = litEntry();
      CopyMatch(win + outPos, dist, length);
      outPos += length;
    }
  }
}
