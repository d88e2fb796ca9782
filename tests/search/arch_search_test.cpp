// Which archive entries a search finds: fields searched, letter case, listing rules, and the
// scan's agreement with a plain entry-by-entry reference on random indexes.
#include "browser/search/arch_search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/glob.h"
#include "browser/search/arch_writer.h"

namespace {

constexpr unsigned char kKey = 144;

TArchive Load(const std::vector<TArchiveRec>& entries, unsigned char key = kKey) {
  TResult<std::string> index = WriteArchiveIndex(entries, key);
  EXPECT_TRUE(index.Ok()) << index.Error().Message;
  TArchive archive;
  archive.LoadArchiveBytes(index.Ok() ? index.Value() : std::string(), key);
  return archive;
}

std::vector<std::size_t> Rows(std::initializer_list<std::size_t> rows) { return rows; }

// The search as the entry-by-entry loop states it, folding with the browser's UpperAscii.
std::vector<std::size_t> Reference(const TArchive& archive, bool byName, bool byDescription,
                                   bool caseSensitive, std::string_view pattern) {
  std::vector<std::size_t> rows;
  if (pattern.empty()) return rows;
  const std::string pat = caseSensitive ? std::string(pattern) : UpperAscii(pattern);
  auto contains = [&](std::string_view field) {
    return (caseSensitive ? std::string(field) : UpperAscii(field)).find(pat) != std::string::npos;
  };
  const auto& entries = archive.ArchiveEntries();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const TArchiveRec& e = entries[i];
    const bool match = (byName && contains(e.ProgramName)) ||
                       (byDescription && contains(e.Description));
    if (match && !e.ProgramName.empty() && !e.DiscName.empty()) rows.push_back(i);
  }
  return rows;
}

const std::vector<TArchiveRec> kIndex = {
    {"CD 1/99", "NARZEDZIA\\EDYTOR", "EDYTOR TEKSTU", "Prosty edytor plik\xF3w tekstowych"},
    {"CD 2/99", "NARZEDZIA\\ED", "\xCA" "DYTOR", "Edytor z polskimi literami"},
    {"CD 3/99", "GRY\\GRA", "Gra Wojenna", "Strategia czasu rzeczywistego"},
    {"CD 4/99", "GRY\\INNE", "Szachy", "GRAFIKA 3D i edytor plansz"},
    {"", "BEZ\\PLYTY", "Edytor bez p\xB3yty", "edytor"},
    {"CD 5/99", "BEZ\\NAZWY", "", "edytor bez nazwy"},
    {"CD 6/99", "GRY\\GRA", "Gra Wojenna", "Ta sama gra na innej p\xB3ycie"},
    {"CD 7/99", "edytor", "Kalkulator", "Liczy"},
};

struct TSearchCase {
  const char* Name;
  bool ByName, ByDescription, CaseSensitive;
  std::string Pattern;
  std::vector<std::size_t> Expected;
};

class ArchiveSearch : public ::testing::TestWithParam<TSearchCase> {};

TEST_P(ArchiveSearch, FindsTheListedEntriesInIndexOrder) {
  const TSearchCase& c = GetParam();
  const TArchive archive = Load(kIndex);
  EXPECT_EQ(SearchArchiveRows(archive, c.ByName, c.ByDescription, c.CaseSensitive, c.Pattern),
            c.Expected);
}

// The scan levels this processor can run; each must find exactly what the plain loop finds.
std::vector<TScanLevel> Levels() {
  std::vector<TScanLevel> levels = {TScanLevel::Plain};
  if (BestScanLevel() >= TScanLevel::Sse2) levels.push_back(TScanLevel::Sse2);
  if (BestScanLevel() >= TScanLevel::Avx2) levels.push_back(TScanLevel::Avx2);
  return levels;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArchiveSearch,
    ::testing::Values(
        // Only a..z fold: "edytor" finds EDYTOR but not ĘDYTOR; entries without a disc name or
        // program name are never listed; the directory is not searched.
        TSearchCase{"FoldsAsciiOnly", true, false, false, "edytor", Rows({0})},
        TSearchCase{"NamesAndDescriptions", true, true, false, "edytor", Rows({0, 1, 3})},
        TSearchCase{"DescriptionsOnly", false, true, false, "EDYTOR", Rows({0, 1, 3})},
        TSearchCase{"CaseSensitiveName", true, false, true, "Gra", Rows({2, 6})},
        TSearchCase{"CaseSensitiveMisses", true, false, true, "GRA", Rows({})},
        TSearchCase{"CaseInsensitiveBoth", true, true, false, "gra", Rows({2, 3, 6})},
        TSearchCase{"PolishLetterInTypedCase", true, false, false, "\xCA" "D", Rows({1})},
        TSearchCase{"PolishLetterOtherCase", true, false, false, "\xEA" "d", Rows({})},
        TSearchCase{"NeitherField", false, false, false, "edytor", Rows({})},
        TSearchCase{"EmptyPattern", true, true, false, "", Rows({})},
        TSearchCase{"DiscNameNotSearched", true, true, false, "CD 1", Rows({})},
        TSearchCase{"WholeLastDescription", false, true, true, "Liczy", Rows({7})},
        // The fields are separated by a TAB that reads, unscrambled, as 0x99; no occurrence may
        // run from the name into the description.
        TSearchCase{"NotAcrossTheSeparator", true, true, true,
                    std::string("Szachy") + static_cast<char>('\t' ^ kKey) + "GRAFIKA", Rows({})}),
    [](const ::testing::TestParamInfo<TSearchCase>& info) { return std::string(info.param.Name); });

