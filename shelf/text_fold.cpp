/*
 * Folds UTF-8 text for the shelf's search. ASCII bytes are handled directly, with A..Z lowered.
 * Other bytes are decoded to code points, and the nine Polish letters are passed to a callback
 * that appends either the plain letter or the lower-case letter. Everything else is copied
 * unchanged.
 */
#include "shelf/text_fold.h"

#include "base/code_page.h"

#include <cstdint>

namespace {

// Polish letters with diacritics: upper case, lower case, and the plain letter.
struct TPolishLetter {
  char32_t Upper, Lower;
  char Plain;
};
constexpr TPolishLetter kPolish[] = {
    {U'Ą', U'ą', 'a'}, {U'Ć', U'ć', 'c'}, {U'Ę', U'ę', 'e'}, {U'Ł', U'ł', 'l'}, {U'Ń', U'ń', 'n'},
    {U'Ó', U'ó', 'o'}, {U'Ś', U'ś', 's'}, {U'Ź', U'ź', 'z'}, {U'Ż', U'ż', 'z'}};

// The next code point of text from i (moved past it); a byte that starts no valid sequence is
// taken as itself, so that any text folds.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
  const auto b = static_cast<unsigned char>(text[i]);
  // The lead byte gives the number of continuation bytes: 0xC5 gives 1, so "ł" (C5 82) decodes to
  // U+0142.
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  // A lone continuation byte (0x80..0xBF) or a sequence cut short by the text's end is returned as
  // one byte.
  if (b < 0x80 || extra == 0 || i + extra >= text.size()) {
    ++i;
    return b;
  }
  // Keeps the lead byte's payload bits: 0x1F for a two-byte sequence, 0x0F for three, 0x07 for
  // four.
  char32_t cp = b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    const auto c = static_cast<unsigned char>(text[i + k]);
    if ((c & 0xC0) != 0x80) {
      // Only the lead byte is consumed, so the following byte is read again on its own.
      ++i;
      return b;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  i += extra + 1;
  return cp;
}

const TPolishLetter* FindPolish(char32_t cp) {
  for (const auto& letter : kPolish) {
    if (cp == letter.Upper || cp == letter.Lower) return &letter;
  }
  return nullptr;
}

template <class TMap>
std::string Fold(std::string_view text, TMap map) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {  // the common case, without decoding
      out += static_cast<char>(b >= 'A' && b <= 'Z' ? b + ('a' - 'A') : b);
      ++i;
      continue;
    }
    const std::size_t start = i;
    const char32_t cp = NextCodePoint(text, i);
    if (const TPolishLetter* letter = FindPolish(cp)) {
      map(out, *letter);
    } else {
      // Other code points and stray bytes are copied as they are, so letters outside a..z and the
      // Polish set keep their case.
      out.append(text.substr(start, i - start));
    }
  }
  return out;
}

}  // namespace

std::string FoldStripped(std::string_view text) {
  return Fold(text, [](std::string& out, const TPolishLetter& l) { out += l.Plain; });
}

std::string FoldLower(std::string_view text) {
  return Fold(text, [](std::string& out, const TPolishLetter& l) { AppendUtf8(out, l.Lower); });
}

bool HasPolishLetters(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    if (FindPolish(NextCodePoint(text, i))) return true;
  }
  return false;
}

std::size_t CharacterCount(std::string_view text) {
  std::size_t count = 0;
  // Counts every byte that is not a continuation byte (10xxxxxx), so each stray byte counts as one
  // character.
  for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}
