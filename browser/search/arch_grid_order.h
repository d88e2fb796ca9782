// The order of the archive results grid: code page 1250 texts in the Polish collation (QCollator,
// Polish), compared fast enough to sort hundreds of thousands of rows while the user waits.
//
// The collation compares the base letters of two texts first (the primary level), then accents,
// then letter case. Most characters of the archive's texts (ASCII, the Polish letters, letters
// that are an ASCII letter with accents) give exactly one primary weight, so two texts made of
// them are ordered by their first differing weight without the collator. The weights are taken
// from the collator itself when the order is made: each such character is placed among the others
// and grouped with those it equals at the primary level. Texts that are equal at that level, and
// texts with any other character at the place they differ (a character that may be ignorable or
// stand for two letters), go to the collator; equal bytes are equal without it.
#pragma once

#include <QCollator>

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

// One text to sort (a view of an index line's field, scrambled) and the line it belongs to.
struct TArchSortItem {
  std::string_view Text;
  std::uint32_t Line = 0;
};

class TArchGridCollation {
 public:
  // The order of texts scrambled with key (byte XOR key), as the archive index holds them.
  explicit TArchGridCollation(unsigned char key = 0);

  // Negative, zero or positive as a sorts before, with or after b (both scrambled with the key).
  int Compare(std::string_view a, std::string_view b) const;

  // The lines of the items in the order of their texts, ascending or descending; items whose
  // texts are equal keep the order of their lines (ascending) either way.
  std::vector<std::uint32_t> SortLines(const std::vector<TArchSortItem>& items,
                                       bool descending) const;

 private:
  // Weight 0: a character the collator must judge; 1: the text's end; 2 and up: primary weights.
  static constexpr std::uint8_t kOther = 0;
  static constexpr std::uint8_t kEnd = 1;
  // The weights of a text's first 8 * kKeyWords characters, packed 8 to a word from the highest
  // byte down; after the end or the first other character the bytes are 0.
  static constexpr std::size_t kKeyWords = 4;
  using TKey = std::array<std::uint64_t, kKeyWords>;

  struct TKeyed {
    TKey Key;
    std::string_view Text;
    std::uint32_t Line;
  };

  std::uint8_t Weight(std::string_view text, std::size_t i) const {
    return i < text.size() ? FWeight[static_cast<unsigned char>(text[i])] : kEnd;
  }
  // The key of a text, and whether every character of it has a weight of its own.
  bool MakeKey(std::string_view text, TKey& key) const;
  // Compare, starting with the texts' keys.
  int CompareKeyed(const TKeyed& a, const TKeyed& b) const;
  // Compares weight by weight from the first byte in which the texts differ.
  int CompareFrom(std::string_view a, std::string_view b) const;
  // The collator's verdict on the unscrambled texts; equal bytes are equal.
  int CompareExactly(std::string_view a, std::string_view b) const;

  std::array<std::uint8_t, 256> FWeight{};  // by scrambled byte
  unsigned char FKey;
  QCollator FCollator;
};
