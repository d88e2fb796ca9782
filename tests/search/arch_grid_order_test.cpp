// The archive results' order against the collator it stands for: the fast comparison and the
// sort of many rows agree with QCollator (Polish) on texts full of the cases where a shortcut
// could go wrong (letters equal but for case or accents, Polish letters, characters that are
// ignored or stand for two letters, shared starts longer than the sort key, equal texts), and the
// grid's model sorts by each column in both directions with equal texts in index order.
#include "base/code_page.h"
#include "browser/search/arch.h"
#include "browser/search/arch_grid.h"
#include "browser/search/arch_grid_order.h"
#include "browser/search/arch_writer.h"
#include "browser/ui/qt_text.h"

#include <QCollator>
#include <QLocale>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

std::string Cp(const char* utf8) { return Utf8ToCp1250(utf8).value(); }

std::string Scrambled(std::string text, unsigned char key) {
  for (char& c : text) c = static_cast<char>(c ^ key);
  return text;
}

int Sign(int value) { return (value > 0) - (value < 0); }

// Texts built from pieces chosen to collide: the same letters in other cases and with accents,
// the Polish letters beside their bases, characters without a weight of their own (ß, the soft
// hyphen, a control character, dashes and quotes), digits and punctuation, and a long shared
// start, so that neighbours in the order differ late or only at the lower levels.
std::vector<std::string> CollidingTexts(std::size_t count, unsigned seed) {
  const std::vector<std::string> pieces = {
      "a", "A", "ą", "Ą", "á", "ä", "b", "c", "C", "ć", "č", "e", "ę", "é", "l", "L", "ł", "Ł",
      "n", "ń", "o", "ó", "Ó", "ö", "s", "ś", "S", "ss", "ß", "z", "ź", "ż", "Ż", "ž", " ", "-",
      "–", "„", "”", "…", "1", "2", "10", "/", "(", "!", "\xC2\xAD", "\x01", "™", "ý", "ř"};
  const std::string longStart = "Edytor tekstów wielojęzycznych ";
  std::mt19937 random(seed);
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < count; ++i) {
    std::string utf8 = random() % 4 == 0 ? longStart : std::string();
    const std::size_t length = random() % 6;
    for (std::size_t j = 0; j < length; ++j) utf8 += pieces[random() % pieces.size()];
    texts.push_back(Cp(utf8.c_str()));
    if (random() % 8 == 0) texts.push_back(texts.back());  // equal texts on other lines
  }
  return texts;
}

class ArchGridCollationTest : public ::testing::TestWithParam<unsigned char> {
 protected:
  QCollator Collator{QLocale(QLocale::Polish, QLocale::Poland)};
};

TEST_P(ArchGridCollationTest, ComparesAsTheCollatorDoes) {
  const unsigned char key = GetParam();
  const TArchGridCollation collation(key);
  const std::vector<std::string> texts = CollidingTexts(400, 7);
  for (const std::string& a : texts) {
    for (const std::string& b : texts) {
      const int expected = Sign(Collator.compare(Cp1250ToQString(a), Cp1250ToQString(b)));
      ASSERT_EQ(Sign(collation.Compare(Scrambled(a, key), Scrambled(b, key))), expected)
          << Cp1250ToUtf8(a) << " | " << Cp1250ToUtf8(b);
    }
  }
}

