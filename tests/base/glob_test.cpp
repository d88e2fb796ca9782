/*
 * Tests the string helpers and the description writer, mostly as tables of inputs and expected
 * results. The helpers upper-case ASCII letters only, count overlapping occurrences, pick the Nth
 * separator-delimited piece or a default, and delete a range clamped to the string.
 * SaveDescription writes Vexa-Opis.txt into a directory, wrapping near fifty characters. Each
 * SaveDescriptionTest gets its own scratch directory and reads the written file back.
 */
#include "base/glob.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/scratch_dir.h"

namespace {

TEST(UpperAscii, FoldsOnlyLatinLowerCaseLetters) {
  std::string all;
  // All 256 byte values are built, so every non-ASCII byte is checked along with the letters.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string upper = UpperAscii(all);
  ASSERT_EQ(upper.size(), 256u);
  for (int b = 0; b < 256; ++b) {
    // For example 'q' (113) must become 81 ('Q'); bytes 128 to 255 must come back unchanged.
    const int expected = (b >= 'a' && b <= 'z') ? b - 32 : b;
    // The cast matters because char may be signed, and bytes from 128 up would otherwise compare
    // as negative numbers.
    EXPECT_EQ(static_cast<unsigned char>(upper[b]), expected) << "byte " << b;
  }
  // Polish letters stay as they are: ą (0xB9) is not folded to Ą (0xA5).
  EXPECT_EQ(UpperAscii("gra \xB9"), "GRA \xB9");
}

struct TCountCase {
  const char* Sub;
  const char* S;
  int Expected;
};

TEST(CountSubstr, CountsOverlappingOccurrences) {
  // An empty needle counts zero, as does a needle longer than the text; "aa" in "aaaa" is found at
  // 0, 1 and 2, giving 3.
  const TCountCase cases[] = {
      {"\r", "System: x\rWersja: 1\rVEXA: 3/99", 2},
      {"\r", "", 0},
      {"\r", "one line", 0},
      {"aa", "aaaa", 3},  // each occurrence restarts one byte after its beginning
      {"ab", "abab", 2},
      {"", "abc", 0},
      {"abc", "ab", 0},
  };
  // Both strings are streamed on failure so the failing row can be identified.
  for (const auto& c : cases) EXPECT_EQ(CountSubstr(c.Sub, c.S), c.Expected) << c.Sub << "|" << c.S;
}

struct TPieceCase {
  const char* Sep;
  const char* S;
  int N;
  const char* Expected;
};

TEST(ExtractPiece, ReturnsTheNthPieceOrTheDefault) {
  // Pieces are numbered from 1. Going by these rows, 0 or a number past the last piece gives the
  // default, -3 gives the first piece, a trailing separator leaves an empty last piece, and an
  // empty separator makes the whole string piece 1.
  const TPieceCase cases[] = {
      {"\r", "a\rbb\rccc", 1, "a"},
      {"\r", "a\rbb\rccc", 2, "bb"},
      {"\r", "a\rbb\rccc", 3, "ccc"},
      {"\r", "a\rbb\rccc", 4, "DEF"},
      {"\r", "a\rbb\rccc", 0, "DEF"},
      {"\r", "a\rbb\rccc", -3, "a"},
      {"\r", "no separator", 1, "no separator"},
      {"\r", "no separator", 2, "DEF"},
      {"\r", "ends\r", 2, ""},
      {"::", "x::y::z", 2, "y"},
      {"", "abc", 1, "abc"},
      {"", "abc", 2, "DEF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExtractPiece(c.Sep, c.S, c.N, "DEF"), c.Expected) << c.S << " piece " << c.N;
  }
}

struct TDeleteCase {
  const char* S;
  int Index;
  int Count;
  const char* Expected;
};

TEST(DeleteRange, DeletesWithinTheString) {
  // Index counts from 1: index 2 with count 3 removes "bcd" from "abcdef". Index -1 with count 1
  // drops the last character, count -1 from index 1 clears the string, and index 0, index 7, count
  // 0 and count -5 from index 3 leave it as it is.
  const TDeleteCase cases[] = {
      {"abc\r", -1, 1, "abc"},  // the hint text's final CR
      {"", -1, 1, ""},
      {"abcdef", 2, 3, "aef"},
      {"abcdef", 1, -1, ""},
      {"abcdef", 4, 100, "abc"},
      {"abcdef", 0, 2, "abcdef"},
      {"abcdef", 7, 1, "abcdef"},
      {"abcdef", 3, 0, "abcdef"},
      {"abcdef", 3, -5, "abcdef"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DeleteRange(c.S, c.Index, c.Count), c.Expected)
        << c.S << " at " << c.Index << " count " << c.Count;
  }
}

class SaveDescriptionTest : public testing::Test {
 protected:

  std::string Written() const {
    // Binary mode returns the CR LF pairs untranslated so they can be compared exactly.
    std::ifstream in(FDir / "Vexa-Opis.txt", std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }

  TScratchDir FScratch{"glob"};
  // This is a reference to the path held by FScratch; members are initialised in declaration
  // order, so it must stay declared after FScratch.
  const std::filesystem::path& FDir = FScratch.Path();
};

TEST_F(SaveDescriptionTest, WrapsAfterThePieceThatReachesFifty) {
  struct TCase {
    std::string Text;
    std::string Expected;
  };
  const std::string nine = "abcd abcd abcd abcd abcd abcd abcd abcd abcd ";  // 45 characters
  // Every piece is written with a trailing blank. nine + "abcd" is 45 + 5 = 50 after its blank,
  // which reaches fifty and ends the line. Tabs and CR LF inside the text do not split pieces.
  const TCase cases[] = {
      {"Edytor tekstu", "Edytor tekstu "},
      {"", " "},
      {"a  b", "a  b "},  // two blanks in a row write a lone blank
      {nine + "abcd", nine + "abcd \r\n"},
      {nine + "abcd x", nine + "abcd \r\nx "},
      {nine + "abc x", nine + "abc x \r\n"},  // 49 stays on the line, x brings it to 51
      {"linia1\r\nlinia2\tkolumna", "linia1\r\nlinia2\tkolumna "},
  };
  for (const auto& c : cases) {
    // The same file is written once per row, and each row compares the file with its own case
    // only, so every call must replace the previous contents.
    SaveDescription(FDir.string() + "/", c.Text);
    EXPECT_EQ(Written(), c.Expected) << c.Text;
  }
}

TEST_F(SaveDescriptionTest, WritesUtf8AndSuppliesTheSlash) {
  // "Zażółć gęślą" in code page 1250.
  SaveDescription(FDir.string(), "Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9");
  // The directory was given without a trailing slash here, unlike the call above.
  EXPECT_EQ(Written(), "Zażółć gęślą ");
}

TEST_F(SaveDescriptionTest, LongTextBreaksIntoLinesNearFifty) {
  std::string text;
  // The words run from "slowo0 " (7 characters) to "slowo199 " (9), about 1,700 characters in all.
  for (int i = 0; i < 200; ++i) text += "slowo" + std::to_string(i) + " ";
  SaveDescription(FDir.string(), text);
  std::istringstream lines(Written());
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    ++count;
    // The last piece read has no line end of its own and may be short, so only the lines before it
    // are checked.
    if (!lines.eof()) {
      ASSERT_FALSE(line.empty());
      EXPECT_EQ(line.back(), '\r');
      EXPECT_GE(line.size() - 1, 50u);
      // A line wraps after the piece that brings it to 50, so it held at most 49 before that
      // piece. The longest piece is 9 characters, so a line is at most 58.
      EXPECT_LT(line.size() - 1, 50u + 9u);  // at most one word past 49
    }
  }
  EXPECT_GT(count, 20);
}

TEST_F(SaveDescriptionTest, MissingDirectoryEndsSilently) {
  const auto file = FDir / "plik";
  std::ofstream(file) << "x";
  // Neither target can hold the file: one parent is a regular file, the other directory does not
  // exist. The calls must return without creating anything.
  SaveDescription((file / "sub/").string(), "tekst");  // a parent that is a regular file
  SaveDescription((FDir / "brak" / "").string(), "tekst");
  EXPECT_FALSE(std::filesystem::exists(FDir / "brak"));
}

}  // namespace
