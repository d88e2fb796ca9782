// Shared string routines of the browser and the description file written beside a copied
// program. Every routine works on code page 1250 bytes, one byte per character, as the catalogue
// and the archive index store them; positions and counts are in bytes.
#pragma once

#include <string>
#include <string_view>

// The byte with a..z folded to A..Z; every other byte (Polish letters included) unchanged.
constexpr unsigned char UpperAsciiByte(unsigned char byte) {
  return (byte >= 'a' && byte <= 'z') ? static_cast<unsigned char>(byte - ('a' - 'A')) : byte;
}

// A copy of S with a..z folded to A..Z. Every key comparison and every case-insensitive search
// compares the UpperAscii of both sides.
std::string UpperAscii(std::string_view s);

// How often Sub occurs in S, overlapping occurrences included (each occurrence found is followed
// by a search that starts one byte after its beginning). An empty Sub occurs 0 times.
int CountSubstr(std::string_view sub, std::string_view s);

// The N-th piece (1-based) of S split at Sep: N = 1 is the text before the first Sep, the last
// piece the text after the last Sep. N = 0, or fewer than N - 1 separators, gives Default; N
// below 0 behaves as 1. An empty Sep is never found.
std::string ExtractPiece(std::string_view sep, std::string_view s, int n,
                         std::string_view defaultText);

// S with Count bytes deleted from the 1-based position Index. Index -1 stands for the length of
// S, Count -1 for the length of S; an Index below 1 or beyond the end, or a Count below 1,
// deletes nothing; a Count running past the end deletes up to the end.
std::string DeleteRange(std::string_view s, int index, int count);

// The name of the description file SaveDescription writes.
inline constexpr std::string_view kDescriptionFileName = "Vexa-Opis.txt";

// Writes Text (code page 1250) word-wrapped into Dir + "Vexa-Opis.txt" as UTF-8. Every word is
// followed by one blank; the word that brings the line to 50 characters or more closes the line
// and CR LF follows it. Blanks are the only word separators: line breaks and tabs inside Text
// are written as they stand. Dir is a host path (UTF-8); a missing trailing '/' is supplied.
// Input/output errors end the routine silently (nothing is reported; a partial file may remain),
// as the copy command that calls it expects.
void SaveDescription(const std::string& dir, std::string_view text);
