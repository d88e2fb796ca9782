// The Deflate decoder against zlib's compressor at the edges of its fast loop: every level and
// strategy over sizes around a machine word, the longest match, the history and the 256 KiB of
// the output window and the input buffer; overlapping matches at the window's end; a stream
// that ends exactly where the input buffer does; truncated and corrupted streams.
#include <zlib.h>

#include <random>

#include "tests/zip/inflate_fixture.h"

namespace {

constexpr size_t kWindow = 262144;  // the output window and the input buffer

// Runs of one byte, copies from 1 to 40000 bytes back, words and random bytes: every kind of
// match and literal run a compressor makes.
TBytes MixedData(size_t size, uint32_t seed) {
  std::mt19937 rng(seed);
  TBytes out;
  out.reserve(size);
  static const char* const kWords[] = {"vexa ", "plyta ", "program ", "\r\n", "0x0000, "};
  while (out.size() < size) {
    const uint32_t kind = rng() % 4;
    const size_t run = 1 + rng() % 300;
    for (size_t i = 0; i < run && out.size() < size; ++i) {
      if (kind == 0) {
        out.push_back(uint8_t(rng()));
      } else if (kind == 1 && !out.empty()) {
        const size_t back = 1 + rng() % std::min<size_t>(out.size(), 1 + rng() % 40000);
        const size_t from = out.size() - back;
        for (size_t k = 0; k < run && out.size() < size; ++k) out.push_back(out[from + k]);
        break;
      } else if (kind == 2) {
        out.push_back(uint8_t('a' + run % 3));
      } else {
        for (const char* w = kWords[rng() % 5]; *w && out.size() < size; ++w) {
          out.push_back(uint8_t(*w));
        }
      }
    }
  }
  return out;
}

class InflateRoundTrip : public InflateTest {
 protected:
  // Every entry decodes to its data, byte for byte.
  void ExpectEntriesDecode(const std::vector<TTestEntry>& entries,
                           const std::vector<TBytes>& plains) {
    ASSERT_EQ(Extract(entries), 0) << Zip->ZipErrorMsg;
    for (size_t i = 0; i < entries.size(); ++i) {
      SCOPED_TRACE(entries[i].Name);
      EXPECT_EQ(Zip->ZipItems[i].Status, "Ok.");
      const auto got = ReadFile(Dest + "/" + entries[i].Name);
      ASSERT_TRUE(got);
      EXPECT_TRUE(*got == plains[i]);
    }
  }
  // A damaged stream ends its entry as bad, or the run with a read error when the stream runs
  // on to the archive's end; what decodes as "Ok." must be the data itself.
  void ExpectRefusedOrExact(const TBytes& stream, const TBytes& plain) {
    const int error = Extract({DeflateEntry("e", stream, plain)});
    const std::string& status = Zip->ZipItems[0].Status;
    if (status == "Ok.") {
      EXPECT_EQ(error, 0);
      const auto got = ReadFile(Dest + "/e");
      ASSERT_TRUE(got);
      EXPECT_TRUE(*got == plain);
      return;
    }
    EXPECT_EQ(status, "BAD CRC!");
    EXPECT_TRUE(error == 0 || error == 1 || error == 3) << error << " " << Zip->ZipErrorMsg;
    EXPECT_FALSE(Exists(Dest + "/e"));
  }
};

TEST_F(InflateRoundTrip, EveryLevelAndStrategyAcrossTheLoopMargins) {
  const size_t sizes[] = {0,     1,     7,     8,     9,      15,         16,     17,
                          257,   258,   259,   32767, 32768,  32769,      kWindow - 1,
                          kWindow, kWindow + 1};
  const struct {
    int Level;
    int Strategy;
    bool Large;  // also an entry of a few MiB
  } cases[] = {
      {0, Z_DEFAULT_STRATEGY, true}, {1, Z_DEFAULT_STRATEGY, false},
      {6, Z_DEFAULT_STRATEGY, true}, {9, Z_DEFAULT_STRATEGY, false},
      {1, Z_FILTERED, false},        {6, Z_FILTERED, false},
      {9, Z_FILTERED, true},         {1, Z_HUFFMAN_ONLY, false},
      {9, Z_HUFFMAN_ONLY, true},     {1, Z_RLE, true},
      {9, Z_RLE, false},             {1, Z_FIXED, false},
      {6, Z_FIXED, true},            {9, Z_FIXED, false},
  };
  uint32_t seed = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.Level) + ", strategy " + std::to_string(c.Strategy));
    std::vector<TTestEntry> entries;
    std::vector<TBytes> plains;
    auto add = [&](size_t size) {
      plains.push_back(MixedData(size, seed++));
      const TBytes stream = ZlibDeflate(plains.back(), c.Level, c.Strategy);
      entries.push_back(DeflateEntry("e" + std::to_string(size), stream, plains.back()));
    };
    for (size_t size : sizes) add(size);
    if (c.Large) add(3u << 20);
    ExpectEntriesDecode(entries, plains);
  }
}

