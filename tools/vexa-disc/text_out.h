// The text output of vexa-disc: code page 1250 bytes as UTF-8, with the control bytes 0x00-0x1F
// and 0x7F written as \xHH (two upper-case hex digits), so every field stays on its line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

std::string ToOutputText(std::string_view cp1250);
// The same for text that is UTF-8 already (a text that is not UTF-8, such as a file written in the
// old code page, is read as code page 1250).
std::string OutputText(std::string_view value);

// Writes the fields as one line to stdout: each field converted, separated by TAB, ending in LF.
void PrintFields(const std::vector<std::string_view>& fields);
