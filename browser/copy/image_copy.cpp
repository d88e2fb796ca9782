/*
 * Copies from a mounted ISO image by reading the image file directly where it can, and through the
 * FUSE mount otherwise. MakeCopyHost chooses this host only for a fuseiso9660 mount of an absolute
 * image path. FindDirectory maps a path under the mount point to the image's directory record,
 * helped by a cache filled from each listing. ListDirectory remembers the files of the directory
 * it listed last, so that CopyFile can copy those files' extents straight from the image's
 * descriptor.
 */
#include "browser/copy/image_copy.h"

#include "base/system_reason.h"
#include "platform/mount_table.h"

#include <algorithm>
#include <utility>

namespace {

// The FUSE filesystem that the browser mounts images with, and whose names the image's Joliet
// tree gives.
constexpr const char* kFuseImageFsType = "fuse.fuseiso9660";
// The device the walk's loop check knows the image's directories by, with their first block.
constexpr std::uint64_t kImageDevice = 1;

}  // namespace

TImageCopy::TImageCopy(TIsoImage image, std::string mountPoint, const std::string& discRoot)
    : FImage(std::move(image)), FMountPoint(std::move(mountPoint)), FMount(discRoot) {}

bool TImageCopy::FindDirectory(const std::string& dir, TIsoEntry& record) {
  // Sub-directories recorded by an earlier listing are found without walking from the image's
  // root.
  if (const auto known = FDirectories.find(dir); known != FDirectories.end()) {
    record = known->second;
    return true;
  }
  // For example, with mount point "/mnt/cd", "/mnt/cd/GRY/" is found by looking up "GRY" in the
  // root record.
  if (!dir.starts_with(FMountPoint + '/')) return false;
  record = FImage.Root();
  size_t start = FMountPoint.size() + 1;
  while (start < dir.size()) {
    const size_t slash = dir.find('/', start);
    // A last component without a trailing '/' is not found, and the caller then lists through the
    // mount.
    if (slash == std::string::npos) return false;
    const std::string name = dir.substr(start, slash - start);
    auto entries = FImage.ReadDirectory(record);
    if (!entries) return false;
    const auto& list = entries.Value();
    const auto found = std::find_if(list.begin(), list.end(), [&](const TIsoEntry& entry) {
      return entry.Name == name && entry.Directory;
    });
    // A directory on the path that is not Plain is left to the mount.
    if (found == list.end() || !found->Plain) return false;
    record = *found;
    start = slash + 1;
  }
  return true;
}

TResult<TCopyListing> TImageCopy::ListDirectory(const std::string& dir) {
  // Cleared first, so a failed or mount-served listing leaves no files from the previous directory
  // for CopyFile to match.
  FFilesDir.clear();
  FFiles.clear();
  TIsoEntry record;
  if (!FindDirectory(dir, record)) return FMount.ListDirectory(dir);
  auto entries = FImage.ReadDirectory(record);
  if (!entries) {
    const int error = entries.Error().Code;
    return TError{error, "Nie można odczytać katalogu " + dir + ": " + SystemReason(error)};
  }
  // Replaces any cached record for this path, then records each Plain sub-directory, so the walk's
  // descent into it hits the cache.
  FDirectories.erase(dir);
  for (const TIsoEntry& entry : entries.Value()) {
    if (entry.Plain && entry.Directory) FDirectories[dir + entry.Name + '/'] = entry;
  }
  const auto& list = entries.Value();
  // One entry that is not Plain sends the whole directory through the mount. FFilesDir then stays
  // empty, so its files are copied through the mount as well.
  if (!std::all_of(list.begin(), list.end(), [](const TIsoEntry& entry) { return entry.Plain; })) {
    return FMount.ListDirectory(dir);
  }
  TCopyListing listing;
  listing.Device = kImageDevice;
  // Device 1 together with the directory's first block identifies it, so a record that points back
  // to a directory above is caught by the walk's loop check.
  listing.Inode = record.Extent;
  for (const TIsoEntry& entry : list) {
    if (!entry.Directory) {
      listing.Files.push_back({entry.Name, entry.Size});
      FFiles[entry.Name] = entry;
    } else if (entry.Name[0] != '.') {  // hidden directories are not copied
      listing.Directories.push_back(entry.Name);
    }
  }
  using TFile = TCopyListing::TFile;
  // Sorted by name to give the walk's copy order; the image's own record order is not used.
  std::sort(listing.Files.begin(), listing.Files.end(),
            [](const TFile& a, const TFile& b) { return a.Name < b.Name; });
  std::sort(listing.Directories.begin(), listing.Directories.end());
  FFilesDir = dir;
  return listing;
}

TStatus TImageCopy::CreateDirectoryWithParents(const std::string& dir) {
  return ::CreateDirectoryWithParents(dir);
}

TStatus TImageCopy::CopyFile(const std::string& source, const std::string& target,
                             const std::function<bool(std::int64_t copied)>& pieceDone) {
  // The file name starts after the last '/'.
  const size_t nameStart = source.rfind('/') + 1;
  // Matches only files of the directory listed last. For example, FFilesDir "/mnt/cd/GRY/" matches
  // "/mnt/cd/GRY/A.EXE".
  if (source.compare(0, nameStart, FFilesDir) == 0 && nameStart == FFilesDir.size()) {
    if (const auto file = FFiles.find(source.substr(nameStart)); file != FFiles.end()) {
      const TIsoEntry& entry = file->second;
      // The byte offset is the extent times the block size, computed in 64 bits so that a large
      // extent does not wrap.
      return FCopier.CopyPart(FImage.Fd(), std::int64_t{entry.Extent} * TIsoImage::kBlockSize,
                              entry.Size, entry.Modified, source, target, pieceDone);
    }
  }
  return FMount.CopyFile(source, target, pieceDone);
}

std::unique_ptr<TCopyHost> MakeCopyHost(const std::string& source, const std::string& discRoot) {
  const TMountTable table = ReadMountTable();
  const TMountEntry* mount = FindMountOf(table, source);
  // Root "/" means the whole filesystem is mounted. The mount point must not be "/", and the image
  // source must be an absolute file path.
  if (mount != nullptr && mount->FsType == kFuseImageFsType && mount->Root == "/" &&
      mount->MountPoint != "/" && mount->Source.starts_with('/')) {
    if (auto image = TIsoImage::Open(mount->Source)) {
      return std::make_unique<TImageCopy>(std::move(image).Value(), mount->MountPoint, discRoot);
    }
  }
  // Any other source, or an image that cannot be opened, is copied through the plain host.
  return std::make_unique<THostCopy>(discRoot);
}
