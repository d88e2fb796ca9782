// Code page 1250 <-> Unicode. Bytes 0x00-0x7F are ASCII; the upper half comes from one table.
#include "base/code_page.h"

#include <array>

namespace {

// Unicode code points of bytes 0x80-0xFF. The five bytes the code page leaves undefined
// (0x81 0x83 0x88 0x90 0x98) map to the C1 control of the same value, as Windows does.
constexpr std::array<char16_t, 128> kUpperHalf = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,  // 0x98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,  // 0xA0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,  // 0xA8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,  // 0xB8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  // 0xC0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  // 0xC8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  // 0xD0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  // 0xD8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  // 0xE0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  // 0xE8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  // 0xF0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  // 0xF8
};


}  // namespace

// Bytes below 0x80 are returned unchanged; any other byte indexes the table at byte - 0x80, so
// byte 0x9A reads entry 0x1A.
char16_t Cp1250ToUnicode(unsigned char byte) {
  return byte < 0x80 ? char16_t(byte) : kUpperHalf[byte - 0x80];
}

// Code points below 0x80 map to themselves; others are searched through all 128 table entries and
// the first match gives 0x80 plus its index. Table entries are 16-bit, so any code point above
// U+FFFF finds nothing.
std::optional<unsigned char> UnicodeToCp1250(char32_t codePoint) {
  if (codePoint < 0x80) return static_cast<unsigned char>(codePoint);
  for (std::size_t i = 0; i < kUpperHalf.size(); ++i)
    if (kUpperHalf[i] == codePoint) return static_cast<unsigned char>(0x80 + i);
  return std::nullopt;
}

// Every byte has a code point, so this conversion cannot fail. The reserve adds a quarter for
// upper-half bytes, which take two or three UTF-8 bytes: 8 input bytes reserve 10, and the string
// grows past that when needed.
std::string Cp1250ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (unsigned char c : text) AppendUtf8(out, Cp1250ToUnicode(c));
  return out;
}

// The lead byte gives the number of continuation bytes and its own payload bits. A stray
// continuation byte (0x80-0xBF) or a byte from 0xF8 up fails as a lead.
std::optional<std::u32string> DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    int extra;
    char32_t cp;
    if (lead < 0x80) { extra = 0; cp = lead; }
    else if ((lead & 0xE0) == 0xC0) { extra = 1; cp = lead & 0x1F; }
    else if ((lead & 0xF0) == 0xE0) { extra = 2; cp = lead & 0x0F; }
    else if ((lead & 0xF8) == 0xF0) { extra = 3; cp = lead & 0x07; }
    else return std::nullopt;
    // Example: two bytes with 0xC3 at the last position need index 2, which does not exist, so the
    // whole text is rejected.
    if (i + extra >= text.size()) return std::nullopt;  // sequence cut off at the end
    // Each continuation must be 10xxxxxx and adds six bits: C3 A9 gives 0x03, then (0x03 << 6) |
    // 0x29 = 0xE9.
    for (int k = 1; k <= extra; ++k) {
      const unsigned char cont = static_cast<unsigned char>(text[i + k]);
      if ((cont & 0xC0) != 0x80) return std::nullopt;
      cp = (cp << 6) | (cont & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    static constexpr char32_t kMinForLength[] = {0, 0x80, 0x800, 0x10000};
    // C0 80 decodes to 0 with one extra byte, below 0x80, so it is rejected. Leads 0xF5-0xF7 pass
    // the mask but yield values above 0x10FFFF.
    if (cp < kMinForLength[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
      return std::nullopt;
    out += cp;
    i += extra + 1;
  }
  // An empty text gives an empty, present result.
  return out;
}

// The decoded string is built in full and then discarded.
bool IsValidUtf8(std::string_view text) { return DecodeUtf8(text).has_value(); }

// Decoding comes first, so malformed UTF-8 fails before any mapping. A single character outside
// the code page then fails the whole text, with no partial result.
std::optional<std::string> Utf8ToCp1250(std::string_view text) {
  const auto codePoints = DecodeUtf8(text);
  if (!codePoints) return std::nullopt;
  std::string out;
  // Each code point becomes exactly one byte.
  out.reserve(codePoints->size());
  for (char32_t cp : *codePoints) {
    const auto byte = UnicodeToCp1250(cp);
    if (!byte) return std::nullopt;
    out += static_cast<char>(*byte);
  }
  return out;
}

// The byte count follows the code point's range. U+20AC takes three bytes: 0xE0 | 2 = E2, 0x80 |
// (0x82 & 0x3F) = 82, and 0x80 | 0x2C = AC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}
