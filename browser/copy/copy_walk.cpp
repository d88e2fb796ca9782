#include "browser/copy/copy_walk.h"

namespace {

// One directory level; false ends the whole walk (Result says why).
bool CopyLevel(const std::string& source, const std::string& target, TCopyHost& host,
               TCopyProgress& progress, TCopyWalkResult& result) {
  host.CreateDirectoryWithParents(target);
  auto listing = host.ListDirectory(source);
  if (!listing) {
    result = {TCopyOutcome::Failed, source, listing.Error().Message};
    return false;
  }
  for (const auto& file : listing.Value().Files) {
    progress.FileStarted(file.Name, source, target);
    progress.Advance(file.Size / 2);
    progress.HandlePendingEvents();
    if (progress.Cancelled()) {
      result.Outcome = TCopyOutcome::Cancelled;
      return false;
    }
    auto copied = host.CopyFile(source + file.Name, target + file.Name);
    if (!copied) {
      result = {TCopyOutcome::Failed, source + file.Name, copied.Error().Message};
      return false;
    }
    progress.Advance(file.Size / 2);
  }
  for (const auto& name : listing.Value().Directories) {
    if (progress.Cancelled()) {
      result.Outcome = TCopyOutcome::Cancelled;
      return false;
    }
    if (!CopyLevel(source + name + '/', target + name + '/', host, progress, result)) return false;
  }
  return true;
}

}  // namespace

TCopyWalkResult CopyDirectory(const std::string& source, const std::string& target,
                              TCopyHost& host, TCopyProgress& progress) {
  TCopyWalkResult result;
  CopyLevel(source, target, host, progress, result);
  return result;
}