TEST(ArchiveSearch, EmptyIndexFindsNothing) {
  TArchive archive;
  EXPECT_TRUE(SearchArchiveRows(archive, true, true, false, "a").empty());
  archive.LoadArchiveBytes("", kKey);
  EXPECT_TRUE(SearchArchiveRows(archive, true, true, false, "a").empty());
}

// Random indexes over a small alphabet (so that patterns occur often, in every field and across
// separators), long enough fields for the 16-byte scan, against the reference loop.
TEST(ArchiveSearch, AgreesWithTheEntryByEntryLoop) {
  std::mt19937 random(20240601);
  const std::string alphabet = "aAbB \xB9\xA5z";
  auto text = [&](std::size_t maxLength) {
    std::string s(std::uniform_int_distribution<std::size_t>(0, maxLength)(random), ' ');
    for (char& c : s) c = alphabet[std::uniform_int_distribution<std::size_t>(0, 7)(random)];
    return s;
  };
  for (unsigned char key : {kKey, static_cast<unsigned char>(0)}) {
    std::vector<std::string> storage;
    storage.reserve(4 * 150);
    std::vector<TArchiveRec> entries;
    for (int i = 0; i < 150; ++i) {
      for (std::size_t length : {3, 8, 30, 90}) storage.push_back(text(length));
      const std::size_t n = storage.size();
      entries.push_back({storage[n - 4], storage[n - 3], storage[n - 2], storage[n - 1]});
    }
    const TArchive archive = Load(entries, key);
    for (int p = 0; p < 80; ++p) {
      std::string pattern = text(p % 3 == 0 ? 20 : 4);
      if (pattern.empty()) pattern = "a";
      for (int flags = 0; flags < 8; ++flags) {
        const bool byName = flags & 1, byDescription = flags & 2, caseSensitive = flags & 4;
        const auto expected = Reference(archive, byName, byDescription, caseSensitive, pattern);
        for (TScanLevel level : Levels()) {
          ASSERT_EQ(
              SearchArchiveRows(archive, byName, byDescription, caseSensitive, pattern, level),
              expected)
              << "pattern '" << pattern << "' flags " << flags << " key " << int(key)
              << " level " << static_cast<int>(level);
        }
      }
    }
  }
}

// Case-insensitive matching of single bytes over all 256 values: a text byte and a pattern byte
// match exactly when their folded forms are equal. A byte that would scramble to a separator
// under one key is covered by the other.
TEST(ArchiveSearch, FoldsEveryByteLikeUpperAscii) {
  for (unsigned char key : {kKey, static_cast<unsigned char>(0)}) {
    std::vector<std::string> names;
    std::vector<TArchiveRec> entries;
    for (int b = 0; b < 256; ++b) {
      const auto raw = static_cast<unsigned char>(b ^ key);
      const bool representable = b != '\t' && b != '\r' && b != '\n' && raw != '\t' &&
                                 raw != '\r' && raw != 0x1A;
      names.push_back(representable ? std::string(1, static_cast<char>(b)) : "-");
    }
    for (const std::string& name : names) entries.push_back({"CD", "K", name, ""});
    const TArchive archive = Load(entries, key);
    for (int b = 0; b < 256; ++b) {
      const std::string pattern(1, static_cast<char>(b));
      for (TScanLevel level : Levels()) {
        ASSERT_EQ(SearchArchiveRows(archive, true, false, false, pattern, level),
                  Reference(archive, true, false, false, pattern))
            << "byte " << b << " key " << int(key) << " level " << static_cast<int>(level);
      }
    }
  }
}

}  // namespace
