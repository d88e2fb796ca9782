#include "browser/settings/ini_file.h"

#include "base/system_reason.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>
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

TError SystemError(const std::filesystem::path& file, int code) {
  return TError{code, file.string() + ": " + SystemReason(code)};
}

// The whole file, nothing when it is missing, an error when it exists but cannot be read.
TResult<std::optional<std::string>> ReadWholeFile(const std::filesystem::path& file) {
  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (in == nullptr) {
    if (errno == ENOENT) return std::optional<std::string>();
    return SystemError(file, errno);
  }
  std::string content;
  char chunk[8192];
  std::size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) content.append(chunk, got);
  const bool failed = std::ferror(in) != 0;
  const int code = errno;
  std::fclose(in);
  if (failed) return SystemError(file, code != 0 ? code : EIO);
  return std::optional<std::string>(std::move(content));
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

// A file that exists and that its owner made read-only, or that this process may not write: a
// rename would replace it all the same, so it is refused here.
bool WriteProtected(const std::filesystem::path& file) {
  struct stat st {};
  if (stat(file.c_str(), &st) != 0) return false;
  return (st.st_mode & S_IWUSR) == 0 || access(file.c_str(), W_OK) != 0;
}

// Writes content to a new file beside target and renames it over target, so target is either
// the old file or the whole new one.
TStatus ReplaceFile(const std::filesystem::path& fileName, const std::string& content) {
  std::error_code ec;
  std::filesystem::path target = fileName;
  if (std::filesystem::is_symlink(target, ec)) {
    // Write through a link to the file it names, rather than replacing the link.
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(target, ec);
    if (!ec) target = resolved;
  }
  if (WriteProtected(target)) return SystemError(fileName, EACCES);
  std::filesystem::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  if (!std::filesystem::is_directory(dir, ec)) {
    std::filesystem::create_directories(dir, ec);
    if (ec) return SystemError(fileName, ec.value());
  }

  std::random_device random;
  std::filesystem::path temp;
  std::FILE* out = nullptr;
  for (int attempt = 0; attempt < 16 && out == nullptr; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(random()));
    temp = target;
    temp += suffix;
    out = std::fopen(temp.c_str(), "wbx");
    if (out == nullptr && errno != EEXIST) break;
  }
  if (out == nullptr) return SystemError(fileName, errno);

  bool written = std::fwrite(content.data(), 1, content.size(), out) == content.size() &&
                 std::fflush(out) == 0;
  int code = written ? 0 : errno;
  if (std::fclose(out) != 0 && written) {
    written = false;
    code = errno;
  }
  if (!written) {
    std::filesystem::remove(temp, ec);
    return SystemError(fileName, code != 0 ? code : EIO);
  }
  const auto oldStatus = std::filesystem::status(target, ec);
  if (!ec && std::filesystem::exists(oldStatus)) {
    std::filesystem::permissions(temp, oldStatus.permissions(), ec);
  }
  std::filesystem::rename(temp, target, ec);
  if (ec) {
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    return SystemError(fileName, ec.value());
  }
  return Success();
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

TIniSections TIniFile::ReadAll() const {
  const auto content = ReadWholeFile(FFileName);
  if (!content || !content.Value()) return TIniSections();
  return TIniSections(*content.Value());
}

TStatus TIniFile::WriteString(std::string_view section, std::string_view key,
                              std::string_view value) {
  if (HoldsLineEnd(section) || HoldsLineEnd(key) || HoldsLineEnd(value)) {
    return TError{EINVAL, FFileName.string() + ": a line end in a section, key or value"};
  }
  auto content = ReadWholeFile(FFileName);
  if (!content) return content.Error();
  std::vector<std::string> lines = SplitLines(content.Value().value_or(std::string()));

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

  std::string updated;
  for (const std::string& line : lines) {
    updated += line;
    updated += '\n';
  }
  return ReplaceFile(FFileName, updated);
}

TStatus TIniFile::WriteInteger(std::string_view section, std::string_view key,
                               std::int32_t value) {
  return WriteString(section, key, std::to_string(value));
}

TStatus TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  return WriteString(section, key, value ? "1" : "0");
}
