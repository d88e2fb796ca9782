#include "browser/settings/ini_file.h"

#include <cerrno>
#include <vector>

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

// A section or key name as SameName compares it.
std::string FoldedName(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) c = FoldAscii(c);
  return folded;
}

// The lines of the file without their line ends: CR LF, LF or a lone CR; a last line without a
// line end counts. A lone CR ends a line for reading and writing alike, so a rewritten file says
// what the old one said.
std::vector<std::string> SplitLines(std::string_view content) {
  std::vector<std::string> lines;
  while (!content.empty()) {
    const std::size_t end = content.find_first_of("\r\n");
    lines.emplace_back(content.substr(0, end));
    if (end == std::string_view::npos) break;
    const bool crLf = content[end] == '\r' && end + 1 < content.size() && content[end + 1] == '\n';
    content.remove_prefix(end + (crLf ? 2 : 1));
  }
  return lines;
}

// The name of a section header line ("[name]"), or nothing for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  line.remove_prefix(1);
  return Trim(line.substr(0, line.find(']')));
}

struct TKeyLine {
  std::string_view Name;
  std::string_view Value;
};

// The name and value of a "name=value" line, or nothing for a line without '='.
std::optional<TKeyLine> KeyLine(std::string_view line) {
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return TKeyLine{Trim(line.substr(0, eq)), Trim(line.substr(eq + 1))};
}

// Where a key stands: the first section of that name (its header line and the line after its
// last line) and the first line of the key in it.
struct TKeyPlace {
  std::optional<std::size_t> Header;
  std::size_t SectionEnd = 0;
  std::optional<std::size_t> Key;
};

TKeyPlace FindKey(const std::vector<std::string>& lines, std::string_view section,
                  std::string_view key) {
  TKeyPlace place;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    if (i == 0 && line.starts_with(kUtf8Bom)) line.remove_prefix(kUtf8Bom.size());
    if (const auto name = SectionName(line)) {
      if (place.Header) {
        place.SectionEnd = i;
        return place;
      }
      if (SameName(*name, section)) place.Header = i;
      continue;
    }
    if (!place.Header || place.Key) continue;
    if (const auto keyLine = KeyLine(line); keyLine && SameName(keyLine->Name, key)) place.Key = i;
  }
  place.SectionEnd = lines.size();
  return place;
}

bool HoldsLineEnd(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

// Sets the key where it stands, or appends it at the end of its section (the section is made at
// the end of the file when missing).
void SetKey(std::vector<std::string>& lines, std::string_view section, std::string_view key,
            std::string_view value) {
  const TKeyPlace place = FindKey(lines, section, key);
  if (place.Key) {
    const std::string_view name = KeyLine(lines[*place.Key])->Name;
    lines[*place.Key] = std::string(name) + "=" + std::string(value);
  } else if (place.Header) {
    // After the section's last non-blank line, so blank lines before the next section stay there.
    std::size_t at = place.SectionEnd;
    while (at > *place.Header + 1 && Trim(lines[at - 1]).empty()) --at;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at),
                 std::string(key) + "=" + std::string(value));
  } else {
    lines.push_back("[" + std::string(section) + "]");
    lines.push_back(std::string(key) + "=" + std::string(value));
  }
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string joined;
  for (const std::string& line : lines) {
    joined += line;
    joined += '\n';
  }
  return joined;
}

}  // namespace

std::optional<std::int32_t> ParseIniInteger(std::string_view text) {
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    const std::string_view digits = text.substr(2);
    if (digits.size() > 8) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : digits) {
      int digit = -1;
      if (c >= '0' && c <= '9') digit = c - '0';
      if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      if (digit < 0) return std::nullopt;
      value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return static_cast<std::int32_t>(value);
  }
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return std::nullopt;
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
    if (value > std::int64_t{1} << 31) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

// The first section of a name counts, and in it the first line of a key; lines before the first
// section and lines without '=' are no keys. FindKey finds the same line for a write.
TIniSections::TIniSections(std::string_view content) {
  const std::vector<std::string> lines = SplitLines(content);
  TKeys* keys = nullptr;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    if (i == 0 && line.starts_with(kUtf8Bom)) line.remove_prefix(kUtf8Bom.size());
    if (const auto name = SectionName(line)) {
      const auto [section, added] = FSections.try_emplace(FoldedName(*name));
      keys = added ? &section->second : nullptr;
      continue;
    }
    if (keys == nullptr) continue;
    if (const auto keyLine = KeyLine(line)) {
      keys->try_emplace(FoldedName(keyLine->Name), keyLine->Value);
    }
  }
}

std::optional<std::string> TIniSections::ReadValue(std::string_view section,
                                                   std::string_view key) const {
  const auto keys = FSections.find(FoldedName(section));
  if (keys == FSections.end()) return std::nullopt;
  const auto value = keys->second.find(FoldedName(key));
  if (value == keys->second.end()) return std::nullopt;
  return value->second;
}

std::string TIniSections::ReadString(std::string_view section, std::string_view key,
                                     std::string_view defaultValue) const {
  return ReadValue(section, key).value_or(std::string(defaultValue));
}

std::int32_t TIniSections::ReadInteger(std::string_view section, std::string_view key,
                                       std::int32_t defaultValue) const {
  const std::optional<std::string> value = ReadValue(section, key);
  if (!value) return defaultValue;
  return ParseIniInteger(*value).value_or(defaultValue);
}

bool TIniSections::ReadBool(std::string_view section, std::string_view key,
                            bool defaultValue) const {
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

TIniRead TIniFile::Read() const {
  const TSettingsFileRead read = ReadSettingsFile(FFileName);
  if (read.Status.State != TIniFileState::Read) return TIniRead{TIniSections(), read.Status};
  return TIniRead{TIniSections(read.Content), read.Status};
}

TStatus TIniFile::WriteStrings(std::string_view section, const std::vector<TIniValue>& values) {
  const TError lineEnd{EINVAL,
                       FFileName.string() + ": znak końca wiersza w nazwie lub wartości klucza"};
  if (HoldsLineEnd(section)) return lineEnd;
  TSettingsFileRead read = ReadSettingsFile(FFileName);
  if (!read.Status.Ok()) return read.Status.Error;
  std::vector<std::string> lines = SplitLines(read.Content);
  read.Content.clear();

  bool skipped = false;
  std::size_t set = 0;
  for (const TIniValue& value : values) {
    if (HoldsLineEnd(value.Key) || HoldsLineEnd(value.Value)) {
      skipped = true;
      continue;
    }
    SetKey(lines, section, value.Key, value.Value);
    ++set;
  }
  if (set > 0) {
    const TStatus replaced = ReplaceSettingsFile(FFileName, JoinLines(lines));
    if (!replaced) return replaced;
  }
  if (skipped) return lineEnd;
  return Success();
}

TStatus TIniFile::WriteString(std::string_view section, std::string_view key,
                              std::string_view value) {
  return WriteStrings(section, {TIniValue{std::string(key), std::string(value)}});
}

TStatus TIniFile::WriteInteger(std::string_view section, std::string_view key,
                               std::int32_t value) {
  return WriteString(section, key, std::to_string(value));
}

TStatus TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  return WriteString(section, key, value ? "1" : "0");
}
