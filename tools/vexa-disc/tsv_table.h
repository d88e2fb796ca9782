// Reading the editable sources of a disc: UTF-8 TSV files whose first row names the columns (in
// any order). Each field is converted to code page 1250 on reading; anything the catalogue or
// the archive index could not hold is refused with "file:line: message".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

struct TTsvTable {
  std::string Path;
  // Rows of code page 1250 fields in the order of the columns asked for.
  std::vector<std::vector<std::string>> Rows;
  // The 1-based line of the file each row came from, for messages about a row.
  std::vector<int> Lines;
};

// Reads path, whose header must name exactly the columns given (no unknown, missing or repeated
// column). Blank lines are skipped; line ends may be LF or CR LF; a UTF-8 byte order mark is
// allowed. Refused: text that is not UTF-8, a character code page 1250 cannot hold, a CR or a
// zero character inside a field, a row with the wrong number of columns.
TResult<TTsvTable> ReadTsvTable(const std::string& path, const std::vector<std::string_view>& columns);

// A message in the form "path:line: text".
TError TsvError(const std::string& path, int line, const std::string& text);
