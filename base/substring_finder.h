// Finding a text in tens of megabytes of text, for the searches that read a whole shelf: the
// bytes of two places of the needle, its rarest ones, are compared sixteen positions at a time,
// and only the positions where both match are compared whole. A needle of letters that are rare
// in Polish text skips ahead far faster than a byte-at-a-time search.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class TSubstringFinder {
 public:
  explicit TSubstringFinder(std::string_view needle);

  // Where needle first occurs in text at or after from; npos when it does not. An empty needle
  // occurs at from.
  std::size_t Find(std::string_view text, std::size_t from = 0) const;

 private:
  std::string FNeedle;
  // The two places of the needle compared first (equal for a needle of one byte).
  std::size_t FFirst = 0, FSecond = 0;
};
