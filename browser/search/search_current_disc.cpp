/*
 * Scans the catalogue's programs for a pattern and adds each distinct matching name to the
 * caller's list, keeping each line's category key beside it. When case does not matter, the
 * pattern is uppercased once and each tested field is uppercased per test.
 */
#include "browser/search/search_current_disc.h"

#include <algorithm>
#include <unordered_set>

#include "base/glob.h"

namespace {

bool Contains(std::string_view text, std::string_view pattern, bool caseSensitive) {
  if (caseSensitive) return text.find(pattern) != std::string_view::npos;
  return UpperAscii(text).find(pattern) != std::string::npos;
}

}  // namespace

bool SearchCurrentDisc(TCatalogue& catalogue, bool byName, bool byDescription, bool caseSensitive,
                       std::vector<std::string>& list, std::string_view pattern) {
  if (pattern.empty()) return false;
  const std::string wanted = caseSensitive ? std::string(pattern) : UpperAscii(pattern);
  std::unordered_set<std::string> listed(list.begin(), list.end());
  bool found = false;
  // The lesser of ProgramCount and the vector's size, so the loop never reads past the loaded
  // programs.
  const int count = std::min<int>(catalogue.ProgramCount, static_cast<int>(catalogue.Programs().size()));
  for (int i = 0; i < count; ++i) {
    const TListaElement& program = catalogue.Programs()[static_cast<size_t>(i)];
    const bool matches = (byName && Contains(program.Name, wanted, caseSensitive)) ||
                         (byDescription && Contains(program.Description, wanted, caseSensitive));
    if (!matches) continue;
    found = true;
    if (!listed.emplace(program.Name).second) continue;
    list.emplace_back(program.Name);
    auto& keys = catalogue.FoundCategoryKeys;
    // Keys only grow, never shrink: a longer key list keeps its extra entries, and the new line's
    // slot is overwritten.
    if (keys.size() < list.size()) keys.resize(list.size());
    keys[list.size() - 1] = program.CategoryKey;
  }
  return found;
}
