/*
 * Tests SearchCurrentDisc over a seven-record catalogue in layout 1. It checks which names land in
 * the output list, the category key recorded beside each one in FoundCategoryKeys, and the
 * returned flag. For example, "gra" without case, by name and description, matches "Gra Wojenna"
 * by name, "Paint" through "GRAFIKA" in its description, "GRA" by name, and "Gra Wojenna" again
 * under ARCHIWUM. That last hit adds nothing, so the name keeps its first key, GRY. The last test
 * shows the flag is true even when every hit was already in the list.
 */
#include "browser/search/search_current_disc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The texts are literals: a record views texts that outlive it.
TListaElement Program(std::string_view name, std::string_view description,
                      std::string_view categoryKey) {
  TListaElement p;
  p.Name = name;
  p.Description = description;
  p.CategoryKey = categoryKey;
  return p;
}

TCatalogue SampleCatalogue() {
  TCatalogue c;
  c.Layout1Programs = {
      Program("Gra Wojenna", "Strategia", "GRY"),
      Program("Paint", "Program do GRAFIKA komputerowej", "GRAFIKA"),
      Program("GRA", "Zręcznościowa", "GRY"),
      Program("Gra Wojenna", "Druga wersja", "ARCHIWUM"),
      Program("Edytor", "Tekst   z trzema spacjami", "BIURO"),
      Program("\xA5rcznik", "\xB9 ma\xB3" "e", "BIURO"),  // Ąrcznik, "ą małe"
      Program("Ukryty", "poza liczbą programów", "BIURO"),
  };
  c.Layout1ProgramCount = 6;  // the last record is beyond the count and never searched
  // Only the Layout1 fields are filled, so every expected hit below assumes layout 1 is the one
  // searched.
  c.UseLayout(1);
  return c;
}

// Lines is the expected list in catalogue order. Keys runs parallel to it, one category key per
// listed name.
struct TSearchCase {
  const char* Pattern;
  bool ByName;
  bool ByDescription;
  bool CaseSensitive;
  std::vector<std::string> Lines;
  std::vector<std::string> Keys;
};

class SearchCurrentDiscTest : public testing::TestWithParam<TSearchCase> {};

TEST_P(SearchCurrentDiscTest, ListsEachNameOnceWithItsFirstCategory) {
  const auto& c = GetParam();
  TCatalogue catalogue = SampleCatalogue();
  std::vector<std::string> list;
  const bool found = SearchCurrentDisc(catalogue, c.ByName, c.ByDescription, c.CaseSensitive,
                                       list, c.Pattern);
  // The flag is expected to be true exactly when at least one name was listed.
  EXPECT_EQ(found, !c.Lines.empty());
  EXPECT_EQ(list, c.Lines);
  EXPECT_EQ(catalogue.FoundCategoryKeys, c.Keys);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SearchCurrentDiscTest,
    testing::Values(
        TSearchCase{"gra", true, true, false, {"Gra Wojenna", "Paint", "GRA"},
                    {"GRY", "GRAFIKA", "GRY"}},
        TSearchCase{"gra", true, false, false, {"Gra Wojenna", "GRA"}, {"GRY", "GRY"}},
        TSearchCase{"gra", false, true, false, {"Paint"}, {"GRAFIKA"}},
        TSearchCase{"Gra", true, true, true, {"Gra Wojenna"}, {"GRY"}},
        TSearchCase{"GRA", true, false, true, {"GRA"}, {"GRY"}},
        TSearchCase{"   ", true, true, false, {"Edytor"}, {"BIURO"}},
        TSearchCase{"\xB9", true, true, false, {"\xA5rcznik"}, {"BIURO"}},  // ą finds only ą
        TSearchCase{"\xA5", false, true, false, {}, {}},                    // Ą does not find ą
        TSearchCase{"liczb", true, true, false, {}, {}},                    // beyond ProgramCount
        TSearchCase{"", true, true, false, {}, {}},
        TSearchCase{"brak", true, true, false, {}, {}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// The flag is true even though nothing new is appended. "wersja" matches only the ARCHIWUM copy of
// "Gra Wojenna", a name already in the list, so neither the list nor the earlier key "WCZEŚNIEJ"
// gains an entry.
TEST(SearchCurrentDisc, FoundIsTrueWhenEveryNameWasListedAlready) {
  TCatalogue catalogue = SampleCatalogue();
  std::vector<std::string> list = {"Gra Wojenna"};
  catalogue.FoundCategoryKeys = {"WCZEŚNIEJ"};
  EXPECT_TRUE(SearchCurrentDisc(catalogue, false, true, false, list, "wersja"));
  EXPECT_EQ(list, std::vector<std::string>{"Gra Wojenna"});
  EXPECT_EQ(catalogue.FoundCategoryKeys, std::vector<std::string>{"WCZEŚNIEJ"});
}

}  // namespace
