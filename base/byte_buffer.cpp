#include "base/byte_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t PageSize() {
  static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return size;
}

// n rounded up to a multiple of to; 0 when that does not fit a size_t.
std::size_t RoundUp(std::size_t n, std::size_t to) {
  if (n > SIZE_MAX - (to - 1)) return 0;
  return (n + to - 1) / to * to;
}

}  // namespace

char* MapLargeBlock(std::size_t& capacity) {
  const std::size_t size = RoundUp(capacity, kHugePage);
  if (size == 0 || size > SIZE_MAX - kHugePage) throw std::bad_alloc();
  // One huge page more than needed, then the unaligned head and the tail given back.
  void* mapping = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(mapping);
  const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
  if (aligned > start) munmap(mapping, aligned - start);
  const std::uintptr_t end = start + size + kHugePage;
  if (end > aligned + size) munmap(reinterpret_cast<void*>(aligned + size), end - aligned - size);
  auto* block = reinterpret_cast<char*>(aligned);
  madvise(block, size, MADV_HUGEPAGE);  // a hint: ordinary pages when it is not taken
  capacity = size;
  return block;
}

void UnmapLargeBlock(void* block, std::size_t capacity) {
  munmap(block, RoundUp(capacity, kHugePage));
}

TByteBuffer::TByteBuffer(TByteBuffer&& other) noexcept
    : FData(std::exchange(other.FData, nullptr)),
      FSize(std::exchange(other.FSize, 0)),
      FCapacity(std::exchange(other.FCapacity, 0)) {}

TByteBuffer& TByteBuffer::operator=(TByteBuffer&& other) noexcept {
  if (this != &other) {
    Release();
    FData = std::exchange(other.FData, nullptr);
    FSize = std::exchange(other.FSize, 0);
    FCapacity = std::exchange(other.FCapacity, 0);
  }
  return *this;
}

TByteBuffer::~TByteBuffer() { Release(); }

void TByteBuffer::Release() {
  if (FData != nullptr) munmap(FData, FCapacity);
  FData = nullptr;
  FSize = FCapacity = 0;
}

void TByteBuffer::resize(std::size_t size) {
  if (size <= FCapacity) {
    FSize = size;
    return;
  }
  // A new block, the kept bytes copied over: a buffer grows only for a file whose size was not
  // known, seldom and by doubling.
  std::size_t capacity = size;
  char* data = nullptr;
  if (size >= kHugePage) {
    data = MapLargeBlock(capacity);
  } else {
    capacity = RoundUp(size, PageSize());
    void* mapping = mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                         -1, 0);
    if (mapping == MAP_FAILED) throw std::bad_alloc();
    data = static_cast<char*>(mapping);
  }
  if (FSize > 0) std::memcpy(data, FData, FSize);
  Release();
  FData = data;
  FSize = size;
  FCapacity = capacity;
}

void TByteBuffer::shrink_to_fit() {
  if (FData == nullptr) return;
  if (FSize == 0) {
    Release();
    return;
  }
  // The whole pages past the bytes go back; the block keeps its start.
  const std::size_t keep = RoundUp(FSize, PageSize());
  if (keep < FCapacity && munmap(FData + keep, FCapacity - keep) == 0) FCapacity = keep;
}
