// TIsoImage of iso_image.h. Layout: ECMA-119 (volume descriptors from block 16, directory
// records) and Joliet (a supplementary descriptor whose escape sequence names UCS-2, names in
// big-endian UTF-16).
#include "platform/iso_image.h"

#include "base/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <set>
#include <string_view>

namespace {

constexpr std::uint32_t kFirstDescriptor = 16;
// Descriptors past this many are no longer looked at: a damaged image need not end its set.
constexpr std::uint32_t kMaxDescriptors = 64;
constexpr unsigned char kPrimary = 1;
constexpr unsigned char kSupplementary = 2;
constexpr unsigned char kTerminator = 255;
constexpr size_t kRecordHeader = 33;
constexpr unsigned char kFlagHidden = 0x01;
constexpr unsigned char kFlagDirectory = 0x02;
constexpr unsigned char kFlagAssociated = 0x04;
constexpr unsigned char kFlagMultiExtent = 0x80;

TError ReadError(int error = EIO) {
  return TError{error, std::strerror(error)};
}

std::uint32_t Le32(const unsigned char* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

// A record's recording time: years since 1900, month, day, hour, minute, second and the offset
// from UTC in quarters of an hour.
std::int64_t RecordTime(const unsigned char* p) {
  std::tm time{};
  time.tm_year = p[0];
  time.tm_mon = p[1] - 1;
  time.tm_mday = p[2];
  time.tm_hour = p[3];
  time.tm_min = p[4];
  time.tm_sec = p[5];
  const std::int64_t offsetMinutes = std::int64_t{static_cast<signed char>(p[6])} * 15;
  return static_cast<std::int64_t>(timegm(&time)) - offsetMinutes * 60;
}

void AppendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | code >> 6);
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | code >> 12);
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | code >> 18);
    out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// A Joliet name (big-endian UTF-16) as UTF-8; false when it is no valid UTF-16.
bool JolietName(const unsigned char* p, size_t size, std::string& name) {
  if (size % 2 != 0) return false;
  name.clear();
  for (size_t i = 0; i < size; i += 2) {
    std::uint32_t code = std::uint32_t{p[i]} << 8 | p[i + 1];
    if (code >= 0xD800 && code < 0xDC00) {
      if (i + 3 >= size) return false;
      const std::uint32_t low = std::uint32_t{p[i + 2]} << 8 | p[i + 3];
      if (low < 0xDC00 || low >= 0xE000) return false;
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    } else if (code >= 0xDC00 && code < 0xE000) {
      return false;
    }
    AppendUtf8(name, code);
  }
  return true;
}

// A name the mount shows as it is. A version (";1"), which some writers give Joliet names, may
// be shown or cut off: such names are left to the mount.
bool IsPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/;\0", 3)) == std::string_view::npos;
}

// The directory record at P, at most Room bytes long; false when it is damaged.
bool ParseRecord(const unsigned char* p, size_t room, TIsoEntry& entry, bool& self) {
  const size_t length = p[0];
  if (length < kRecordHeader + 1 || length > room) return false;
  const size_t nameLength = p[32];
  if (kRecordHeader + nameLength > length) return false;
  const unsigned char flags = p[25];
  entry = TIsoEntry{};
  entry.Extent = Le32(p + 2);
  entry.Size = Le32(p + 10);
  entry.Directory = (flags & kFlagDirectory) != 0;
  entry.Modified = RecordTime(p + 18);
  self = nameLength == 1 && (p[33] == 0 || p[33] == 1);
  if (self) return true;
  entry.Plain = p[1] == 0 && (flags & (kFlagHidden | kFlagAssociated | kFlagMultiExtent)) == 0 &&
                p[26] == 0 && p[27] == 0;  // no extended attributes, not interleaved
  if (!JolietName(p + kRecordHeader, nameLength, entry.Name) || !IsPlainName(entry.Name)) {
    entry.Plain = false;
  }
  return true;
}

bool IsJolietEscape(const unsigned char* escape) {
  return escape[0] == '%' && escape[1] == '/' &&
         (escape[2] == '@' || escape[2] == 'C' || escape[2] == 'E');
}

}  // namespace

TResult<TIsoImage> TIsoImage::Open(const std::string& path) {
  TIsoImage image;
  image.FFd.Reset(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (image.FFd.Get() < 0) return ReadError(errno);
  struct stat st {};
  if (fstat(image.FFd.Get(), &st) != 0) return ReadError(errno);
  if (!S_ISREG(st.st_mode)) return ReadError(EINVAL);
  image.FImageSize = st.st_size;
  unsigned char block[kBlockSize];
  bool primary = false;
  for (std::uint32_t i = 0; i < kMaxDescriptors; ++i) {
    const std::int64_t at = std::int64_t{kFirstDescriptor + i} * kBlockSize;
    if (!ReadExactlyAt(image.FFd.Get(), block, kBlockSize, at)) return ReadError(errno);
    if (std::memcmp(block + 1, "CD001", 5) != 0) return ReadError(EINVAL);
    if (block[0] == kTerminator) break;
    if (block[0] == kPrimary) primary = true;
    if (block[0] == kSupplementary && IsJolietEscape(block + 88)) {
      bool self = false;
      TIsoEntry root;
      if (!ParseRecord(block + 156, 34, root, self) || !root.Directory) return ReadError(EIO);
      image.FRoot = root;
      image.FRoot.Name.clear();
      image.FRoot.Plain = true;
      return primary ? TResult<TIsoImage>(std::move(image)) : ReadError(EINVAL);
    }
  }
  return ReadError(EINVAL);  // no Joliet tree
}

TResult<std::vector<TIsoEntry>> TIsoImage::ReadDirectory(const TIsoEntry& directory) const {
  const std::int64_t start = std::int64_t{directory.Extent} * kBlockSize;
  if (!directory.Directory || start + directory.Size > FImageSize) return ReadError(EIO);
  std::vector<unsigned char> data(directory.Size);
  if (!ReadExactlyAt(FFd.Get(), data.data(), data.size(), start)) return ReadError(errno);
  std::vector<TIsoEntry> entries;
  std::set<std::string_view> names;
  size_t offset = 0;
  while (offset < data.size()) {
    const size_t blockEnd = std::min(data.size(), (offset / kBlockSize + 1) * kBlockSize);
    if (data[offset] == 0) {  // the rest of the block is padding: records do not cross blocks
      offset = blockEnd;
      continue;
    }
    TIsoEntry entry;
    bool self = false;
    if (!ParseRecord(data.data() + offset, blockEnd - offset, entry, self)) return ReadError(EIO);
    offset += data[offset];
    if (!self) entries.push_back(std::move(entry));
  }
  // Two records of one name (the sections of a large file among them): which the mount shows is
  // its own choice.
  for (TIsoEntry& entry : entries) {
    if (!names.insert(entry.Name).second) entry.Plain = false;
  }
  return entries;
}
