// The matching step of the archive search: which entries of the loaded archive index match a
// pattern, in index order, before the results window sorts them. The pattern and the entries are
// code page 1250 bytes; without case sensitivity only a..z and A..Z are taken as equal (the folding
// of UpperAscii), so Polish letters match only in the case typed.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "browser/search/arch.h"
#include "browser/search/arch_scan.h"

// The indices of the entries whose ProgramName (byName) or Description (byDescription) contains
// the pattern, and whose ProgramName and DiscName are both non-empty (an entry without them is
// never listed). An empty pattern finds nothing.
std::vector<std::size_t> SearchArchiveRows(const TArchive& archive, bool byName, bool byDescription,
                                           bool caseSensitive, std::string_view pattern);

// The same with the scan's instructions chosen by the caller (for tests and benchmarks).
std::vector<std::size_t> SearchArchiveRows(const TArchive& archive, bool byName, bool byDescription,
                                           bool caseSensitive, std::string_view pattern,
                                           TScanLevel level);
