#include "browser/copy/copy_walk.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

void Fail(TCopyWalkResult& result, std::string path, std::string reason) {
  result.Outcome = TCopyOutcome::Failed;
  result.FailedPath = std::move(path);
  result.Reason = std::move(reason);
}

// Copies one file; false ends the whole walk (Result says why).
bool CopyOneFile(const std::string& source, const std::string& target, const TCopyListing::TFile& file,
                 TCopyHost& host, TCopyProgress& progress, TCopyWalkResult& result) {
  progress.FileStarted(file.Name, source, target, file.Size);
  progress.Advance(file.Size / 2);
  progress.HandlePendingEvents();
  if (progress.Cancelled()) {
    result.Outcome = TCopyOutcome::Cancelled;
    return false;
  }
  std::int64_t secondHalf = 0;  // of the file's second half, what the bar shows already
  auto pieceDone = [&](std::int64_t copied) {
    const std::int64_t shown = std::min(copied, file.Size) / 2;
    progress.Advance(shown - secondHalf);
    secondHalf = shown;
    progress.HandlePendingEvents();
    return !progress.Cancelled();
  };
  auto copied = host.CopyFile(source + file.Name, target + file.Name, pieceDone);
  if (!copied) {
    if (progress.Cancelled()) {
      result.Outcome = TCopyOutcome::Cancelled;
    } else {
      Fail(result, source + file.Name, copied.Error().Message);
    }
    return false;
  }
  progress.Advance(file.Size / 2 - secondHalf);
  return true;
}

using TDirIdentity = std::pair<std::uint64_t, std::uint64_t>;

// One directory level; false ends the whole walk (Result says why). Path: the directories above
// this one, which it may not be again.
bool CopyLevel(const std::string& source, const std::string& target, TCopyHost& host,
               TCopyProgress& progress, TCopyWalkResult& result, std::vector<TDirIdentity>& path) {
  // A folder that cannot be made is named with its reason, not as the first file's copy that
  // would fail for it.
  if (auto made = host.CreateDirectoryWithParents(target); !made) {
    Fail(result, target, made.Error().Message);
    return false;
  }
  auto listing = host.ListDirectory(source);
  if (!listing) {
    Fail(result, source, listing.Error().Message);
    return false;
  }
  const TDirIdentity self{listing.Value().Device, listing.Value().Inode};
  if (self != TDirIdentity{0, 0}) {
    if (std::find(path.begin(), path.end(), self) != path.end()) {
      result.NotCopied.push_back({source, TNotCopiedReason::Loop});
      return true;
    }
  }
  path.push_back(self);
  for (const auto& skipped : listing.Value().Skipped) {
    result.NotCopied.push_back({source + skipped.Name, skipped.Reason});
  }
  for (const auto& file : listing.Value().Files) {
    if (!CopyOneFile(source, target, file, host, progress, result)) return false;
  }
  for (const auto& name : listing.Value().Directories) {
    if (progress.Cancelled()) {
      result.Outcome = TCopyOutcome::Cancelled;
      return false;
    }
    if (!CopyLevel(source + name + '/', target + name + '/', host, progress, result, path)) {
      return false;
    }
  }
  path.pop_back();
  return true;
}

}  // namespace

TCopyWalkResult CopyDirectory(const std::string& source, const std::string& target,
                              TCopyHost& host, TCopyProgress& progress) {
  TCopyWalkResult result;
  std::vector<TDirIdentity> path;
  CopyLevel(source, target, host, progress, result, path);
  return result;
}
