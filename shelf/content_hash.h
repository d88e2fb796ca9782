// The identity of a disc: the SHA-256 of its catalogue file, so that the same disc as an image,
// as a folder copy and in the drive is one disc, wherever it lies and whatever it is called.
#pragma once

#include <string>
#include <string_view>

// The SHA-256 of bytes as 64 lower-case hexadecimal digits.
std::string ContentHash(std::string_view bytes);
