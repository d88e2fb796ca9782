#include "browser/zip/split_entry_name.h"

#include "base/code_page.h"

namespace {

// The lower-case form of a code page 1250 letter; every other byte unchanged.
unsigned char LowerCp1250(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + ('a' - 'A'));
  switch (c) {
    case 0x8A: case 0x8C: case 0x8D: case 0x8E: case 0x8F:  // Š Ś Ť Ž Ź
      return static_cast<unsigned char>(c + 0x10);
    case 0xA3: return 0xB3;  // Ł
    case 0xA5: return 0xB9;  // Ą
    case 0xAA: return 0xBA;  // Ş
    case 0xAF: return 0xBF;  // Ż
    case 0xBC: return 0xBE;  // Ľ
    default: break;
  }
  // Ŕ .. Ţ, but not the multiplication sign ×.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 0x20);
  return c;
}

// The same letters in UTF-8: every one of them and its lower-case form take two bytes, so the
// name keeps its length.
void LowerUtf8(std::string& s) {
  for (size_t i = 0; i < s.size(); ++i) {
    const auto lead = static_cast<unsigned char>(s[i]);
    if (lead < 0x80) {
      s[i] = static_cast<char>(LowerCp1250(lead));
      continue;
    }
    if ((lead & 0xE0) != 0xC0 || i + 1 >= s.size()) continue;
    const auto trail = static_cast<unsigned char>(s[i + 1]);
    if ((trail & 0xC0) != 0x80) continue;
    const char32_t codePoint = char32_t((lead & 0x1F) << 6 | (trail & 0x3F));
    const auto byte = UnicodeToCp1250(codePoint);
    if (byte && LowerCp1250(*byte) != *byte) {
      const char16_t lower = Cp1250ToUnicode(LowerCp1250(*byte));
      s[i] = static_cast<char>(0xC0 | (lower >> 6));
      s[i + 1] = static_cast<char>(0x80 | (lower & 0x3F));
    }
    ++i;
  }
}

std::string LowerEntryName(std::string_view name, bool unicode) {
  std::string s(name);
  if (unicode) {
    LowerUtf8(s);
  } else {
    for (char& c : s) c = static_cast<char>(LowerCp1250(static_cast<unsigned char>(c)));
  }
  return s;
}

}  // namespace

TEntryNameParts SplitEntryName(std::string_view name, bool unicode) {
  TEntryNameParts parts;
  const std::string s = LowerEntryName(name, unicode);
  // Walk from the end: the last separator splits path and file name; every dot met before it
  // replaces the extension, so the first dot of the file-name part wins.
  for (size_t i = s.size(); i-- > 0;) {
    if (s[i] == '/' || s[i] == '\\') {
      parts.FileName = s.substr(i + 1);
      parts.Path = s.substr(0, i + 1);
      break;
    }
    if (s[i] == '.') parts.Ext = s.substr(i + 1);
  }
  if (parts.FileName.empty()) parts.FileName = parts.Path.empty() ? s : std::string(kFolderName);
  return parts;
}
