// Text conversion at the system's edges. Catalogue, archive index and ZIP names are bytes in
// code page 1250 and stay so inside the engines; they are converted only when text leaves for
// the host (screen, file names, text files) or arrives from it (typed text, typed paths).
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The Unicode character of one code page 1250 byte (undefined bytes map to U+0081 and so on).
char16_t Cp1250ToUnicode(unsigned char byte);
// The code page 1250 byte of a Unicode character, or nothing when the code page cannot hold it.
std::optional<unsigned char> UnicodeToCp1250(char32_t codePoint);

std::string Cp1250ToUtf8(std::string_view text);
// Appends the UTF-8 bytes of one code point.
void AppendUtf8(std::string& out, char32_t codePoint);
// Nothing when the text is not valid UTF-8 or holds a character code page 1250 cannot hold.
std::optional<std::string> Utf8ToCp1250(std::string_view text);

// Strict UTF-8 decoding (no overlong forms, no surrogates); nothing when the text is not UTF-8.
std::optional<std::u32string> DecodeUtf8(std::string_view text);
bool IsValidUtf8(std::string_view text);
