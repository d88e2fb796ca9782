// The Deflate decoder on hand-built streams (TBitWriter, THuffmanBlock), each wrapped in a ZIP
// entry and extracted; valid streams are cross-checked against zlib, damaged ones must be
// refused by zlib too.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <random>

#include "tests/zip/inflate_fixture.h"

namespace {

TBytes RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  TBytes b(n);
  for (auto& x : b) x = uint8_t(rng());
  return b;
}

TEST_F(InflateTest, ShortTextInOneFixedBlock) {
  TBitWriter w;
  TStreamBuilder s(w);
  s.FixedBlock(true);
  s.Literals(ToBytes("Hello, "));
  s.Match(12, 7);  // overlapping copy repeats what it has just written
  s.Literal('!');
  s.End();
  ExpectDecodes(w.Bytes(), s.Plain);
}

TEST_F(InflateTest, StoredBlocksEmptyAndAcrossRefillsAndFlushes) {
  TBitWriter w;
  TStreamBuilder s(w);
  s.StoredBlock(false, {});  // LEN 0: as if absent
  s.FixedBlock(false);
  s.Literals(ToBytes("odd bit position"));
  s.End();
  // Three blocks of 60000 bytes, through the window when they straddle a refill.
  s.StoredBlock(false, RandomBytes(60000, 1));
  s.StoredBlock(false, RandomBytes(60000, 2));
  s.StoredBlock(true, RandomBytes(60000, 3));
  ExpectDecodes(w.Bytes(), s.Plain);
}

// Stored blocks are written without the output window; a compressed block after them must still
// reach the last 32 KiB, whether they came from one stored block or many, long or short (the
// history then partly from the compressed block before them), more blocks than the decoder keeps
// track of at once, and blocks that straddle a refill of the input.
TEST_F(InflateTest, MatchesReachBackIntoStoredBlocksWrittenStraight) {
  const std::vector<std::vector<size_t>> storedRuns = {
      {40000},
      {40000, 50000},
      {40000, 20000},
      {65535, 32768, 100},
      {5000},
      {16000, 16000, 16000, 16000},
      std::vector<size_t>(40, 1000),
      std::vector<size_t>(9, 60000)};
  uint32_t seed = 10;
  for (const std::vector<size_t>& run : storedRuns) {
    TBitWriter w;
    TStreamBuilder s(w);
    s.FixedBlock(false);
    s.Literals(RandomBytes(40000, seed++));
    s.End();
    for (size_t size : run) s.StoredBlock(false, RandomBytes(size, seed++));
    s.FixedBlock(true);
    s.Match(258, 32768);
    s.Match(258, 1);
    s.Match(10, 20000);
    s.End();
    SCOPED_TRACE(run.size());
    ExpectDecodes(w.Bytes(), s.Plain);
  }
}

TEST_F(InflateTest, LongestMatchAtTheWindowEndAndFarthestDistanceAcrossTheSlide) {
  TBitWriter w;
  TStreamBuilder s(w);
  s.FixedBlock(true);
  s.Literals(RandomBytes(262144 - 100, 4));  // up to just before the window's end
  s.Match(258, 1000);  // starts below the end, ends past it: completed before the flush
  s.Match(258, 32768);  // right after the slide, reaching the full history back
  s.Literals(RandomBytes(40000, 5));
  s.Match(258, 32768);
  s.Match(3, 1);
  s.End();
  ExpectDecodes(w.Bytes(), s.Plain);
}

