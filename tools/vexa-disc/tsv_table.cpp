/*
 * Loads a whole TSV file into memory, drops a UTF-8 byte order mark and walks the text line by
 * line. The first non-blank line is the header, which maps each file column to its place in the
 * requested columns. Each later line is split on tabs and checked. Its fields are converted to
 * code page 1250 and stored in requested-column order, together with the line number. The first
 * problem stops reading and returns a TsvError.
 */
#include "tools/vexa-disc/tsv_table.h"

#include "base/system_reason.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

#include "base/code_page.h"

namespace {

// Always yields at least one field: "" gives {""}, and "a\t" gives {"a", ""}, so a trailing tab
// adds an empty field.
std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const auto tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

// The first character of text that code page 1250 cannot hold (text is valid UTF-8).
std::string UnmappableCharacter(std::string_view text) {
  // The result is dereferenced without a check; the caller validated the line with IsValidUtf8
  // first.
  const auto decoded = DecodeUtf8(text);
  for (const char32_t c : *decoded) {
    if (!UnicodeToCp1250(c)) {
      char name[16];
      std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
      return name;
    }
  }
  return "?";
}

}  // namespace

TError TsvError(const std::string& path, int line, const std::string& text) {
  // The line number also serves as the error code.
  return TError{line, path + ":" + std::to_string(line) + ": " + text};
}

TResult<TTsvTable> ReadTsvTable(const std::string& path,
                                const std::vector<std::string_view>& columns) {
  std::ifstream in(path, std::ios::binary);
  // Falls back to ENOENT for the message when the failed open left errno at zero.
  if (!in) return TError{errno, path + ": " + SystemReason(errno ? errno : ENOENT)};
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Only bad() is treated as failure; reading to the end normally sets eof and fail.
  if (in.bad()) return TError{EIO, path + ": " + SystemReason(EIO)};
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);

  TTsvTable table;
  table.Path = path;
  // For example, header "b\ta" with columns {"a", "b"} gives order {1, 0}.
  std::vector<int> order;  // for each column of the file, its place among `columns`
  bool haveHeader = false;
  int lineNo = 0;
  std::string_view rest = text;
  while (!rest.empty()) {
    // Counted before the blank-line skip, so messages match the file's real line numbers.
    ++lineNo;
    const auto lf = rest.find('\n');
    std::string_view line = rest.substr(0, lf);
    rest.remove_prefix(lf == std::string_view::npos ? rest.size() : lf + 1);
    // Only a CR that ends the line is removed; any other CR is refused below.
    if (line.ends_with('\r')) line.remove_suffix(1);
    // Blank lines are skipped before the header too, so the header is the first non-blank line.
    if (line.empty()) continue;
    if (!IsValidUtf8(line)) return TsvError(path, lineNo, "not valid UTF-8");
    const auto fields = SplitTabs(line);

    if (!haveHeader) {
      haveHeader = true;
      std::vector<bool> seen(columns.size(), false);
      for (const auto name : fields) {
        size_t k = 0;
        while (k < columns.size() && columns[k] != name) ++k;
        if (k == columns.size()) return TsvError(path, lineNo, "unknown column '" + std::string(name) + "'");
        if (seen[k]) return TsvError(path, lineNo, "column '" + std::string(name) + "' named twice");
        seen[k] = true;
        order.push_back(static_cast<int>(k));
      }
      for (size_t k = 0; k < columns.size(); ++k) {
        if (!seen[k]) return TsvError(path, lineNo, "missing column '" + std::string(columns[k]) + "'");
      }
      continue;
    }

    // The header matched every column exactly once, so each row must have that same count.
    if (fields.size() != columns.size()) {
      return TsvError(path, lineNo, std::to_string(fields.size()) + " columns, expected " +
                                        std::to_string(columns.size()));
    }
    std::vector<std::string> row(columns.size());
    for (size_t f = 0; f < fields.size(); ++f) {
      const std::string_view column = columns[static_cast<size_t>(order[f])];
      if (fields[f].find('\r') != std::string_view::npos) {
        return TsvError(path, lineNo, "column " + std::string(column) + ": CR inside a field");
      }
      // A zero byte is valid UTF-8 and would pass the earlier check, so it is refused here.
      if (fields[f].find('\0') != std::string_view::npos) {
        return TsvError(path, lineNo, "column " + std::string(column) + ": zero character inside a field");
      }
      auto converted = Utf8ToCp1250(fields[f]);
      if (!converted) {
        return TsvError(path, lineNo, "column " + std::string(column) + ": character " +
                                          UnmappableCharacter(fields[f]) +
                                          " cannot be stored in code page 1250");
      }
      // Stores the field at its requested position, not its file position.
      row[static_cast<size_t>(order[f])] = std::move(*converted);
    }
    table.Rows.push_back(std::move(row));
    // Kept parallel to Rows, one line number per row.
    table.Lines.push_back(lineNo);
  }
  if (!haveHeader) return TsvError(path, 1, "no header row naming the columns");
  return table;
}
