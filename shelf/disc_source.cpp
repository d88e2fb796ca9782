/*
 * Reads a disc's catalogue, optional archive index and label, either straight from a folder or
 * from an ISO 9660 image. SniffImage checks an image's volume descriptors and yields the ISO
 * label. ReadIsoImage then checks the recorded volume size against the file's size. It streams the
 * image's entries through libarchive and keeps the two files by their parent folder, preferring
 * the root's catalogue over a sub-folder's. Failures come back as a TError with a TShelfReason
 * code and the system's or libarchive's words, or the path when there are none.
 */
#include "shelf/disc_source.h"

#include "base/file_any_case.h"
#include "base/file_descriptor.h"
#include "base/system_reason.h"
#include "base/whole_file.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>

namespace {

// ISO 9660 logical sector size; volume descriptors start at sector 16.
constexpr off_t kSector = 2048;
constexpr std::string_view kCatalogueName = "vexa.dat";
constexpr std::string_view kIndexName = "snd.dll";

// ASCII-only case fold, enough for the fixed file names compared here.
bool SameAnyCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x += 'a' - 'A';
    if (y >= 'A' && y <= 'Z') y += 'a' - 'A';
    if (x != y) return false;
  }
  return true;
}

std::uint32_t Le32(const unsigned char* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}

TError Reason(TShelfReason code, std::string detail) {
  return TError{code, std::move(detail)};
}

// libarchive's own account of its last error, or fallback when it has none.
std::string ArchiveWords(archive* reader, const std::string& fallback) {
  const char* words = archive_error_string(reader);
  return words ? std::string(words) : fallback;
}

// Lets unique_ptr free the libarchive reader on every return path.
struct TArchiveCloser {
  void operator()(archive* a) const { archive_read_free(a); }
};

}  // namespace

TImageKind SniffImage(int fd, off_t size, std::string* label) {
  // Sector 16 must be complete: at least 17 × 2048 = 34,816 bytes.
  if (size < 17 * kSector) return TImageKind::None;
  unsigned char sector[kSector];
  // Volume descriptors from sector 16 on: ISO 9660's "CD001", UDF's recognition sequence.
  bool udf = false;
  // Scans at most sectors 16 to 31 and never past the file's end; a short read ends the scan.
  for (off_t s = 16; s < 32 && (s + 1) * kSector <= size; ++s) {
    if (!ReadExactlyAt(fd, sector, kSector, s * kSector)) break;
    const std::string_view id(reinterpret_cast<const char*>(sector) + 1, 5);
    // Only a primary descriptor (type 1) returns; a supplementary one such as Joliet's is passed
    // over and the scan goes on.
    if (id == "CD001" && sector[0] == 1) {
      if (label) {
        // The volume identifier occupies bytes 40 to 71 of the primary descriptor, padded with
        // spaces.
        std::string text(reinterpret_cast<const char*>(sector) + 40, 32);
        while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
        *label = text;
      }
      return TImageKind::Iso9660;
    }
    if (id == "BEA01" || id == "NSR02" || id == "NSR03") udf = true;
    // The set terminator (type 255) or UDF's end marker ends the scan; a UDF mark seen before it
    // still counts.
    if (id == "TEA01" || sector[0] == 255) break;
  }
  return udf ? TImageKind::Udf : TImageKind::None;
}

