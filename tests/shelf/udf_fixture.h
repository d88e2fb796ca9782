// UDF images of fixture folders, made by genisoimage (-udf writes an ISO 9660 + UDF bridge) and
// turned into UDF-only images: the ISO 9660 volume descriptors are blanked and the UDF
// recognition sequence moved up to sector 16, where a UDF-only image has it, so that only UDF
// describes the files. And the damage a UDF image can carry, done to such an image.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

inline constexpr std::size_t kUdfSector = 2048;

inline bool HaveGenisoimage() {
  return std::system("command -v genisoimage >/dev/null 2>&1") == 0;
}

inline std::string ReadImageBytes(const std::filesystem::path& image) {
  std::ifstream in(image, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteImageBytes(const std::filesystem::path& image, const std::string& bytes) {
  std::ofstream(image, std::ios::binary | std::ios::trunc) << bytes;
}

// A UDF-only image of folder, with the volume identifier label.
inline bool MakeFixtureUdf(const std::filesystem::path& folder, const std::filesystem::path& image,
                           const std::string& label) {
  std::filesystem::create_directories(image.parent_path());
  const std::string command = "genisoimage -quiet -udf -V '" + label + "' -o '" + image.string() +
                              "' '" + folder.string() + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return false;
  std::string bytes = ReadImageBytes(image);
  if (bytes.size() < 32 * kUdfSector) return false;
  std::vector<std::string> kept;  // the volume structure descriptors that are not ISO 9660's
  for (std::size_t s = 16; s < 32; ++s) {
    std::string sector = bytes.substr(s * kUdfSector, kUdfSector);
    if (sector.compare(1, 5, "CD001") != 0) kept.push_back(std::move(sector));
  }
  if (kept.size() == 16) return false;  // genisoimage wrote no ISO 9660 descriptor?
  kept.resize(16, std::string(kUdfSector, '\0'));
  for (std::size_t i = 0; i < kept.size(); ++i) {
    bytes.replace((16 + i) * kUdfSector, kUdfSector, kept[i]);
  }
  WriteImageBytes(image, bytes);
  return true;
}

// CRC-ITU-T (x^16 + x^12 + x^5 + 1), as a UDF descriptor tag carries it.
inline std::uint16_t UdfCrc(const unsigned char* p, std::size_t size) {
  std::uint16_t crc = 0;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= static_cast<std::uint16_t>(p[i] << 8);
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1;
  }
  return crc;
}

inline std::uint32_t UdfLe32(const unsigned char* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}

// Rewrites the descriptor tag's CRC and checksum after a change to the descriptor at d.
inline void SealUdfDescriptor(unsigned char* d) {
  const std::size_t crcLength = d[10] | d[11] << 8;
  const std::uint16_t crc = UdfCrc(d + 16, crcLength);
  d[8] = crc & 0xff;
  d[9] = crc >> 8;
  unsigned sum = 0;
  for (int i = 0; i < 16; ++i) sum += i == 4 ? 0 : d[i];
  d[4] = static_cast<unsigned char>(sum);
}

// The File Entry (tag 261) of the regular file whose size is size: its offset in bytes, or 0.
inline std::size_t UdfFileEntryOfSize(const std::string& bytes, std::uint64_t size) {
  for (std::size_t at = 257 * kUdfSector; at + kUdfSector <= bytes.size(); at += kUdfSector) {
    const auto* d = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    if ((d[0] | d[1] << 8) != 261 || d[27] != 5) continue;  // file type 5: a regular file
    if (UdfLe32(d + 56) == size && UdfLe32(d + 60) == 0) return at;
  }
  return 0;
}

enum class TUdfDamage {
  CutInHalf,          // the anchor and the partition lost
  CutInPartition,     // the anchor kept, the partition's end lost
  BadAnchors,         // no anchor volume descriptor pointer anywhere
  BadFileEntry,       // the catalogue's File Entry is no descriptor
  ExtentBeyondTheEnd  // the catalogue's data said to lie past the image's end
};

// Damages the UDF image whose catalogue is catalogueSize bytes long.
inline bool DamageUdf(const std::filesystem::path& image, TUdfDamage damage,
                      std::uint64_t catalogueSize) {
  std::string bytes = ReadImageBytes(image);
  auto* at = reinterpret_cast<unsigned char*>(bytes.data());
  const std::size_t entry = UdfFileEntryOfSize(bytes, catalogueSize);
  switch (damage) {
    case TUdfDamage::CutInHalf:
      bytes.resize(bytes.size() / 2);
      break;
    case TUdfDamage::CutInPartition:
      bytes.resize(259 * kUdfSector);
      break;
    case TUdfDamage::BadAnchors:
      // genisoimage writes a second anchor in the last sector.
      bytes.replace(256 * kUdfSector, kUdfSector, std::string(kUdfSector, '\x5a'));
      bytes.replace(bytes.size() - kUdfSector, kUdfSector, std::string(kUdfSector, '\x5a'));
      break;
    case TUdfDamage::BadFileEntry:
      if (entry == 0) return false;
      at[entry] = 0x77;  // an unknown tag, checksum and CRC as they were
      break;
    case TUdfDamage::ExtentBeyondTheEnd: {
      if (entry == 0) return false;
      unsigned char* d = at + entry;
      const std::uint32_t extendedAttributes = UdfLe32(d + 168);
      unsigned char* position = d + 176 + extendedAttributes + 4;  // of the first short_ad
      const std::uint32_t far = 0x00fffff0;
      for (int i = 0; i < 4; ++i) position[i] = static_cast<unsigned char>(far >> (8 * i));
      SealUdfDescriptor(d);
      break;
    }
  }
  WriteImageBytes(image, bytes);
  return true;
}
