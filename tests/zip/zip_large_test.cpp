// Entries of 2 to 4 GiB, unpacked byte for byte. The archive is made at test time and costs
// little disk: its first entry is a 2.5 GiB hole (a sparse file, skipped for its password), so
// the entries behind it lie past 2 GiB; the last one is a Deflate stream of a few tens of MB
// that unpacks to 2.5 GiB of a repeating pattern. The unpacked file is written in full, so this
// test needs about 2.5 GiB of free disk and takes a while: it carries the label "slow".
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "browser/zip/tsunzip.h"
#include "tests/zip/zip_test_support.h"

namespace {

constexpr uint64_t kHoleSize = 2'684'354'560ull;         // 2.5 GiB
constexpr uint64_t kPatternSize = 2'684'354'560ull + 12345;  // not a multiple of anything
constexpr uint32_t kPeriod = 251;

uint8_t PatternByte(uint64_t i) { return uint8_t((i % kPeriod) * 7 + 3); }

// The pattern as one fixed Huffman block: one period of literals, then matches of 258 bytes
// reaching one period back, the last one shorter.
TBytes PatternStream() {
  TBitWriter out;
  THuffmanBlock block(out, THuffmanBlock::FixedLitLengths(), THuffmanBlock::FixedDistLengths());
  out.PutBits(1, 1);  // BFINAL
  out.PutBits(1, 2);  // fixed codes
  for (uint32_t i = 0; i < kPeriod; ++i) block.Literal(PatternByte(i));
  uint64_t left = kPatternSize - kPeriod;
  while (left > 0) {
    uint64_t n = left > 258 ? 258 : left;
    if (left > 258 && left - 258 < 3) n = left - 3;  // leave room for a last match of 3
    block.Match(int(n), int(kPeriod));
    left -= n;
  }
  block.EndOfBlock();
  return out.Bytes();
}

// Feeds `size` bytes of the pattern (from offset 0) to `sink` in chunks.
template <typename TSink>
void ForPattern(uint64_t size, TSink sink) {
  std::vector<uint8_t> chunk(kPeriod * 4096);
  for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = PatternByte(i);
  for (uint64_t done = 0; done < size;) {
    const size_t n = size_t(std::min<uint64_t>(chunk.size(), size - done));
    sink(chunk.data(), n);
    done += n;
  }
}

uint32_t PatternCrc() {
  uLong crc = crc32(0, nullptr, 0);
  ForPattern(kPatternSize, [&](const uint8_t* p, size_t n) { crc = crc32_z(crc, p, n); });
  return uint32_t(crc);
}

// A ZIP writer straight to a file, so an entry's data can be a hole.
class TSparseZip {
 public:
  explicit TSparseZip(const std::string& path)
      : FFd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)) {}
  ~TSparseZip() { ::close(FFd); }
  bool Ok() const { return FFd >= 0 && !FFailed; }

  void Entry(const std::string& name, uint16_t flags, uint16_t method, uint32_t crc,
             uint64_t compressed, uint64_t size, const TBytes* data) {
    TBytes h;
    Put(h, 0x04034B50, 4);
    Put(h, 20, 2);
    Put(h, flags, 2);
    Put(h, method, 2);
    Put(h, 0x6000, 2);
    Put(h, 0x5A21, 2);
    Put(h, crc, 4);
    Put(h, uint32_t(compressed), 4);
    Put(h, uint32_t(size), 4);
    Put(h, uint32_t(name.size()), 2);
    Put(h, 0, 2);
    h.insert(h.end(), name.begin(), name.end());
    FCentral.push_back({name, flags, method, crc, uint32_t(compressed), uint32_t(size),
                        uint32_t(FPos)});
    Write(h);
    if (data != nullptr) {
      Write(*data);
    } else {
      FPos += compressed;  // a hole
    }
  }

  void Finish() {
    const uint64_t dirStart = FPos;
    for (const TCentral& c : FCentral) {
      TBytes h;
      Put(h, 0x02014B50, 4);
      Put(h, 20, 2);
      Put(h, 20, 2);
      Put(h, c.Flags, 2);
      Put(h, c.Method, 2);
      Put(h, 0x6000, 2);
      Put(h, 0x5A21, 2);
      Put(h, c.Crc, 4);
      Put(h, c.Compressed, 4);
      Put(h, c.Size, 4);
      Put(h, uint32_t(c.Name.size()), 2);
      for (int i = 0; i < 4; ++i) Put(h, 0, 2);
      Put(h, 0, 4);
      Put(h, c.Offset, 4);
      h.insert(h.end(), c.Name.begin(), c.Name.end());
      Write(h);
    }
    TBytes e;
    Put(e, 0x06054B50, 4);
    Put(e, 0, 4);
    Put(e, uint32_t(FCentral.size()), 2);
    Put(e, uint32_t(FCentral.size()), 2);
    Put(e, uint32_t(FPos - dirStart), 4);
    Put(e, uint32_t(dirStart), 4);
    Put(e, 0, 2);
    Write(e);
  }

 private:
  struct TCentral {
    std::string Name;
    uint16_t Flags, Method;
    uint32_t Crc, Compressed, Size, Offset;
  };
  static void Put(TBytes& b, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(uint8_t(v >> (8 * i)));
  }
  void Write(const TBytes& b) {
    if (::pwrite(FFd, b.data(), b.size(), off_t(FPos)) != ssize_t(b.size())) FFailed = true;
    FPos += b.size();
  }

  int FFd;
  bool FFailed = false;
  uint64_t FPos = 0;
  std::vector<TCentral> FCentral;
};

