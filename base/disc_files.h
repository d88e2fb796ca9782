// Names of the files a disc carries that more than one layer looks for: the catalogue is found by
// the host layer (where the disc is) and read by the catalogue engine.
#pragma once

#include <string_view>

// The name of the catalogue file in the disc's program directory (matched in any letter case).
inline constexpr std::string_view kCatalogueFileName = "vexa.dat";
