// The text output of vexa-disc: code page 1250 bytes as UTF-8, with the control bytes 0x00-0x1F
// and 0x7F written as \xHH (two upper-case hex digits), so every field stays on its line.
#pragma once

#include <array>
#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

std::string ToOutputText(std::string_view cp1250);
// The same for text that is UTF-8 already (a text that is not UTF-8, such as a file written in the
// old code page, is read as code page 1250).
std::string OutputText(std::string_view value);

// Writes the fields as one line to stdout: each field converted, separated by TAB, ending in LF.
void PrintFields(const std::vector<std::string_view>& fields);

// Many such lines, for output that may run to tens of megabytes: the fields may still be
// scrambled with the archive index's one-byte key, and unscrambling, conversion and escaping
// happen in one pass into a large buffer that goes to the stream in large pieces.
class TFieldLines {
 public:
  // Fields in code page 1250, scrambled with key.
  explicit TFieldLines(unsigned char key = 0, std::FILE* to = stdout);
  // Fields that are valid UTF-8 already: only the control characters are escaped, as OutputText
  // escapes them. The buffer is smaller, for output read out of a file piece by piece: a fresh
  // page of memory costs more than the write of it.
  struct TUtf8 {};
  explicit TFieldLines(TUtf8, std::FILE* to = stdout);
  TFieldLines(const TFieldLines&) = delete;
  TFieldLines& operator=(const TFieldLines&) = delete;
  ~TFieldLines();

  void Line(std::initializer_list<std::string_view> fields);
  // Writes what is gathered; false when the stream refuses it.
  bool Flush();

 private:
  TFieldLines(unsigned char key, std::FILE* to, std::size_t bufferSize);
  struct TByteText {
    unsigned char Size;
    char Text[4];
  };
  void Append(std::string_view field);
  void Reserve(std::size_t bytes);

  std::array<TByteText, 256> FTexts{};
  unsigned char FKey;
  std::FILE* FTo;
  const std::size_t FBufferSize;
  std::unique_ptr<char[]> FBuffer;
  std::size_t FUsed = 0;
  bool FFailed = false;
};
