// A UDF image read in place through libudfread: the disc's files found in its file tree, its
// volume identifier taken as the label. libudfread reads the blocks through our own descriptor
// (close-on-exec), and a block past the image's end is refused rather than read.
#include "base/file_descriptor.h"
#include "base/glob.h"
#include "base/system_reason.h"
#include "shelf/disc_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <udfread/blockinput.h>
#include <udfread/udfread.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::uint64_t kBlock = UDF_BLOCK_SIZE;
constexpr std::uint32_t kAnchorBlock = 256;
constexpr std::uint32_t kMostDescriptors = 64;  // a volume descriptor sequence is a few blocks
constexpr std::int64_t kLargestFile = 1LL << 31;
constexpr std::string_view kCatalogueName = "vexa.dat";
constexpr std::string_view kIndexName = "snd.dll";

// The image as libudfread's block input: Base first, so the pointer it hands back is ours.
struct TUdfInput {
  udfread_block_input Base{};
  int Fd = -1;
  std::uint64_t Blocks = 0;
};

TUdfInput* InputOf(udfread_block_input* base) { return reinterpret_cast<TUdfInput*>(base); }

// Whole blocks read from lba on; fewer at the image's end, -1 when none can be read.
int ReadInto(const TUdfInput& input, std::uint64_t lba, void* to, std::uint32_t count) {
  if (lba >= input.Blocks) return -1;
  const std::uint64_t blocks =
      std::min<std::uint64_t>({count, input.Blocks - lba, std::uint64_t(INT_MAX)});
  std::uint64_t done = 0;
  const std::uint64_t size = blocks * kBlock;
  while (done < size) {
    const ssize_t n = pread(input.Fd, static_cast<char*>(to) + done, size - done,
                            static_cast<off_t>(lba * kBlock + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::uint64_t>(n);
  }
  return done < kBlock ? -1 : static_cast<int>(done / kBlock);
}

int ReadBlocks(udfread_block_input* base, std::uint32_t lba, void* to, std::uint32_t count,
               int /*flags*/) {
  return ReadInto(*InputOf(base), lba, to, count);
}

std::uint32_t BlockCount(udfread_block_input* base) {
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(InputOf(base)->Blocks, UINT32_MAX));
}

struct TUdfCloser {
  void operator()(udfread* u) const { udfread_close(u); }
  void operator()(UDFDIR* d) const { udfread_closedir(d); }
  void operator()(UDFFILE* f) const { udfread_file_close(f); }
};
using TUdf = std::unique_ptr<udfread, TUdfCloser>;
using TUdfDir = std::unique_ptr<UDFDIR, TUdfCloser>;

std::uint32_t Le32(const unsigned char* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}

std::uint16_t TagOf(const unsigned char* block) { return block[0] | block[1] << 8; }

bool ReadBlock(const TUdfInput& input, std::uint64_t lba, unsigned char* to) {
  return ReadInto(input, lba, to, 1) == 1;
}

// Whether the image ends before the anchor or before the end of its partition, as the main
// volume descriptor sequence gives it. What cannot be told here libudfread judges.
bool ImageIsCut(const TUdfInput& input) {
  if (input.Blocks <= kAnchorBlock) return true;
  unsigned char block[kBlock];
  if (!ReadBlock(input, kAnchorBlock, block) || TagOf(block) != 2) return false;
  const std::uint64_t count = Le32(block + 16) / kBlock, first = Le32(block + 20);
  for (std::uint64_t i = 0; i < std::min<std::uint64_t>(count, kMostDescriptors); ++i) {
    if (first + i >= input.Blocks) return true;
    if (!ReadBlock(input, first + i, block)) return false;
    const std::uint16_t tag = TagOf(block);
    if (tag == 8) break;  // the terminating descriptor
    if (tag == 5 && std::uint64_t(Le32(block + 188)) + Le32(block + 192) > input.Blocks) {
      return true;
    }
  }
  return false;
}

struct TEntry {
  std::string Name;
  bool Folder = false;
};

std::vector<TEntry> EntriesOf(UDFDIR* dir) {
  std::vector<TEntry> entries;
  udfread_rewinddir(dir);
  udfread_dirent entry{};
  while (udfread_readdir(dir, &entry)) {
    const std::string_view name(entry.d_name ? entry.d_name : "");
    if (name.empty() || name == "." || name == "..") continue;
    if (entry.d_type == UDF_DT_DIR || entry.d_type == UDF_DT_REG) {
      entries.push_back({std::string(name), entry.d_type == UDF_DT_DIR});
    }
  }
  return entries;
}

// The file called name among entries: that name exactly, else in any letter case.
const TEntry* FileNamed(const std::vector<TEntry>& entries, std::string_view name) {
  for (const auto& e : entries) {
    if (!e.Folder && e.Name == name) return &e;
  }
  const std::string wanted = UpperAscii(name);
  for (const auto& e : entries) {
    if (!e.Folder && UpperAscii(e.Name) == wanted) return &e;
  }
  return nullptr;
}

TError Damaged(const std::string& what) { return TError{kReasonDamagedImage, what}; }

TResult<std::string> ReadUdfFile(UDFDIR* dir, const std::string& name, const std::string& where,
                                 std::uint64_t imageSize) {
  std::unique_ptr<UDFFILE, TUdfCloser> file(udfread_file_openat(dir, name.c_str()));
  if (!file) return Damaged(where + ": its file entry cannot be read");
  const std::int64_t size = udfread_file_size(file.get());
  // No file of the image is larger than the image.
  if (size < 0 || size > kLargestFile || static_cast<std::uint64_t>(size) > imageSize) {
    return Damaged(where + ": impossible size");
  }
  std::string bytes(static_cast<std::size_t>(size), '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = udfread_file_read(file.get(), bytes.data() + done, bytes.size() - done);
    if (n <= 0) return Damaged(where + ": its contents cannot be read");
    done += static_cast<std::size_t>(n);
  }
  return bytes;
}

// vexa.dat (and snd.dll beside it) in dir; an empty catalogue when dir holds none.
TResult<TDiscFiles> ReadDiscFiles(UDFDIR* dir, const std::string& where, std::uint64_t size) {
  TDiscFiles files;
  const auto entries = EntriesOf(dir);
  const TEntry* catalogue = FileNamed(entries, kCatalogueName);
  if (!catalogue) return files;
  auto bytes = ReadUdfFile(dir, catalogue->Name, where + catalogue->Name, size);
  if (!bytes) return bytes.Error();
  files.Catalogue = std::move(bytes).Value();
  if (const TEntry* index = FileNamed(entries, kIndexName)) {
    auto indexBytes = ReadUdfFile(dir, index->Name, where + index->Name, size);
    if (!indexBytes) return indexBytes.Error();
    files.Archive = std::move(indexBytes).Value();
  }
  return files;
}

std::string VolumeLabel(udfread* udf) {
  const char* id = udfread_get_volume_id(udf);
  std::string label = id ? id : "";
  while (!label.empty() && label.back() == ' ') label.pop_back();
  return label;
}

}  // namespace