TEST_F(InflateTest, SingleDistanceCodeAndNoDistanceCodes) {
  std::vector<int> lit(286, 0);
  for (int sym : {int('a'), int('b'), int('c'), 256, 257, 258, 259, 260}) lit[size_t(sym)] = 3;
  {
    TBitWriter w;
    TStreamBuilder s(w);
    s.DynamicBlock(true, lit, {1});  // HDIST 1: one code of one bit
    s.Literals(ToBytes("abc"));
    s.Match(3, 1);
    s.Match(6, 1);
    s.End();
    ExpectDecodes(w.Bytes(), s.Plain);
  }
  {
    TBitWriter w;
    TStreamBuilder s(w);
    s.DynamicBlock(true, lit, {0, 1});  // one used code among two: distance 2
    s.Literals(ToBytes("ab"));
    s.Match(5, 2);
    s.End();
    ExpectDecodes(w.Bytes(), s.Plain);
  }
  {
    TBitWriter w;
    TStreamBuilder s(w);
    s.DynamicBlock(true, lit, {0});  // no distance codes: literals only
    s.Literals(ToBytes("cabbabc"));
    s.End();
    ExpectDecodes(w.Bytes(), s.Plain);
  }
}

TEST_F(InflateTest, CodesOfTenToFifteenBits) {
  // Lengths 1, 2, ..., 14, 15, 15: a complete code reaching into the secondary tables.
  std::vector<int> lit(257, 0);
  const int symbols[16] = {'e', 't', 'a', 'o', 'i', 'n', 's', 'h', 'r', 'd', 'l', 'u', 'c', 'm',
                           256, 'z'};
  for (int i = 0; i < 16; ++i) lit[size_t(symbols[i])] = i < 15 ? i + 1 : 15;
  TBitWriter w;
  TStreamBuilder s(w);
  s.DynamicBlock(false, lit, {0});
  for (int round = 0; round < 50; ++round) {
    for (int i = 0; i < 16; ++i) {
      if (symbols[i] != 256) s.Literal(uint8_t(symbols[i]));
    }
  }
  s.End();
  s.FixedBlock(true);
  s.Literals(ToBytes("tail"));
  s.End();
  ExpectDecodes(w.Bytes(), s.Plain);
}

TEST_F(InflateTest, DeclaredSizeEndsTheStream) {
  // Reached by a non-final block: what follows (a block of type 3) is never read.
  {
    TBitWriter w;
    TStreamBuilder s(w);
    s.FixedBlock(false);
    s.Literals(ToBytes("complete"));
    s.End();
    w.PutBits(1 | (3 << 1), 3);
    w.PutBits(0xFFFF, 16);
    EXPECT_EQ(Extract({DeflateEntry("a", w.Bytes(), s.Plain)}), 0);
    EXPECT_EQ(Zip->ZipItems[0].Status, "Ok.");
  }
  // Never reached: the final block's tail is not written and the CRC fails.
  {
    TBitWriter w;
    TStreamBuilder s(w);
    s.FixedBlock(true);
    s.Literals(ToBytes("short"));
    s.End();
    TTestEntry e = DeflateEntry("a", w.Bytes(), s.Plain);
    e.UncompressedSize = 100;
    EXPECT_EQ(Extract({e, StoredEntry("next", "n")}), 0);
    EXPECT_EQ(Zip->ZipItems[0].Status, "BAD CRC!");
    EXPECT_FALSE(Exists(Dest + "/a"));
    EXPECT_EQ(BytesDone(), 1);  // only the next entry's byte was written
    EXPECT_EQ(Zip->ZipItems[1].Status, "Ok.");
  }
  // Smaller than the stream: the block that crosses the size is written up to the size only.
  {
    TBitWriter w;
    TStreamBuilder s(w);
    s.FixedBlock(false);
    s.Literals(ToBytes("0123456789"));
    s.End();
    s.FixedBlock(true);
    s.Literals(ToBytes("never"));
    s.End();
    const TBytes first(s.Plain.begin(), s.Plain.begin() + 4);
    TTestEntry e = DeflateEntry("a", w.Bytes(), first);
    EXPECT_EQ(Extract({e}), 0);
    EXPECT_EQ(Zip->ZipItems[0].Status, "BAD CRC!");
    EXPECT_EQ(BytesDone(), 4);
  }
}