TEST_P(ArchGridCollationTest, SortsLinesAsTheCollatorWithEqualTextsInLineOrder) {
  const unsigned char key = GetParam();
  const TArchGridCollation collation(key);
  const std::vector<std::string> texts = CollidingTexts(3000, 11);
  std::vector<std::string> scrambled;
  for (const std::string& text : texts) scrambled.push_back(Scrambled(text, key));
  std::vector<TArchSortItem> items;
  // Lines in ascending order with gaps, as a search's hits are.
  for (std::size_t i = 0; i < texts.size(); ++i) {
    items.push_back({scrambled[i], static_cast<std::uint32_t>(3 * i + 1)});
  }
  for (const bool descending : {false, true}) {
    std::vector<std::size_t> expected(texts.size());
    for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = i;
    std::stable_sort(expected.begin(), expected.end(), [&](std::size_t a, std::size_t b) {
      const int c = Collator.compare(Cp1250ToQString(texts[a]), Cp1250ToQString(texts[b]));
      return descending ? c > 0 : c < 0;
    });
    const std::vector<std::uint32_t> lines = collation.SortLines(items, descending);
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      ASSERT_EQ(lines[i], items[expected[i]].Line) << "descending " << descending << " row " << i
                                                   << ": " << Cp1250ToUtf8(texts[expected[i]]);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, ArchGridCollationTest,
                         ::testing::Values(static_cast<unsigned char>(0), kDefaultArchiveKey));

// ---- the grid's model ----------------------------------------------------------------------

struct TRow {
  const char* ProgramName;
  const char* DiscName;
  const char* Directory;
};

// In index order; line 3 has no name and is no hit.
const std::vector<TRow> kRows = {
    {"Lampa", "CD 2/99", "LAMPA"},     {"łódka", "CD 1/99", "LODKA"}, {"Ćma", "CD 2/99", "CMA"},
    {"", "CD 9/99", "PUSTA"},          {"lampa", "CD 1/98", "lampa"}, {"Lampa", "CD 9/97", "L97"},
    {"Zebra", "cd 1/99", "ZEBRA"},     {"Cena", "CD 10/99", "Ćwicz"},
};

struct TSortCase {
  const char* Name;
  int Column;
  Qt::SortOrder Order;
  std::vector<int> Lines;  // the rows' lines after the sort
};

class ArchGridModelSort : public ::testing::TestWithParam<TSortCase> {};

TEST_P(ArchGridModelSort, SortsByTheColumnWithEqualTextsInIndexOrder) {
  std::vector<TArchiveRec> recs;
  for (const TRow& row : kRows) {
    recs.push_back({Cp(row.DiscName), Cp(row.Directory), Cp(row.ProgramName), "opis"});
  }
  TArchive archive;
  archive.LoadArchiveBytes(WriteArchiveIndex(recs, kDefaultArchiveKey).Value(),
                           kDefaultArchiveKey);
  TArchGridModel model;
  model.SetHits(archive, {0, 1, 2, 4, 5, 6, 7});
  model.SortRows(GetParam().Column, GetParam().Order);
  std::vector<int> lines;
  for (int row = 0; row < model.rowCount(); ++row) {
    const std::string name = model.Cell(0, row);
    const std::string disc = model.Cell(1, row);
    const auto line = std::find_if(kRows.begin(), kRows.end(), [&](const TRow& r) {
      return Cp(r.ProgramName) == name && Cp(r.DiscName) == disc;
    });
    lines.push_back(static_cast<int>(line - kRows.begin()));
    // The row's texts come from its own line, the hidden ones too.
    EXPECT_EQ(Cp1250ToUtf8(model.Cell(2, row)), kRows[static_cast<std::size_t>(lines.back())].Directory);
    EXPECT_EQ(model.Cell(3, row), "opis");
  }
  EXPECT_EQ(lines, GetParam().Lines);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, ArchGridModelSort,
    ::testing::Values(
        // Ć after C, ł after l; "Lampa", "lampa", "Lampa": lower case first, then index order.
        TSortCase{"NameAscending", 0, Qt::AscendingOrder, {7, 2, 4, 0, 5, 1, 6}},
        TSortCase{"NameDescending", 0, Qt::DescendingOrder, {6, 1, 0, 5, 4, 2, 7}},
        // Numbers compare character by character, '/' before the digits ("1/99" before "10/99"
        // before "2/99"); letter case only where all else is equal.
        TSortCase{"DiscAscending", 1, Qt::AscendingOrder, {4, 6, 1, 7, 0, 2, 5}},
        TSortCase{"DiscDescending", 1, Qt::DescendingOrder, {5, 0, 2, 7, 1, 6, 4}},
        TSortCase{"HiddenDirectory", 2, Qt::AscendingOrder, {2, 7, 5, 4, 0, 1, 6}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ArchGridModel, KeepsOneLineNumberPerHitAndShowsOneEmptyRowBeforeASearch) {
  // The hit itself is the line number; its texts stay in the index.
  static_assert(sizeof(TArchGridModel::THit) <= 4);
  TArchGridModel model;
  model.Clear();
  EXPECT_EQ(model.rowCount(), 1);
  EXPECT_EQ(model.Cell(0, 0), "");
  EXPECT_EQ(model.Cell(0, 1), "");
}

}  // namespace