// Every distance up to 16 with lengths around a word and the longest match, as the matches
// cross the window's end at every alignment.
TEST_F(InflateRoundTrip, ShortDistancesAcrossTheWindowEnd) {
  const int lengths[] = {3, 4, 7, 8, 9, 15, 16, 17, 31, 32, 33, 100, 257, 258};
  for (size_t shift = 0; shift < 8; ++shift) {
    SCOPED_TRACE(shift);
    TBitWriter w;
    TStreamBuilder s(w);
    s.FixedBlock(true);
    s.Literals(MixedData(kWindow - 2000 - shift, uint32_t(shift)));
    for (int dist = 1; dist <= 16; ++dist) {
      for (int length : lengths) {
        s.Match(length, dist);
        s.Literal(uint8_t(dist * 17 + length));
      }
    }
    s.End();
    ExpectDecodes(w.Bytes(), s.Plain);
  }
}

// The stream's last byte lands at every place around the end of the first 256 KiB that the
// unit reads, where the bit buffer's loads stop and the input is read anew.
TEST_F(InflateRoundTrip, StreamEndingAtTheInputBufferEnd) {
  std::mt19937 rng(3);
  TBytes plain(400000);
  for (auto& b : plain) b = uint8_t('a' + rng() % 16);
  const TBytes stream = ZlibDeflate(plain, 6);
  const size_t header = 30 + 1;  // local header and a one-byte name
  ASSERT_LT(stream.size() + header, kWindow - 40);
  for (size_t end = kWindow - 40; end <= kWindow + 40; ++end) {
    SCOPED_TRACE(end);
    TTestEntry entry = DeflateEntry("e", stream, plain);
    entry.LocalExtra.assign(end - header - stream.size(), 'x');
    ASSERT_LE(entry.LocalExtra.size(), 65535u);
    ExpectEntriesDecode({entry}, {plain});
  }
}

TEST_F(InflateRoundTrip, TruncatedAndCorruptedStreams) {
  const TBytes plain = MixedData(60000, 9);
  for (int strategy : {Z_DEFAULT_STRATEGY, Z_FIXED, Z_HUFFMAN_ONLY}) {
    SCOPED_TRACE(strategy);
    const TBytes stream = ZlibDeflate(plain, 6, strategy);
    for (size_t keep : {size_t(0), size_t(1), size_t(2), size_t(9), stream.size() / 2,
                        stream.size() - 2, stream.size() - 1}) {
      SCOPED_TRACE(keep);
      ExpectRefusedOrExact(TBytes(stream.begin(), stream.begin() + long(keep)), plain);
    }
    std::mt19937 rng(uint32_t(strategy) + 11);
    for (int i = 0; i < 60; ++i) {
      TBytes bad = stream;
      const size_t at = i < 20 ? size_t(i) : rng() % bad.size();
      bad[at] ^= uint8_t(1 + rng() % 255);
      SCOPED_TRACE(at);
      ExpectRefusedOrExact(bad, plain);
    }
  }
}

}  // namespace
