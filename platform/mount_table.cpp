/*
 * Reads the kernel's mountinfo text into a list of entries, and answers two questions about it:
 * which entry's filesystem holds a path, and whether an entry counts as a disc. ParseMountInfo
 * splits the text into lines and each line into space-separated fields. It decodes the octal
 * escapes of the name fields and skips any line it cannot read. It strips trailing slashes from
 * mount points so that the prefix test of FindMountOf compares like with like.
 */
#include "platform/mount_table.h"

#include <fstream>
#include <sstream>

namespace {

// The kernel writes space, tab, newline and backslash in names as a backslash and three octal
// digits; anything else after a backslash is kept as it stands.
std::string DecodeMountName(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (size_t i = 0; i < field.size(); ++i) {
    // Needs a backslash with three more characters after it, all octal digits; e.g. "\040" gives
    // 4*8 = 32, a space, and the loop skips the three digits.
    if (field[i] == '\\' && i + 3 < field.size()) {
      const auto isOctal = [](char c) { return c >= '0' && c <= '7'; };
      if (isOctal(field[i + 1]) && isOctal(field[i + 2]) && isOctal(field[i + 3])) {
        const int value = (field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0');
        // Three octal digits reach 0777 = 511; a value above 255 fits no char, so such a sequence
        // is copied as it stands.
        if (value <= 0xFF) {
          out.push_back(static_cast<char>(value));
          i += 3;
          continue;
        }
      }
    }
    out.push_back(field[i]);
  }
  return out;
}

// Only the space separates fields, and a run of spaces counts as one, so no field is ever empty
// and an empty or all-space line yields no fields.
std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t pos = 0;
  while (pos < line.size()) {
    while (pos < line.size() && line[pos] == ' ') ++pos;
    if (pos >= line.size()) break;
    const size_t end = line.find(' ', pos);
    const size_t stop = end == std::string_view::npos ? line.size() : end;
    fields.push_back(line.substr(pos, stop - pos));
    pos = stop;
  }
  return fields;
}

bool ParseInt(std::string_view text, int& value) {
  // Nine digits at most keep the value below INT_MAX (999999999), so the loop cannot overflow; a
  // sign, a space or empty text fails.
  if (text.empty() || text.size() > 9) return false;
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  value = v;
  return true;
}

// "/media/cd//" becomes "/media/cd", while "/" stays "/".
std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// "/media/x" holds "/media/x", "/media/x/y" but not "/media/xy".
bool IsPathPrefix(std::string_view prefix, std::string_view path) {
  // The root holds every absolute path; the general test below would instead demand a '/' right
  // after the first one and match only paths starting "//".
  if (prefix == "/") return !path.empty() && path.front() == '/';
  if (path.substr(0, prefix.size()) != prefix) return false;
  return path.size() == prefix.size() || path[prefix.size()] == '/';
}

}  // namespace

TMountTable ParseMountInfo(std::string_view text) {
  TMountTable table;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;

    // id parent major:minor root mount-point options [optional...] - fstype source super-options
    const auto fields = SplitFields(line);
    // Fields 0 to 5 are fixed, so the search for "-" starts at index 6 and passes any optional
    // fields; e.g. "36 25 11:0 / /media/cd ro shared:5 - iso9660 /dev/sr0 ro" gives dash 7, type
    // "iso9660" at 8 and source "/dev/sr0" at 9.
    size_t dash = 6;
    while (dash < fields.size() && fields[dash] != "-") ++dash;
    // Since dash is at least 6, a line that passes has at least eight fields, so fields 0 to 4
    // read below always exist.
    if (dash + 1 >= fields.size()) continue;  // no separator or no filesystem type
    TMountEntry entry;
    if (!ParseInt(fields[0], entry.MountId) || !ParseInt(fields[1], entry.ParentId)) continue;
    entry.Root = DecodeMountName(fields[3]);
    entry.MountPoint = WithoutTrailingSlash(DecodeMountName(fields[4]));
    // FindMountOf matches absolute paths, so a relative or empty mount point drops the line.
    if (entry.MountPoint.empty() || entry.MountPoint.front() != '/') continue;
    entry.FsType = DecodeMountName(fields[dash + 1]);
    // The source may be missing, and Source then stays empty.
    if (dash + 2 < fields.size()) entry.Source = DecodeMountName(fields[dash + 2]);
    table.push_back(std::move(entry));
  }
  return table;
}

// The whole file is read into memory and parsed in one pass; a file that cannot be opened gives an
// empty table.
TMountTable ReadMountTable() {
  std::ifstream in("/proc/self/mountinfo", std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return ParseMountInfo(text.str());
}

const TMountEntry* FindMountOf(const TMountTable& table, std::string_view path) {
  const TMountEntry* best = nullptr;
  for (const auto& entry : table) {
    if (!IsPathPrefix(entry.MountPoint, path)) continue;
    // ">=" lets a later entry with an equally long mount point win, so of mounts stacked on one
    // point the last listed is returned; for "/media/cd/a", "/media/cd" beats "/media" and "/".
    if (best == nullptr || entry.MountPoint.size() >= best->MountPoint.size()) best = &entry;
  }
  return best;
}

bool IsDiscFsType(std::string_view fsType) {
  // An image mounted in user space (the FUSE way of disc_image.h) is an ISO 9660 disc too.
  return fsType == "iso9660" || fsType == "udf" || fsType == "fuse.fuseiso9660";
}

// Any filesystem type counts when the mount point lies strictly below a base: "/media/cd" does,
// "/media" itself and "/mediax" do not.
bool IsDiscMount(const TMountEntry& entry) {
  if (IsDiscFsType(entry.FsType)) return true;
  for (std::string_view base : {"/media", "/run/media", "/mnt"}) {
    if (entry.MountPoint.size() > base.size() && IsPathPrefix(base, entry.MountPoint)) return true;
  }
  return false;
}