TEST_F(InflateTest, BlockTypeThreeStopsTheRun) {
  TBitWriter w;
  w.PutBits(1 | (3 << 1), 3);
  w.PutBits(0, 16);
  const TBytes plain = ToBytes("x");
  EXPECT_EQ(Extract({DeflateEntry("a", w.Bytes(), plain), StoredEntry("b", "b")}), 1);
  EXPECT_EQ(Zip->ZipErrorMsg, "The structure of ZIP file is damaged!");
  EXPECT_EQ(Zip->ZipItems[0].Status, "BAD CRC!");
  EXPECT_EQ(Zip->ZipItems[1].Status, "");
  EXPECT_FALSE(ZlibInflate(w.Bytes(), 1));
}

// A wrong password that passes the one-byte check decrypts the entry to noise. Whatever the
// noise starts with (a block of type 3, a stored block longer than what is left of the archive),
// it ends that entry with "BAD CRC!" and the run goes on.
TEST_F(InflateTest, NoiseFromAWrongPasswordEndsOnlyItsEntry) {
  const TBytes plain = ToBytes(std::string(3000, 'z') + "koniec");
  TTestEntry secret = DeflateEntry("tajny.txt", ZlibDeflate(plain, 9), plain);
  secret.UncompressedSize = 100000;  // lets a long stored block of noise run to the end
  secret = EncryptEntry(secret, "dobre");
  // The first plain byte that a password gives: nothing when the password fails the check.
  auto noiseStart = [&](const std::string& password) -> std::optional<uint8_t> {
    TTestCipher cipher(password);
    uint8_t last = 0;
    for (int i = 0; i < 12; ++i) last = cipher.Decrypt(secret.Data[size_t(i)]);
    if (last != uint8_t(secret.Crc >> 24)) return std::nullopt;
    return cipher.Decrypt(secret.Data[12]);
  };
  const struct {
    const char* Name;
    std::function<bool(uint8_t)> Starts;
  } cases[] = {
      {"block type 3", [](uint8_t b) { return ((b >> 1) & 3) == 3; }},
      {"stored block", [](uint8_t b) { return ((b >> 1) & 3) == 0; }},
  };
  for (const auto& c : cases) {
    std::string wrong;
    for (int i = 0; wrong.empty() && i < 1000000; ++i) {
      const std::string candidate = "zle" + std::to_string(i);
      const auto first = noiseStart(candidate);
      if (first && c.Starts(*first)) wrong = candidate;
    }
    ASSERT_FALSE(wrong.empty()) << c.Name;
    WriteFile(Archive, BuildZip({secret, StoredEntry("potem.txt", "dalej")}));
    ASSERT_EQ(Zip->OpenZip(Archive), 0);
    EXPECT_EQ(Zip->UnzipFiles(Dest + "/", wrong, true, true, false, nullptr), 0)
        << c.Name << ": " << Zip->ZipErrorMsg;
    EXPECT_EQ(Zip->ZipItems[0].Status, "BAD CRC!") << c.Name;
    EXPECT_EQ(Zip->ZipItems[1].Status, "Ok.") << c.Name;
    EXPECT_FALSE(Exists(Dest + "/tajny.txt")) << c.Name;
    EXPECT_EQ(ReadFile(Dest + "/potem.txt"), ToBytes("dalej")) << c.Name;
  }
  // The right password unpacks it: the fixture is sound.
  secret.UncompressedSize = uint32_t(plain.size());
  WriteFile(Archive, BuildZip({secret}));
  ASSERT_EQ(Zip->OpenZip(Archive), 0);
  EXPECT_EQ(Zip->UnzipFiles(Dest + "/", "dobre", true, true, false, nullptr), 0);
  EXPECT_EQ(ReadFile(Dest + "/tajny.txt"), plain);
}

// A final dynamic block header with the given code-length-code lengths; the code lengths that
// follow are written by the caller.
void PutRawDynamicHeader(TBitWriter& w, int hlit, int hdist, const std::vector<int>& clLengths) {
  static const int kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  w.PutBits(1, 1);
  w.PutBits(2, 2);
  w.PutBits(uint32_t(hlit - 257), 5);
  w.PutBits(uint32_t(hdist - 1), 5);
  w.PutBits(19 - 4, 4);
  for (int i = 0; i < 19; ++i) w.PutBits(uint32_t(clLengths[size_t(kOrder[i])]), 3);
}

