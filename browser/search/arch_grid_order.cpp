#include "browser/search/arch_grid_order.h"

#include "browser/ui/qt_text.h"

#include <QLocale>

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr unsigned char kLStroke = 0xB3;         // ł
constexpr unsigned char kCapitalLStroke = 0xA3;  // Ł

QString CharacterOf(unsigned char byte) {
  const char c = static_cast<char>(byte);
  return Cp1250ToQString(std::string_view(&c, 1));
}

// Characters that give exactly one primary weight: the printable ASCII characters, ł and Ł (a
// letter of their own), and the letters whose canonical decomposition is an ASCII letter with
// combining accents (the accents weigh only at the accent level).
bool OneWeight(unsigned char byte) {
  if (byte >= 0x20 && byte <= 0x7E) return true;
  if (byte == kLStroke || byte == kCapitalLStroke) return true;
  if (byte < 0x80) return false;
  const QString character = CharacterOf(byte);
  if (character.size() != 1 || character.front().decompositionTag() != QChar::Canonical) {
    return false;
  }
  const QString parts = character.front().decomposition();
  if (parts.isEmpty() || parts.front().unicode() >= 0x80 || !parts.front().isLetter()) return false;
  return std::all_of(parts.begin() + 1, parts.end(), [](QChar c) { return c.isMark(); });
}

}  // namespace

TArchGridCollation::TArchGridCollation(unsigned char key)
    : FKey(key), FCollator(QLocale(QLocale::Polish, QLocale::Poland)) {
  std::vector<unsigned char> bytes;
  for (int byte = 0; byte < 256; ++byte) {
    if (OneWeight(static_cast<unsigned char>(byte))) bytes.push_back(static_cast<unsigned char>(byte));
  }
  std::stable_sort(bytes.begin(), bytes.end(), [&](unsigned char a, unsigned char b) {
    return FCollator.compare(CharacterOf(a), CharacterOf(b)) < 0;
  });
  // Neighbours in the collator's order are equal at the primary level when the letter after them
  // decides: x + "a" before y + "b", and x + "b" after y + "a".
  const auto primaryEqual = [&](unsigned char x, unsigned char y) {
    const QString a = QStringLiteral("a");
    const QString b = QStringLiteral("b");
    return FCollator.compare(CharacterOf(x) + a, CharacterOf(y) + b) < 0 &&
           FCollator.compare(CharacterOf(x) + b, CharacterOf(y) + a) > 0;
  };
  int weight = kEnd + 1;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0 && !primaryEqual(bytes[i - 1], bytes[i])) ++weight;
    // At most 95 + 2 + 126 characters, so the weights stay below 256.
    FWeight[static_cast<unsigned char>(bytes[i] ^ key)] = static_cast<std::uint8_t>(weight);
  }
}

bool TArchGridCollation::MakeKey(std::string_view text, TKey& key) const {
  key = {};
  for (std::size_t i = 0; i < 8 * kKeyWords; ++i) {
    const std::uint8_t w = Weight(text, i);
    key[i / 8] |= static_cast<std::uint64_t>(w) << (8 * (7 - i % 8));
    if (w == kOther) return false;
    if (w == kEnd) return true;
  }
  for (std::size_t i = 8 * kKeyWords; i < text.size(); ++i) {
    if (Weight(text, i) == kOther) return false;
  }
  return true;
}

int TArchGridCollation::Compare(std::string_view a, std::string_view b) const {
  TKeyed keyedA{{}, a, 0};
  TKeyed keyedB{{}, b, 0};
  MakeKey(a, keyedA.Key);
  MakeKey(b, keyedB.Key);
  return CompareKeyed(keyedA, keyedB);
}

int TArchGridCollation::CompareKeyed(const TKeyed& a, const TKeyed& b) const {
  for (std::size_t word = 0; word < kKeyWords; ++word) {
    const std::uint64_t ka = a.Key[word];
    const std::uint64_t kb = b.Key[word];
    if (ka == kb) continue;
    // Every weight before the first difference is a primary weight in both texts (a key ends at
    // its text's end or at its first other character, with zeros after it).
    const int shift = 56 - std::countl_zero(ka ^ kb) / 8 * 8;
    const auto wa = static_cast<std::uint8_t>(ka >> shift);
    const auto wb = static_cast<std::uint8_t>(kb >> shift);
    if (wa != kOther && wb != kOther) return wa < wb ? -1 : 1;
    return CompareExactly(a.Text, b.Text);
  }
  return CompareFrom(a.Text, b.Text);
}

