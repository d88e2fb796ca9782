/*
 * String helpers that treat each code page 1250 byte as one character. Positions follow the
 * 1-based, -1-defaulting conventions of their callers, and the description writer turns text into
 * wrapped UTF-8 lines.
 */
#include "base/glob.h"

#include <cstdio>

#include "base/code_page.h"
#include "base/std_file.h"

std::string UpperAscii(std::string_view s) {
  std::string result(s);
  for (char& c : result) c = static_cast<char>(UpperAsciiByte(static_cast<unsigned char>(c)));
  return result;
}

int CountSubstr(std::string_view sub, std::string_view s) {
  if (sub.empty()) return 0;
  int count = 0;
  // Searching again from at + 1 counts overlaps: "aa" in "aaa" is found at 0 and 1, giving 2.
  for (auto at = s.find(sub); at != std::string_view::npos; at = s.find(sub, at + 1)) ++count;
  return count;
}

std::string ExtractPiece(std::string_view sep, std::string_view s, int n,
                         std::string_view defaultText) {
  if (n == 0) return std::string(defaultText);
  const auto findSep = [&](std::string_view in) {
    return sep.empty() ? std::string_view::npos : in.find(sep);
  };
  // Each pass drops one piece and its separator. For ("," , "a,b,c", 2) one pass leaves "b,c", and
  // the piece up to the next comma is "b".
  for (int i = 1; i < n; ++i) {
    const auto at = findSep(s);
    if (at == std::string_view::npos) return std::string(defaultText);
    s.remove_prefix(at + sep.size());
  }
  const auto end = findSep(s);
  return std::string(end == std::string_view::npos ? s : s.substr(0, end));
}

std::string DeleteRange(std::string_view s, int index, int count) {
  const int length = static_cast<int>(s.size());
  if (index == -1) index = length;
  if (count == -1) count = length;
  std::string result(s);
  if (index < 1 || index > length || count < 1) return result;
  // erase stops at the end when count runs past it.
  result.erase(static_cast<size_t>(index - 1), static_cast<size_t>(count));
  return result;
}

void SaveDescription(const std::string& dir, std::string_view text) {
  std::string path = dir;
  if (!path.empty() && path.back() != '/') path += '/';
  path += kDescriptionFileName;
  TStdFile file(path, "wb");
  if (!file.Get()) return;
  const auto write = [&](std::string_view bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), file.Get()) == bytes.size();
  };

  constexpr size_t kLineWidth = 50;
  size_t lineCount = 0;
  std::string word;
  // Bytes gather into word until a blank arrives. The word plus one blank is then written, so the
  // width counts code page bytes, not UTF-8 bytes.
  const auto scanByte = [&](char c) {
    if (c != ' ') {
      word += c;
      return true;
    }
    const std::string piece = word + ' ';
    word.clear();
    if (!write(Cp1250ToUtf8(piece))) return false;
    // With 45 bytes on the line, a five-byte piece reaches 50, so CR LF follows and the count
    // restarts.
    if (lineCount + piece.size() >= kLineWidth) {
      lineCount = 0;
      return write("\r\n");
    }
    lineCount += piece.size();
    return true;
  };
  for (const char c : text) {
    if (!scanByte(c)) return;
  }
  // This flushes the last word. A text already ending in a blank gets one lone blank more.
  scanByte(' ');
}
