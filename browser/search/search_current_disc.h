// The search over the loaded catalogue (the find dialog's "bieżąca"): which programs of the
// working layout match a pattern, listed once per distinct name, with the category of each line
// kept in the catalogue's FoundCategoryKeys for the results window. Pattern and fields are code
// page 1250 bytes; without case sensitivity only a..z are folded (UpperAscii), so Polish letters
// match only in the case typed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "browser/catalogue/str_base.h"

// For each program of catalogue.Programs() in order: it matches when byName is set and the pattern
// occurs in its Name, or byDescription is set and the pattern occurs in its Description. A
// matching program whose Name equals no line of list yet (byte for byte) appends its Name to
// list and its CategoryKey to catalogue.FoundCategoryKeys at the new line's index. True when any
// program matched, even when all their names were listed already. An empty pattern finds nothing.
bool SearchCurrentDisc(TCatalogue& catalogue, bool byName, bool byDescription, bool caseSensitive,
                       std::vector<std::string>& list, std::string_view pattern);