std::vector<std::uint32_t> TArchGridCollation::SortLines(const std::vector<TArchSortItem>& items,
                                                         bool descending) const {
  const auto less = [&](const TKeyed& a, const TKeyed& b) {
    const int c = CompareKeyed(a, b);
    if (c != 0) return descending ? c > 0 : c < 0;
    return a.Line < b.Line;
  };
  // The keys are made in the items' order (an index read front to back). Texts whose characters
  // all have a weight of their own are sorted by their keys alone, which needs no text; the few
  // others are sorted with the collator's help and merged in.
  std::vector<TKeyed> weighed;
  std::vector<TKeyed> others;
  weighed.reserve(items.size());
  for (const TArchSortItem& item : items) {
    TKeyed keyed{{}, item.Text, item.Line};
    (MakeKey(item.Text, keyed.Key) ? weighed : others).push_back(keyed);
  }
  std::sort(weighed.begin(), weighed.end(), [&](const TKeyed& a, const TKeyed& b) {
    for (std::size_t w = 0; w < kKeyWords; ++w) {
      if (a.Key[w] != b.Key[w]) return descending ? a.Key[w] > b.Key[w] : a.Key[w] < b.Key[w];
    }
    return a.Line < b.Line;
  });
  // Texts with equal keys: equal bytes are in order already; the rest (texts longer than the key,
  // or different only in accents or letter case) are ordered with their texts.
  for (auto run = weighed.begin(); run != weighed.end();) {
    const auto runEnd = std::find_if(run + 1, weighed.end(), [&](const TKeyed& k) {
      for (std::size_t w = 0; w < kKeyWords; ++w) {
        if (k.Key[w] != run->Key[w]) return true;
      }
      return false;
    });
    if (runEnd - run > 1) {
      const bool whole = (run->Key.back() & 0xFF) <= kEnd;
      const bool same = whole && std::all_of(run + 1, runEnd, [&](const TKeyed& k) {
                          return k.Text == run->Text;
                        });
      if (!same) std::sort(run, runEnd, less);
    }
    run = runEnd;
  }
  if (!others.empty()) {
    std::sort(others.begin(), others.end(), less);
    std::vector<TKeyed> merged(weighed.size() + others.size());
    std::merge(weighed.begin(), weighed.end(), others.begin(), others.end(), merged.begin(), less);
    weighed = std::move(merged);
  }
  std::vector<std::uint32_t> lines(weighed.size());
  for (std::size_t i = 0; i < weighed.size(); ++i) lines[i] = weighed[i].Line;
  return lines;
}

int TArchGridCollation::CompareFrom(std::string_view a, std::string_view b) const {
  // Bytes the texts share at their start weigh the same in both (no character of code page 1250
  // joins with the next one in the collation), so the weights are compared from the first byte
  // that differs on, eight bytes at a time up to it.
  const std::size_t shorter = std::min(a.size(), b.size());
  std::size_t i = 0;
  for (; i + 8 <= shorter; i += 8) {
    std::uint64_t wordA;
    std::uint64_t wordB;
    std::memcpy(&wordA, a.data() + i, 8);
    std::memcpy(&wordB, b.data() + i, 8);
    if (wordA != wordB) break;
  }
  while (i < shorter && a[i] == b[i]) ++i;
  if (i == shorter && a.size() == b.size()) return 0;
  for (;; ++i) {
    const std::uint8_t wa = Weight(a, i);
    const std::uint8_t wb = Weight(b, i);
    if (wa == kOther || wb == kOther) return CompareExactly(a, b);
    if (wa != wb) return wa < wb ? -1 : 1;
    if (wa == kEnd) return CompareExactly(a, b);  // equal at the primary level
  }
}

int TArchGridCollation::CompareExactly(std::string_view a, std::string_view b) const {
  if (a == b) return 0;
  const auto text = [this](std::string_view scrambled) {
    std::string bytes(scrambled);
    for (char& c : bytes) c = static_cast<char>(c ^ FKey);
    return Cp1250ToQString(bytes);
  };
  return FCollator.compare(text(a), text(b));
}
