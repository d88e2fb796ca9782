// Unit Crypt: the one-byte scrambling of the archive index ("snd.dll"). Every byte of a field is
// combined with the archive key by exclusive or; the same operation scrambles and unscrambles,
// and it never changes the length.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A string of the same length whose byte i is byte i of text XOR keyByte.
std::string CryptString(std::string_view text, unsigned char keyByte);

// CryptString in place over a whole buffer, for the loader and the index writer.
void CryptBytes(char* data, std::size_t size, unsigned char keyByte);
