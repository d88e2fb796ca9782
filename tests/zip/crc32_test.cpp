// CRC-32: the fast path against the tables and against zlib, over lengths and alignments that
// exercise every branch of the folding (the 256-byte and 64-byte blocks, the 16-byte tail, the
// byte tail).
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

#include "browser/zip/crc32.h"

namespace {

class Crc32Lengths : public ::testing::TestWithParam<size_t> {};

TEST_P(Crc32Lengths, FastPathMatchesTablesAndZlib) {
  std::mt19937 rng{static_cast<uint32_t>(GetParam())};
  std::vector<uint8_t> data(GetParam() + 16);
  for (auto& b : data) b = uint8_t(rng());
  for (size_t offset : {0, 1, 7}) {
    const uint8_t* p = data.data() + offset;
    const size_t n = GetParam();
    const uint32_t expected = uint32_t(crc32(0, p, uInt(n)));
    EXPECT_EQ(Crc32Update(0xFFFFFFFF, p, n) ^ 0xFFFFFFFF, expected) << "offset " << offset;
    EXPECT_EQ(Crc32UpdateTables(0xFFFFFFFF, p, n) ^ 0xFFFFFFFF, expected);
    // Fed in two pieces, the register carries over.
    const size_t half = n / 3;
    const uint32_t reg = Crc32Update(Crc32Update(0xFFFFFFFF, p, half), p + half, n - half);
    EXPECT_EQ(reg ^ 0xFFFFFFFF, expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, Crc32Lengths,
                         ::testing::Values(0, 1, 15, 16, 63, 64, 65, 79, 80, 127, 128, 129, 255,
                                           256, 257, 271, 272, 511, 512, 527, 767, 1000, 4096,
                                           65536 + 13));

TEST(Crc32, CheckValueAndByteTable) {
  const char* text = "123456789";
  EXPECT_EQ(Crc32Update(0xFFFFFFFF, reinterpret_cast<const uint8_t*>(text), 9) ^ 0xFFFFFFFF,
            0xCBF43926u);
  const TCrcTable& table = Crc32Table();
  EXPECT_EQ(table[1], 0x77073096u);
  EXPECT_EQ(table[255], 0x2D02EF8Du);
}

}  // namespace
