/*
 * Turns a disc's raw files into the shelf's record. The catalogue is first checked for a sane
 * header, then parsed by TCatalogue. Its title, programs with their category captions, and folders
 * are converted from code page 1250 to UTF-8. The archive index, when present, is loaded by
 * TArchive and its named entries are copied alongside. The record's identity is the content hash
 * of the catalogue bytes alone.
 */
#include "shelf/disc_record.h"

#include "base/code_page.h"
#include "browser/catalogue/str_base.h"
#include "browser/search/arch.h"
#include "shelf/content_hash.h"

#include <cstdint>
#include <unordered_map>

namespace {

// One 4-byte field, then five sections of a 4-byte offset and a 4-byte size each: 4 + 5 × 8 = 44.
constexpr std::size_t kHeaderSize = 44;

// Little-endian; the caller must leave four readable bytes at `at`.
std::uint32_t Le32(std::string_view bytes, std::size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}

// Why bytes are no catalogue, or empty when they are one.
std::string CatalogueDamage(std::string_view bytes) {
  if (bytes.size() < kHeaderSize) return "vexa.dat: shorter than its header";
  for (int section = 0; section < 5; ++section) {
    // Read as 64-bit, so offset + size cannot wrap. For example, a 1000-byte file with offset 900
    // and size 200 ends at 1100 and reports "section 1", sections being counted from 1.
    const std::uint64_t offset = Le32(bytes, 4 + 8 * section);
    const std::uint64_t size = Le32(bytes, 8 + 8 * section);
    if (offset + size > bytes.size()) {
      return "vexa.dat: section " + std::to_string(section + 1) + " lies outside the file";
    }
  }
  return {};
}

std::string Utf8(std::string_view cp1250) { return Cp1250ToUtf8(cp1250); }

// Only ASCII letters change; code page 1250 bytes above 127 are left as they are, so keys compare
// byte for byte beyond ASCII.
std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
  }
  return out;
}

// The folder of a program: its copy path, else the folder of what it runs or installs.
std::string_view ProgramFolder(const TListaElement& p) {
  if (!p.CopyPath.empty()) return p.CopyPath;
  for (const std::string_view path : {p.ExecPath, p.InstallPath, p.InfoPath}) {
    // For example, "GRY\DOOM\DOOM.EXE" gives "GRY\DOOM\", keeping the separator; a path with no
    // separator is skipped for the next one.
    const auto cut = path.find_last_of("\\/");
    if (cut != std::string_view::npos) return path.substr(0, cut + 1);
  }
  return {};
}

}  // namespace

std::string DirectoryKey(std::string_view directory) {
  std::string key = UpperAscii(directory);
  for (char& c : key) {
    if (c == '/') c = '\\';
  }
  while (!key.empty() && key.back() == '\\') key.pop_back();
  while (!key.empty() && key.front() == '\\') key.erase(0, 1);
  // For example, "/gry/doom//" becomes "GRY\DOOM\"; a key that is empty or only separators stays
  // empty instead of becoming "\".
  return key.empty() ? key : key + '\\';
}

TResult<TDiscRecord> ParseDiscFiles(const TDiscFiles& files) {
  if (const std::string damage = CatalogueDamage(files.Catalogue); !damage.empty()) {
    return TError{kReasonDamagedCatalogue, damage};
  }
  TCatalogue catalogue;
  catalogue.ParseCatalogue(files.Catalogue, 1);
  if (catalogue.Layout1Programs.empty() && catalogue.DiscInfo.TitleFirst.empty() &&
      catalogue.DiscInfo.TitleSecond.empty()) {
    return TError{kReasonDamagedCatalogue, "vexa.dat: no programs and no title"};
  }
  TDiscRecord record;
  record.Hash = ContentHash(files.Catalogue);
  record.Label = files.Label;
  const auto& info = catalogue.DiscInfo;
  record.Title = Utf8(info.TitleFirst);
  // Joined with one space only when both parts are non-empty; a lone second title stands without a
  // leading space.
  if (!info.TitleSecond.empty()) {
    record.Title += (record.Title.empty() ? "" : " ") + Utf8(info.TitleSecond);
  }
  // Keys are upper-cased so a program's category matches its caption whatever the case. emplace
  // keeps the first caption of a duplicated key, and a program without a match keeps an empty
  // Category. The views point into the catalogue, which outlives the loop.
  std::unordered_map<std::string, std::string_view> captions;
  for (const auto& c : catalogue.Layout1Categories) captions.emplace(UpperAscii(c.Key), c.Caption);
  record.Programs.reserve(catalogue.Layout1Programs.size());
  for (const auto& p : catalogue.Layout1Programs) {
    TShelfProgram program;
    program.Name = Utf8(p.Name);
    program.Description = Utf8(p.Description);
    program.CategoryKey = Utf8(p.CategoryKey);
    if (const auto c = captions.find(UpperAscii(p.CategoryKey)); c != captions.end()) {
      program.Category = Utf8(c->second);
    }
    program.Directory = Utf8(ProgramFolder(p));
    record.Programs.push_back(std::move(program));
  }
  if (!files.Archive.empty()) {
    TArchive archive;
    archive.LoadArchiveBytes(files.Archive, kDefaultArchiveKey);
    for (const TArchiveRec& e : archive.ArchiveEntries()) {
      // The browser never lists an entry without a name or a disc; neither does the shelf.
      if (e.DiscName.empty() || e.ProgramName.empty()) continue;
      record.Archive.push_back(
          {Utf8(e.DiscName), Utf8(e.Directory), Utf8(e.ProgramName), Utf8(e.Description)});
    }
  }
  return record;
}
