// The bulk line writer of vexa-disc against the plain conversion it must match byte for byte:
// scrambled and plain fields, every byte value, Polish letters among ASCII at every offset of the
// eight-byte steps, and a field longer than the writer's buffer.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tools/vexa-disc/text_out.h"

namespace {

std::string Scramble(std::string text, unsigned char key) {
  for (char& c : text) c = static_cast<char>(c ^ key);
  return text;
}

std::string ReadBack(std::FILE* f) {
  std::rewind(f);
  std::string out;
  char buf[65536];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
  return out;
}

TEST(FieldLinesTest, MatchesTheFieldByFieldConversion) {
  std::vector<std::string> fields;
  std::string every;
  for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
  fields.push_back(every);
  fields.push_back("");
  // A Polish letter (or a control byte, or DEL) at each place of a run of ASCII.
  for (const char odd : {'\xB3', '\x09', '\x7F', '\x1F', '\x80'}) {
    for (std::size_t at = 0; at < 20; ++at) {
      std::string f(20, 'a');
      f[at] = odd;
      fields.push_back(f);
    }
  }
  std::mt19937 rng(7);
  std::string text;
  for (int i = 0; i < 3'000'000; ++i) text += (rng() % 9 == 0) ? '\xBF' : static_cast<char>('a' + rng() % 26);
  fields.push_back(text);  // longer than the buffer, in bytes written

  for (const unsigned char key : {0x00, 0x5A, 0xFF}) {
    SCOPED_TRACE(int(key));
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    std::string expected;
    {
      TFieldLines lines(key, f);
      for (std::size_t i = 0; i + 1 < fields.size(); i += 2) {
        lines.Line({Scramble(fields[i], key), Scramble(fields[i + 1], key)});
        expected += ToOutputText(fields[i]) + "\t" + ToOutputText(fields[i + 1]) + "\n";
      }
      lines.Line({Scramble(fields.back(), key)});
      expected += ToOutputText(fields.back()) + "\n";
      EXPECT_TRUE(lines.Flush());
    }
    EXPECT_TRUE(ReadBack(f) == expected);
    std::fclose(f);
  }
}

TEST(FieldLinesTest, Utf8FieldsKeepTheirLettersAndEscapeControlCharactersAsOutputTextDoes) {
  std::string big;
  for (int i = 0; i < 40'000; ++i) big += i % 7 ? "zażółć " : "\t";  // longer than the buffer
  const std::vector<std::string> fields = {"Źródło Wiedzy", "a\tb\nc\x7f", "", "łąka\x01",
                                           big, "ascii only, eight+ bytes"};
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  std::string expected;
  {
    TFieldLines lines{TFieldLines::TUtf8{}, f};
    for (std::size_t i = 0; i + 1 < fields.size(); i += 2) {
      lines.Line({fields[i], fields[i + 1]});
      expected += OutputText(fields[i]) + "\t" + OutputText(fields[i + 1]) + "\n";
    }
    EXPECT_TRUE(lines.Flush());
  }
  EXPECT_TRUE(ReadBack(f) == expected);
  std::fclose(f);
}

TEST(FieldLinesTest, AFullDiskIsReported) {
  std::FILE* full = std::fopen("/dev/full", "w");
  if (full == nullptr) GTEST_SKIP() << "no /dev/full";
  TFieldLines lines(0, full);
  lines.Line({"a", "b"});
  EXPECT_FALSE(lines.Flush());
  std::fclose(full);
}

}  // namespace
