// The substring finder against the plain search of the standard library: every occurrence of
// needles of many lengths and letters, at every place around the sixteen-byte steps and the end
// of the text.
#include "base/substring_finder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::size_t> AllOf(const TSubstringFinder& finder, std::string_view text) {
  std::vector<std::size_t> found;
  for (std::size_t at = 0; (at = finder.Find(text, at)) != std::string_view::npos; ++at) {
    found.push_back(at);
  }
  return found;
}

std::vector<std::size_t> Expected(std::string_view needle, std::string_view text) {
  std::vector<std::size_t> found;
  for (std::size_t at = 0; (at = text.find(needle, at)) != std::string_view::npos; ++at) {
    found.push_back(at);
  }
  return found;
}

TEST(SubstringFinder, FindsWhatTheStandardSearchFindsAtEveryPlace) {
  const std::string needles[] = {"x",  "ab", "aab",        "edytor", "zzzz", "qxq",
                                 "a a", "1234567890abcdefg", "\xc5\xba" "r", "a\nb"};
  for (const std::string& needle : needles) {
    const TSubstringFinder finder(needle);
    // The needle at each place of a text of each length up to a few steps of sixteen, in text
    // made of the needle's own letters so that near misses abound.
    for (std::size_t size = 0; size < 70; ++size) {
      std::string text;
      for (std::size_t i = 0; i < size; ++i) text += needle[(i * 7 + i / 3) % needle.size()];
      for (std::size_t place = 0; place + needle.size() <= size; place += 5) {
        std::string with = text;
        with.replace(place, needle.size(), needle);
        ASSERT_EQ(AllOf(finder, with), Expected(needle, with)) << needle << " in " << with;
      }
      ASSERT_EQ(AllOf(finder, text), Expected(needle, text)) << needle << " in " << text;
    }
  }
}

TEST(SubstringFinder, EmptyNeedlesAndPlacesPastTheEnd) {
  EXPECT_EQ(TSubstringFinder("").Find("abc", 2), 2u);
  EXPECT_EQ(TSubstringFinder("").Find("abc", 4), std::string_view::npos);
  EXPECT_EQ(TSubstringFinder("abc").Find("abc", 1), std::string_view::npos);
  EXPECT_EQ(TSubstringFinder("abcd").Find("abc"), std::string_view::npos);
  EXPECT_EQ(TSubstringFinder("c").Find("abc", 2), 2u);
}

}  // namespace
