// Buffers and arrays taken straight from the system: the bytes survive growth from ordinary to
// huge pages, a move hands the block over, shrinking gives pages back, and a vector on the
// huge-page allocator behaves as any vector across the size where its arrays change kind.
#include "base/byte_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

namespace {

TEST(ByteBuffer, KeepsItsBytesAsItGrowsMovesAndShrinks) {
  TByteBuffer buffer;
  EXPECT_EQ(buffer.size(), 0u);
  buffer.resize(1000);
  for (std::size_t i = 0; i < 1000; ++i) buffer.data()[i] = static_cast<char>(i % 251);
  buffer.resize(9'000'000);  // from ordinary pages to a huge-page block
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer.data()) % (2u << 20), 0u);
  for (std::size_t i = 0; i < 1000; ++i) ASSERT_EQ(buffer.data()[i], static_cast<char>(i % 251));
  std::memset(buffer.data() + 1000, 'x', 9'000'000 - 1000);

  TByteBuffer moved(std::move(buffer));
  EXPECT_EQ(buffer.data(), nullptr);
  EXPECT_EQ(moved.size(), 9'000'000u);
  moved.resize(5000);
  moved.shrink_to_fit();
  EXPECT_LE(moved.capacity(), 8192u);
  EXPECT_EQ(moved.View().substr(998, 4), (std::string{char(998 % 251), char(999 % 251)} + "xx"));

  buffer = std::move(moved);
  EXPECT_EQ(buffer.size(), 5000u);
  buffer.resize(0);
  buffer.shrink_to_fit();
  EXPECT_EQ(buffer.data(), nullptr);
}

TEST(ByteBuffer, AVectorOnTheHugePageAllocatorIsAPlainVector) {
  std::vector<std::uint64_t, THugePageAllocator<std::uint64_t>> values;
  for (std::uint64_t i = 0; i < 1'000'000; ++i) values.push_back(i * 3);  // 8 MB: huge blocks
  EXPECT_EQ(std::accumulate(values.begin(), values.end(), std::uint64_t{0}),
            3 * (999'999ull * 1'000'000ull / 2));
  values.resize(10);
  values.shrink_to_fit();  // back to an ordinary array
  EXPECT_EQ(values.back(), 27u);
  EXPECT_THROW(values.reserve(values.max_size()), std::bad_alloc);  // no memory that large
}

}  // namespace
