// Builds catalogue file images for tests: the 44-byte header and the five sections, laid out in
// the order given (so tests can place sections anywhere in the file).
#pragma once

#include <array>
#include <cstdint>
#include <string>

inline void PutWord(std::string& image, size_t ofs, uint32_t value) {
  for (int i = 0; i < 4; ++i) image[ofs + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// sections[0] is section 1. Sections are stored from the back of the array to the front when
// reversed is set, so that their file order differs from their numbers.
inline std::string MakeCatalogueImage(const std::array<std::string, 5>& sections,
                                      bool reversed = false) {
  std::string image(44, '\0');
  std::array<uint32_t, 5> offsets{};
  for (int k = 0; k < 5; ++k) {
    const int n = reversed ? 4 - k : k;
    offsets[n] = static_cast<uint32_t>(image.size());
    image += sections[n];
  }
  for (int n = 0; n < 5; ++n) {
    PutWord(image, 4 + 8 * n, offsets[n]);
    PutWord(image, 8 + 8 * n, static_cast<uint32_t>(sections[n].size()));
  }
  return image;
}