TEST_F(InflateTest, DamagedStreamsFailTheEntryOnly) {
  std::vector<TBytes> streams;
  {  // literal/length symbol 286 in a fixed block (code 11000110)
    TBitWriter w;
    TStreamBuilder s(w);
    s.FixedBlock(true);
    s.Literals(ToBytes("ab"));
    w.PutCode(0xC6, 8);
    streams.push_back(w.Bytes());
  }
  {  // a distance reaching before the entry's first byte
    TBitWriter w;
    TStreamBuilder s(w);
    s.FixedBlock(true);
    s.Literals(ToBytes("ab"));
    s.Block().Match(3, 5);
    s.End();
    streams.push_back(w.Bytes());
  }
  // Code-length code: 16 symbols of 4 bits each (0..12 and 16, 17, 18).
  std::vector<int> cl(19, 4);
  cl[14] = 0;
  cl[15] = 0;
  cl[13] = 0;
  const std::vector<uint32_t> clCodes = CanonicalCodes(cl);
  {  // a repeat (16) with no previous length
    TBitWriter w;
    PutRawDynamicHeader(w, 257, 1, cl);
    w.PutCode(clCodes[16], 4);
    w.PutBits(0, 2);
    streams.push_back(w.Bytes());
  }
  {  // a run of zeros (18, 138 times) past HLIT + HDIST
    TBitWriter w;
    PutRawDynamicHeader(w, 257, 1, cl);
    for (int i = 0; i < 2; ++i) {
      w.PutCode(clCodes[18], 4);
      w.PutBits(127, 7);
    }
    streams.push_back(w.Bytes());
  }
  {  // over-subscribed literal/length lengths: 3 codes of one bit
    TBitWriter w;
    PutRawDynamicHeader(w, 257, 1, cl);
    for (int i = 0; i < 3; ++i) w.PutCode(clCodes[1], 4);
    w.PutCode(clCodes[18], 4);
    w.PutBits(138 - 11, 7);
    w.PutCode(clCodes[18], 4);
    w.PutBits(116 - 11, 7);
    w.PutCode(clCodes[1], 4);  // the distance code
    streams.push_back(w.Bytes());
  }
  {  // distance symbol 30 (given a code in a dynamic block)
    std::vector<int> fullLit(286, 0);
    fullLit['a'] = 2;
    fullLit[256] = 2;
    fullLit[257] = 1;
    std::vector<int> dist(31, 0);
    dist[0] = 1;
    dist[30] = 1;
    TBitWriter w;
    THuffmanBlock b(w, fullLit, dist);
    b.PutDynamicHeader(true);
    b.Literal('a');
    b.Symbol(257);
    const std::vector<uint32_t> d = CanonicalCodes(dist);
    w.PutCode(d[30], 1);
    b.EndOfBlock();
    streams.push_back(w.Bytes());
  }
  for (size_t i = 0; i < streams.size(); ++i) {
    SCOPED_TRACE(i);
    const TBytes plain = ToBytes("abcdef");
    EXPECT_FALSE(ZlibInflate(streams[i], 100));
    EXPECT_EQ(Extract({DeflateEntry("bad", streams[i], plain), StoredEntry("next", "n")}), 0);
    EXPECT_EQ(Zip->ZipItems[0].Status, "BAD CRC!");
    EXPECT_FALSE(Exists(Dest + "/bad"));
    EXPECT_EQ(Zip->ZipItems[1].Status, "Ok.");
  }
}

TEST_F(InflateTest, ZlibStreamsOfEveryLevel) {
  TBytes data;
  std::mt19937 rng(7);
  while (data.size() < 300000) {
    const size_t run = 1 + rng() % 400;
    const bool random = rng() % 3 == 0;
    for (size_t i = 0; i < run; ++i) data.push_back(random ? uint8_t(rng()) : uint8_t("vexa"[i % 4]));
  }
  for (int level : {0, 1, 6, 9}) {
    SCOPED_TRACE(level);
    ExpectDecodes(ZlibDeflate(data, level), data);
  }
}

}  // namespace