TResult<TDiscFiles> ReadFolderDisc(const std::string& dir) {
  TDiscFiles files;
  // The catalogue is required: any failure of ReadWholeFile makes the folder kReasonUnreadable
  // with its message.
  auto catalogue = ReadWholeFile(FindFileAnyCase(dir, kCatalogueName));
  if (!catalogue) return Reason(kReasonUnreadable, catalogue.Error().Message);
  files.Catalogue = std::move(catalogue).Value();
  const std::string index = FindFileAnyCase(dir, kIndexName);
  struct stat st {};
  // The index is optional and is read only when a regular file stands at the path found for it.
  if (stat(index.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    auto bytes = ReadWholeFile(index);
    if (!bytes) return Reason(kReasonUnreadable, bytes.Error().Message);
    files.Archive = std::move(bytes).Value();
  }
  std::filesystem::path path(dir);
  // "/x/DISC/" has an empty filename, so its parent "/x/DISC" gives the label "DISC".
  if (!path.has_filename()) path = path.parent_path();
  files.Label = path.filename().string();
  return files;
}

TResult<TDiscFiles> ReadIsoImage(const std::string& path) {
  TFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0) return Reason(kReasonUnreadable, path + ": " + SystemReason(errno));
  struct stat st {};
  if (fstat(fd.Get(), &st) != 0) return Reason(kReasonUnreadable, path + ": " + SystemReason(errno));
  TDiscFiles files;
  if (SniffImage(fd.Get(), st.st_size, &files.Label) != TImageKind::Iso9660) {
    return Reason(kReasonDamagedImage, path);
  }
  // The volume's size in the primary volume descriptor: an image shorter than that was cut off.
  unsigned char pvd[kSector];
  if (ReadExactlyAt(fd.Get(), pvd, kSector, 16 * kSector)) {
    // For example, 1000 blocks of 2048 bytes need 2,048,000 bytes, so a 2,000,000-byte file is
    // kReasonImageCut. When sector 16 cannot be reread, the check is skipped.
    const std::uint64_t blocks = Le32(pvd + 80);
    const std::uint64_t blockSize = std::uint32_t(pvd[128]) | std::uint32_t(pvd[129]) << 8;
    if (blocks * blockSize > static_cast<std::uint64_t>(st.st_size)) {
      return Reason(kReasonImageCut, path);
    }
  }
  std::unique_ptr<archive, TArchiveCloser> reader(archive_read_new());
  archive_read_support_format_iso9660(reader.get());
  // libarchive reads from its own descriptor; ours only sniffed.
  if (archive_read_open_fd(reader.get(), fd.Get(), 64 * 1024) != ARCHIVE_OK) {
    return Reason(kReasonDamagedImage, ArchiveWords(reader.get(), path));
  }
  // vexa.dat and snd.dll of the root and of the folders right under it, by folder.
  std::map<std::string, TDiscFiles> byFolder;
  archive_entry* entry = nullptr;
  int status;
  // Warnings are tolerated; any other status ends the loop and is judged after it.
  while ((status = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK ||
         status == ARCHIVE_WARN) {
    if (archive_entry_filetype(entry) != AE_IFREG) continue;
    const char* name = archive_entry_pathname(entry);
    if (!name) continue;
    std::string_view full(name);
    // For example, "./GRY/vexa.dat" gives folder "GRY" and base "vexa.dat"; "a/b/vexa.dat" is
    // skipped as deeper than one level.
    if (full.starts_with("./")) full.remove_prefix(2);
    const auto slash = full.rfind('/');
    const std::string folder(slash == std::string_view::npos ? "" : full.substr(0, slash));
    if (folder.find('/') != std::string::npos) continue;
    const std::string_view base = slash == std::string_view::npos ? full : full.substr(slash + 1);
    // byFolder[folder] creates the folder's entry on first sight, so an index found before its
    // catalogue waits there.
    std::string* into = SameAnyCase(base, kCatalogueName) ? &byFolder[folder].Catalogue
                        : SameAnyCase(base, kIndexName)   ? &byFolder[folder].Archive
                                                          : nullptr;
    if (!into) continue;
    const la_int64_t size = archive_entry_size(entry);
    // Sizes are capped at 2 GiB before the buffer is resized.
    if (size < 0 || size > (1LL << 31)) return Reason(kReasonDamagedImage, std::string(full));
    into->resize(static_cast<std::size_t>(size));
    const la_ssize_t got = archive_read_data(reader.get(), into->data(), into->size());
    if (got != size) {
      return Reason(kReasonDamagedImage, ArchiveWords(reader.get(), std::string(full)));
    }
  }
  if (status != ARCHIVE_EOF) {
    return Reason(kReasonDamagedImage, ArchiveWords(reader.get(), path));
  }
  auto found = byFolder.find("");
  // A root with no catalogue, or an empty one, falls back to the first sub-folder whose catalogue
  // is non-empty, in byte order of folder name.
  if (found == byFolder.end() || found->second.Catalogue.empty()) {
    found = byFolder.end();
    for (auto it = byFolder.begin(); it != byFolder.end(); ++it) {
      if (!it->second.Catalogue.empty()) {
        found = it;
        break;
      }
    }
  }
  // The label stays as SniffImage read it.
  if (found == byFolder.end()) return Reason(kReasonNoCatalogue, path);
  files.Catalogue = std::move(found->second.Catalogue);
  files.Archive = std::move(found->second.Archive);
  return files;
}
