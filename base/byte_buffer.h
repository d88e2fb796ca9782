// Memory for a whole file's bytes and for large arrays, taken straight from the system. A fresh
// page costs a fault each, and tens of megabytes in ordinary pages cost thousands of them, many
// times the read that fills them: large blocks are asked for in huge pages (aligned so that the
// system can give them), and nothing clears the bytes beyond what the system does.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

// A block of capacity bytes (rounded up to whole huge pages), aligned to a huge page; throws
// std::bad_alloc when the system has no memory for it.
char* MapLargeBlock(std::size_t& capacity);
void UnmapLargeBlock(void* block, std::size_t capacity);

class TByteBuffer {
 public:
  TByteBuffer() = default;
  TByteBuffer(TByteBuffer&& other) noexcept;
  TByteBuffer& operator=(TByteBuffer&& other) noexcept;
  TByteBuffer(const TByteBuffer&) = delete;
  TByteBuffer& operator=(const TByteBuffer&) = delete;
  ~TByteBuffer();

  // Room for size bytes; the bytes up to the old size are kept, the ones after it are undefined.
  // Throws std::bad_alloc when the system has no memory for it.
  void resize(std::size_t size);
  // Gives the pages past the size back to the system.
  void shrink_to_fit();

  char* data() { return FData; }
  const char* data() const { return FData; }
  std::size_t size() const { return FSize; }
  std::size_t capacity() const { return FCapacity; }
  std::string_view View() const { return {FData, FSize}; }

 private:
  void Release();

  char* FData = nullptr;
  std::size_t FSize = 0;
  std::size_t FCapacity = 0;
};

// An allocator for std::vector whose arrays may grow large: from kLargeArray bytes on, the
// array lies in huge pages.
inline constexpr std::size_t kLargeArray = std::size_t{2} << 20;

template <class T>
struct THugePageAllocator {
  using value_type = T;
  THugePageAllocator() = default;
  template <class U>
  THugePageAllocator(const THugePageAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    std::size_t bytes = n * sizeof(T);
    if (bytes / sizeof(T) != n) throw std::bad_alloc();
    if (bytes < kLargeArray) return std::allocator<T>().allocate(n);
    return reinterpret_cast<T*>(MapLargeBlock(bytes));
  }
  void deallocate(T* p, std::size_t n) noexcept {
    std::size_t bytes = n * sizeof(T);
    if (bytes < kLargeArray) {
      std::allocator<T>().deallocate(p, n);
    } else {
      UnmapLargeBlock(p, bytes);
    }
  }
  template <class U>
  bool operator==(const THugePageAllocator<U>&) const noexcept {
    return true;
  }
};
