// Folding texts for the shelf's search: letter case is ignored for a..z and the Polish letters,
// and a query without Polish letters also finds them ("zrodlo" finds "Źródło"). The index holds
// the stripped form (lower case, Polish letters without their marks); a query that carries Polish
// letters is checked once more against the lower-case form, which keeps them, so that "źródło"
// matches "Źródło" but not "zrodlo". Texts are UTF-8.
#pragma once

#include <string>
#include <string_view>

// Lower case, Polish letters without diacritics: "Źródło" -> "zrodlo".
std::string FoldStripped(std::string_view text);
// Lower case only: "Źródło" -> "źródło".
std::string FoldLower(std::string_view text);
// True when text holds one of the Polish letters with a diacritic (either case).
bool HasPolishLetters(std::string_view text);
// The number of characters (code points) of UTF-8 text.
std::size_t CharacterCount(std::string_view text);
