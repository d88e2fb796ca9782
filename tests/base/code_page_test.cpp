/*
 * Checks the conversion between code page 1250 and Unicode: each upper-half byte against Python's
 * cp1250 codec, a round trip of all 256 bytes through UTF-8, and Polish text plus UTF-8 input that
 * must be refused.
 */
#include "base/code_page.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

// The whole upper half against Python's codec, the reference for every defined byte.
TEST(CodePage, UpperHalfMatchesPythonCodec) {
  // Prints one number per byte from 128 to 255, with -1 where the codec raises; it needs python3
  // on the PATH.
  const std::string script =
      "python3 -c \"import sys\n"
      "for b in range(128,256):\n"
      "  try: print(ord(bytes([b]).decode('cp1250')))\n"
      "  except UnicodeDecodeError: print(-1)\"";
  FILE* pipe = popen(script.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  int undefined = 0;
  for (int b = 128; b < 256; ++b) {
    int expected = 0;
    ASSERT_EQ(fscanf(pipe, "%d", &expected), 1);
    if (expected < 0) {
      ++undefined;
      // A byte the codec leaves undefined must map to the code point with the same number.
      EXPECT_EQ(Cp1250ToUnicode(static_cast<unsigned char>(b)), b) << "byte " << b;
    } else {
      EXPECT_EQ(Cp1250ToUnicode(static_cast<unsigned char>(b)), expected) << "byte " << b;
    }
  }
  pclose(pipe);
  EXPECT_EQ(undefined, 5);  // 0x81 0x83 0x88 0x90 0x98
}

TEST(CodePage, RoundTripsEveryByte) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  // The round trip holds for every byte only because undefined bytes also map to code points.
  const auto back = Utf8ToCp1250(Cp1250ToUtf8(all));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, all);
}

TEST(CodePage, PolishTextAndRefusals) {
  EXPECT_EQ(Cp1250ToUtf8("\xA3\xF3\x64\x9F"), "Łódź");
  EXPECT_EQ(Utf8ToCp1250("Zażółć gęślą jaźń"),
            std::string("Za\xBF\xF3\xB3\xE6 g\xEA\x9C\x6C\xB9 ja\x9F\xF1"));
  EXPECT_FALSE(Utf8ToCp1250("日本").has_value());      // not in the code page
  EXPECT_FALSE(Utf8ToCp1250("\xC3").has_value());      // cut-off sequence
  EXPECT_FALSE(Utf8ToCp1250("\xC0\x80").has_value());  // overlong NUL
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));           // surrogate
  EXPECT_TRUE(IsValidUtf8("Ą😀"));
}