TResult<TDiscFiles> ReadUdfImage(const std::string& path) {
  TFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st {};
  if (fd.Get() < 0 || fstat(fd.Get(), &st) != 0) {
    return TError{kReasonUnreadable, path + ": " + SystemReason(errno)};
  }
  TUdfInput input;
  input.Base.read = ReadBlocks;
  input.Base.size = BlockCount;
  input.Fd = fd.Get();
  input.Blocks = static_cast<std::uint64_t>(st.st_size) / kBlock;
  if (ImageIsCut(input)) return TError{kReasonImageCut, path};
  TUdf udf(udfread_init());
  if (!udf) return TError{kReasonUdfNotRead, path + ": out of memory"};
  if (udfread_open_input(udf.get(), &input.Base) < 0) {
    return TError{kReasonUdfNotRead, path + ": its UDF volume cannot be read in place"};
  }
  const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
  TUdfDir root(udfread_opendir(udf.get(), "/"));
  if (!root) return Damaged(path + ": the root folder cannot be read");
  // vexa.dat in the root, else in the first folder right under it (by name) that holds one.
  auto files = ReadDiscFiles(root.get(), "", size);
  if (files && files.Value().Catalogue.empty()) {
    std::vector<TEntry> folders;
    for (auto& e : EntriesOf(root.get())) {
      if (e.Folder) folders.push_back(std::move(e));
    }
    std::sort(folders.begin(), folders.end(),
              [](const TEntry& a, const TEntry& b) { return a.Name < b.Name; });
    for (const auto& folder : folders) {
      TUdfDir dir(udfread_opendir_at(root.get(), folder.Name.c_str()));
      if (!dir) return Damaged(folder.Name + ": the folder cannot be read");
      files = ReadDiscFiles(dir.get(), folder.Name + "/", size);
      if (!files || !files.Value().Catalogue.empty()) break;
    }
  }
  if (!files) return files;
  if (files.Value().Catalogue.empty()) return TError{kReasonNoCatalogue, path};
  files.Value().Label = VolumeLabel(udf.get());
  return files;
}
