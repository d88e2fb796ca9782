// Byte counts as the copy dialogs show them: the decimal digits with a comma before every group
// of three counted from the right ("1,234", "-12,345,678"). Counts are 64-bit, so the free space
// of a large disk or a tree over 2 GiB is shown in full.
#pragma once

#include <cstdint>
#include <string>

std::string FormatBytes(std::int64_t n);