// Compares the file with `size` bytes of the pattern.
bool HoldsPattern(const std::string& path, uint64_t size) {
  if (std::filesystem::file_size(path) != size) return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool same = true;
  std::vector<uint8_t> got(kPeriod * 4096);
  ForPattern(size, [&](const uint8_t* want, size_t n) {
    if (!same) return;
    size_t have = 0;
    while (have < n) {
      const ssize_t r = ::read(fd, got.data() + have, n - have);
      if (r <= 0) break;
      have += size_t(r);
    }
    same = have == n && std::memcmp(got.data(), want, n) == 0;
  });
  ::close(fd);
  return same;
}

TEST(LargeEntries, TwoAndAHalfGibibytesUnpackByteForByte) {
  // On disk, not in memory: the unpacked entry is 2.5 GiB.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vexa-large-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  struct TCleanup {
    std::filesystem::path Dir;
    ~TCleanup() { std::filesystem::remove_all(Dir); }
  } cleanup{dir};
  const std::string archive = (dir / "duzy.zip").string();

  const TBytes stream = PatternStream();
  const TBytes note = ToBytes("za dziurą");
  {
    TSparseZip zip(archive);
    // Skipped for its password, so its 2.5 GiB of data are never read.
    zip.Entry("DZIURA.BIN", 1, 0, 0, kHoleSize, kHoleSize - 12, nullptr);
    zip.Entry("ZA_DZIURA.TXT", 0, 0, Crc32Of(note), note.size(), note.size(), &note);
    zip.Entry("WZOR.BIN", 0, 8, PatternCrc(), stream.size(), kPatternSize, &stream);
    zip.Finish();
    ASSERT_TRUE(zip.Ok());
  }

  auto unit = std::make_unique<TZipUnit>();
  ASSERT_EQ(unit->OpenZip(archive), 0) << unit->ZipErrorMsg;
  EXPECT_EQ(unit->GetZipSize(), int64_t(kHoleSize - 12 + note.size() + kPatternSize));
  EXPECT_GT(unit->ZipItems[1].HeaderOffset, 0x80000000u);
  const std::string out = (dir / "out/").string();
  EXPECT_EQ(unit->UnzipFiles(out, "", true, true, false, nullptr), 0) << unit->ZipErrorMsg;
  EXPECT_EQ(unit->ZipItems[0].Status, "Skiped! Bad password.");
  EXPECT_EQ(unit->ZipItems[1].Status, "Ok.");
  EXPECT_EQ(unit->ZipItems[2].Status, "Ok.");
  int32_t files = 0;
  int64_t bytes = 0;
  unit->GetUnzipProgress(files, bytes);
  EXPECT_EQ(bytes, unit->GetZipSize());
  unit->CloseZip();

  EXPECT_EQ(ReadFile(out + "za_dziura.txt"), note);
  EXPECT_TRUE(HoldsPattern(out + "wzor.bin", kPatternSize));
}

}  // namespace
