// Byte layouts of the ZIP structures the unit reads (APPNOTE: end of central directory record,
// central directory header, local file header), as named offsets, and the little-endian field
// readers. Only the fields the unit uses are named. ZIP64 and split archives are not supported:
// an archive that needs ZIP64 is recognised (kZip64Marker, the ZIP64 end locator) and refused.
#pragma once

#include <cstdint>
#include <cstring>

// End of central directory record.
constexpr uint32_t kEndSignature = 0x06054B50;  // "PK" 5 6
constexpr int kEndSize = 22;
constexpr int kEndEntryCountOfs = 10;  // total number of entries in the central directory
constexpr int kEndDirSizeOfs = 12;     // size of the central directory
constexpr int kEndDirOffsetOfs = 16;   // archive offset of the first central directory header

// ZIP64 end of central directory locator: right in front of the end record when the archive
// carries ZIP64 end records.
constexpr uint32_t kZip64LocatorSignature = 0x07064B50;  // "PK" 6 7
constexpr int kZip64LocatorSize = 20;

// A 32-bit size or offset field holding this value says the real value is in a ZIP64 record.
constexpr uint32_t kZip64Marker = 0xFFFFFFFF;

// Central directory header, followed by name, extra field and comment.
constexpr uint32_t kCdhSignature = 0x02014B50;  // "PK" 1 2
constexpr int kCdhSize = 46;
constexpr int kCdhMadeByOfs = 4;  // high byte: host system (3 = Unix)
constexpr int kCdhFlagsOfs = 8;
constexpr int kCdhTimeOfs = 12;
constexpr int kCdhDateOfs = 14;
constexpr int kCdhCrc32Ofs = 16;
constexpr int kCdhCompressedOfs = 20;
constexpr int kCdhUncompressedOfs = 24;
constexpr int kCdhNameLengthOfs = 28;
constexpr int kCdhExtraLengthOfs = 30;
constexpr int kCdhCommentLengthOfs = 32;
constexpr int kCdhDiskStartOfs = 34;
constexpr int kCdhHeaderOffsetOfs = 42;

// Local file header, followed by name, extra field, the encryption header of an encrypted entry
// and the data.
constexpr uint32_t kLfhSignature = 0x04034B50;  // "PK" 3 4
constexpr int kLfhSize = 30;
constexpr int kLfhFlagsOfs = 6;
constexpr int kLfhMethodOfs = 8;
constexpr int kLfhTimeOfs = 10;
constexpr int kLfhDateOfs = 12;
constexpr int kLfhCrc32Ofs = 14;
constexpr int kLfhCompressedOfs = 18;
constexpr int kLfhUncompressedOfs = 22;
constexpr int kLfhNameLengthOfs = 26;
constexpr int kLfhExtraLengthOfs = 28;

// General purpose flags.
constexpr uint16_t kFlagEncrypted = 1 << 0;
constexpr uint16_t kFlagDataDescriptor = 1 << 3;
constexpr uint16_t kFlagUtf8Name = 1 << 11;

constexpr int kHostUnix = 3;  // high byte of "version made by"

constexpr int kMethodStored = 0;
constexpr int kMethodDeflate = 8;

inline uint16_t ReadLe16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t ReadLe32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;  // the unit is built for little-endian hosts only (x86-64, aarch64)
}

inline uint64_t ReadLe64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}
