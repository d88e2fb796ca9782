/*
 * Adapts the host layer's disc-aware listing, its directory creation and its file copier to the
 * walk's TCopyHost interface, converting each host listing into the walk's own listing type.
 */
#include "browser/copy/host_copy.h"

#include "platform/host_files.h"

TResult<TCopyListing> THostCopy::ListDirectory(const std::string& dir) {
  auto listing = ListDirectoryOnDisc(dir, FDiscRoot);
  // A failed listing is handed to the walk unchanged, with the host's code and message.
  if (!listing) return listing.Error();
  TCopyListing result;
  result.Device = listing.Value().Device;
  result.Inode = listing.Value().Inode;
  result.Files.reserve(listing.Value().Files.size());
  for (auto& file : listing.Value().Files) result.Files.push_back({std::move(file.Name), file.Size});
  result.Directories = std::move(listing.Value().Directories);
  for (auto& skipped : listing.Value().Skipped) {
    // LinkOffDisc keeps its meaning; every other host skip reason is reported as a special file.
    const TNotCopiedReason reason = skipped.Reason == TSkipReason::LinkOffDisc
                                        ? TNotCopiedReason::LinkOffDisc
                                        : TNotCopiedReason::SpecialFile;
    result.Skipped.push_back({std::move(skipped.Name), reason});
  }
  return result;
}

TStatus THostCopy::CreateDirectoryWithParents(const std::string& dir) {
  return ::CreateDirectoryWithParents(dir);
}

TStatus THostCopy::CopyFile(const std::string& source, const std::string& target,
                           const std::function<bool(std::int64_t copied)>& pieceDone) {
  return FCopier.Copy(source, target, pieceDone);
}
