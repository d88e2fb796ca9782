// Reading a page of a mapped file that the file no longer holds (it shrank under the mapping) or
// that cannot be read any more (the disc was taken out, a medium error) raises SIGBUS, which would
// end the program in the middle of a search. While a guard watches a mapping, such a page reads
// as zeros instead and the guard notes it, so that the reader can report the file as unreadable
// once it is done with the bytes.
//
// The SIGBUS handler is installed with the first guard; a SIGBUS outside every guarded mapping
// goes on to the handler that was there before (the default one ends the program as ever).
#pragma once

#include <cstddef>

class TMappingGuard {
 public:
  TMappingGuard() = default;
  // Watches [begin, begin + size), a read-only mapping. Up to a fixed number of mappings are
  // watched at once; one more goes unwatched.
  TMappingGuard(const void* begin, std::size_t size);
  TMappingGuard(TMappingGuard&& other) noexcept;
  TMappingGuard& operator=(TMappingGuard&& other) noexcept;
  TMappingGuard(const TMappingGuard&) = delete;
  TMappingGuard& operator=(const TMappingGuard&) = delete;
  ~TMappingGuard();  // stops watching; call before the mapping goes

  // True when a page of the mapping could not be read and reads as zeros.
  bool Damaged() const;

 private:
  void Release();
  int FSlot = -1;
};
