/*
 * Checks whether a path is a usable disc image before it is mounted. IsDiscImageArgument tells a
 * regular image file apart from the catalogue file itself. ProbeDiscImage opens the canonical
 * path, reads the ISO 9660 primary volume descriptor to see whether the file holds the whole
 * volume, asks libblkid for the filesystem type and label, and accepts only iso9660 or udf. The
 * result carries the file's device and inode with the type and label.
 */
#include "platform/disc_image_probe.h"

#include "base/disc_files.h"
#include "platform/disc_path.h"
#include "platform/disc_image_texts.h"

#include <blkid/blkid.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>

namespace {

// ECMA-119 8.4: the primary volume descriptor.
constexpr off_t kPvdOffset = 16 * 2048;
constexpr size_t kPvdTypeOfs = 0;             // 1 = primary
constexpr size_t kPvdIdOfs = 1;               // "CD001"
constexpr size_t kPvdVolumeSpaceOfs = 80;     // both-byte-order 32-bit: little-endian half first
constexpr size_t kPvdLogicalBlockOfs = 128;   // both-byte-order 16-bit: little-endian half first

struct TProbed {
  std::string Type;
  std::string Label;
};

std::optional<TProbed> ProbeFilesystem(const std::string& path) {
  blkid_probe probe = blkid_new_probe_from_filename(path.c_str());
  if (probe == nullptr) return std::nullopt;
  blkid_probe_enable_superblocks(probe, 1);
  blkid_probe_set_superblocks_flags(probe, BLKID_SUBLKS_LABEL | BLKID_SUBLKS_TYPE);
  std::optional<TProbed> found;
  if (blkid_do_safeprobe(probe) == 0) {
    TProbed probed;
    const char* value = nullptr;
    size_t length = 0;
    if (blkid_probe_lookup_value(probe, "TYPE", &value, &length) == 0 && value != nullptr) {
      probed.Type.assign(value, strnlen(value, length));
    }
    if (blkid_probe_lookup_value(probe, "LABEL", &value, &length) == 0 && value != nullptr) {
      probed.Label.assign(value, strnlen(value, length));
    }
    found = std::move(probed);
  }
  blkid_free_probe(probe);
  return found;
}

std::uint32_t LittleEndian(const unsigned char* p, size_t bytes) {
  std::uint32_t value = 0;
  // Reads from the last byte down, so bytes 00 08 give 0x0800, which is 2048.
  for (size_t i = bytes; i-- > 0;) value = (value << 8) | p[i];
  return value;
}

// False when the primary volume descriptor says the volume is larger than the file.
bool IsoImageIsWhole(int fd, off_t fileSize) {
  std::array<unsigned char, 2048> pvd{};
  // A file too short to hold the descriptor counts as not whole.
  if (pread(fd, pvd.data(), pvd.size(), kPvdOffset) != static_cast<ssize_t>(pvd.size())) {
    return false;
  }
  // Without an ISO 9660 primary descriptor, as may be the case for a UDF image, there is no size
  // to check, so the image is taken as whole.
  if (pvd[kPvdTypeOfs] != 1 || std::memcmp(&pvd[kPvdIdOfs], "CD001", 5) != 0) return true;
  const std::uint64_t blocks = LittleEndian(&pvd[kPvdVolumeSpaceOfs], 4);
  const std::uint64_t blockSize = LittleEndian(&pvd[kPvdLogicalBlockOfs], 2);
  // Both factors fit in 32 and 16 bits, so their product fits in 64 bits without overflow.
  return blocks * blockSize <= static_cast<std::uint64_t>(fileSize);
}

}  // namespace

bool IsDiscImageArgument(const std::string& argument) {
  struct stat st {};
  if (stat(argument.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // A regular file named like the catalogue, with case ignored, is a disc given directly and not
  // an image.
  return !SameNameIgnoringCase(std::filesystem::path(argument).filename().string(),
                               kCatalogueFileName);
}

TResult<TDiscImage> ProbeDiscImage(const std::string& path) {
  std::error_code error;
  const std::string canonical = std::filesystem::canonical(path, error).string();
  const int fd = open(error ? path.c_str() : canonical.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return TError{kImageUnreadable, ImageUnreadableMessage(path, errno)};
  struct stat st {};
  const bool isFile = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  const bool whole = isFile && IsoImageIsWhole(fd, st.st_size);
  close(fd);
  if (!isFile) return TError{kImageNotAnImage, ImageNotAnImageMessage(path)};

  const std::optional<TProbed> probed = ProbeFilesystem(canonical);
  if (!probed || (probed->Type != "iso9660" && probed->Type != "udf")) {
    return TError{kImageNotAnImage, ImageNotAnImageMessage(path)};
  }
  // The type is checked before completeness, so a file that is not an image is reported as such
  // and not as damaged.
  if (!whole) return TError{kImageDamaged, ImageDamagedMessage(path)};
  return TDiscImage{canonical, probed->Type, probed->Label, st.st_dev, st.st_ino};
}
