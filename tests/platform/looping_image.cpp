/*
 * Reads a whole ISO 9660 image into memory, walks the directory tree under each primary and
 * supplementary volume descriptor, and rewrites every subdirectory record whose name matches so
 * that its extent and size are those of the directory holding it, then writes the image back.
 * Patch descends into the other subdirectories, skipping the self and parent entries, and counts
 * the records it changed. PatchDirectoryIntoLoop sums these counts over the descriptors until the
 * terminator. Names are compared exactly as stored, after Joliet UTF-16 units are cut to their low
 * bytes.
 */
#include "tests/platform/looping_image.h"

#include <cstdint>
#include <fstream>
#include <iterator>

namespace {

// ISO 9660 layout: volume descriptors from sector 16 on (type 1 primary, 2 supplementary, 255
// the end), the root directory's record inside each; a directory record's fields.
constexpr std::size_t kSector = 2048;
// The first 16 sectors are the system area, so scanning for descriptors starts at byte 16 * 2048 =
// 32768.
constexpr std::size_t kFirstDescriptor = 16;
constexpr std::size_t kRootRecordOfs = 156;
constexpr std::size_t kExtentOfs = 2;       // both-endian 32-bit sector
constexpr std::size_t kDataLengthOfs = 10;  // both-endian 32-bit size
constexpr std::size_t kFlagsOfs = 25;
constexpr std::size_t kNameLengthOfs = 32;
constexpr std::size_t kNameOfs = 33;
constexpr unsigned char kDirectoryFlag = 2;

// Reads only the little-endian half of a both-endian field, shifting in bytes at+3 down to at:
// bytes 00 08 00 00 give 0x0800 = 2048.
std::uint32_t Le32(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
  return v;
}

// Fills both halves of an 8-byte both-endian field. Byte i of v goes to at+i and to at+7-i, so v =
// 0x12 gives 12 00 00 00 00 00 00 12.
void PutBoth32(std::string& b, std::size_t at, std::uint32_t v) {
  for (std::size_t i = 0; i < 4; ++i) {
    b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    b[at + 7 - i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  }
}

// A record's name as ASCII: Joliet names are UTF-16 (big-endian), so every second byte.
std::string RecordName(const std::string& b, std::size_t record, bool joliet) {
  const std::size_t length = static_cast<unsigned char>(b[record + kNameLengthOfs]);
  std::string name;
  // For Joliet, starting at 1 and stepping by 2 keeps the low byte of each big-endian unit: "A"
  // stored as 00 41 yields "A". A non-ASCII character keeps only its low byte.
  for (std::size_t i = joliet ? 1 : 0; i < length; i += joliet ? 2 : 1) {
    name += b[record + kNameOfs + i];
  }
  return name;
}

int Patch(std::string& b, std::uint32_t extent, std::uint32_t size, const std::string& name,
          bool joliet, int depth) {
  int patched = 0;
  const std::size_t begin = std::size_t{extent} * kSector;
  const std::size_t end = begin + size;
  // Depth beyond 32 stops the recursion that an already looped tree would make endless. A
  // directory reaching past the image end counts 0 for that branch.
  if (depth > 32 || end > b.size()) return 0;
  for (std::size_t at = begin; at < end;) {
    const std::size_t length = static_cast<unsigned char>(b[at]);
    // With at = 4100, the next record is looked for at (4100 / 2048 + 1) * 2048 = 6144.
    if (length == 0) {  // the rest of this sector is padding
      at = (at / kSector + 1) * kSector;
      continue;
    }
    const bool directory = (static_cast<unsigned char>(b[at + kFlagsOfs]) & kDirectoryFlag) != 0;
    // Self and parent records have a one-byte name 0x00 or 0x01. Following them would rescan this
    // directory or climb to the one above.
    const bool selfOrParent = b[at + kNameLengthOfs] == 1 && static_cast<unsigned char>(b[at + kNameOfs]) <= 1;
    if (directory && !selfOrParent) {
      if (RecordName(b, at, joliet) == name) {
        // The record now names the directory being scanned, so the folder holds itself. A matched
        // record is not descended into.
        PutBoth32(b, at + kExtentOfs, extent);
        PutBoth32(b, at + kDataLengthOfs, size);
        ++patched;
      } else {
        patched += Patch(b, Le32(b, at + kExtentOfs), Le32(b, at + kDataLengthOfs), name, joliet,
                         depth + 1);
      }
    }
    at += length;
  }
  return patched;
}

}  // namespace

int PatchDirectoryIntoLoop(const std::string& imagePath, const std::string& name) {
  std::string bytes;
  {
    std::ifstream in(imagePath, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  int patched = 0;
  // A descriptor sector that does not lie wholly inside the image ends the scan.
  for (std::size_t sector = kFirstDescriptor; (sector + 1) * kSector <= bytes.size(); ++sector) {
    const std::size_t descriptor = sector * kSector;
    const auto type = static_cast<unsigned char>(bytes[descriptor]);
    if (type == 255) break;
    // Type 255 ends the descriptor set. Other types, such as a boot record, carry no directory
    // tree here and are skipped.
    if (type != 1 && type != 2) continue;
    const std::size_t root = descriptor + kRootRecordOfs;
    patched += Patch(bytes, Le32(bytes, root + kExtentOfs), Le32(bytes, root + kDataLengthOfs),
                     name, type == 2, 0);
  }
  std::ofstream out(imagePath, std::ios::binary | std::ios::trunc);
  out << bytes;
  // A stream that failed during writing gives 0, even if records were changed in memory.
  return out ? patched : 0;
}
