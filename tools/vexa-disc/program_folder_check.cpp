/*
 * Runs the browser's directory copy over a program's folder with a host that creates and copies
 * nothing and a progress that is never cancelled. It then turns the entries the walk left out, and
 * any read failure, into findings. TProgramFolders keeps the findings per folder, so programs
 * sharing a folder walk it once.
 */
#include "tools/vexa-disc/program_folder_check.h"

#include "browser/copy/copy_walk.h"
#include "browser/copy/host_copy.h"

namespace {

// The copy's own listing of the disc, with nothing created and nothing copied.
class TDryCopy : public THostCopy {
 public:
  using THostCopy::THostCopy;
  // Succeeding without acting lets the walk go on into every folder and past every file, so it
  // meets what a real copy would meet.
  TStatus CreateDirectoryWithParents(const std::string&) override { return Success(); }
  TStatus CopyFile(const std::string&, const std::string&,
                   const std::function<bool(std::int64_t)>&) override {
    return Success();
  }
};

class TNoProgress : public TCopyProgress {
 public:
  void FileStarted(const std::string&, const std::string&, const std::string&,
                   std::int64_t) override {}
  void Advance(std::int64_t) override {}
  void HandlePendingEvents() override {}
  bool Cancelled() const override { return false; }
};

const char* ReasonText(TNotCopiedReason reason) {
  switch (reason) {
    case TNotCopiedReason::LinkOffDisc: return "link to a file off the disc: never copied";
    case TNotCopiedReason::SpecialFile: return "special file (fifo, socket or device): never copied";
    case TNotCopiedReason::Loop: return "folder repeats a folder above it (a loop): not entered";
  }
  return "";
}

// Quotes path relative to dir: with dir "/d/GRA/", the path "/d/GRA/x/y" gives "\"x/y\": ". A path
// outside dir is quoted whole.
std::string Below(const std::string& path, const std::string& dir) {
  return "\"" + (path.starts_with(dir) ? path.substr(dir.size()) : path) + "\": ";
}

}  // namespace

std::vector<TDiscFinding> ProgramFolderProblems(const std::string& hostDir,
                                                const std::string& discRoot) {
  // The walk writes nothing, so its target is only a name.
  static const std::string kNowhere = "/proc/vexa-disc-check/";
  TDryCopy host(discRoot);
  TNoProgress progress;
  const TCopyWalkResult walk = CopyDirectory(hostDir, kNowhere, host, progress);
  std::vector<TDiscFinding> problems;
  for (const TCopyListing::TSkipped& entry : walk.NotCopied) {
    problems.push_back({Below(entry.Name, hostDir) + ReasonText(entry.Reason)});
  }
  if (walk.Outcome == TCopyOutcome::Failed) {
    problems.push_back({Below(walk.FailedPath, hostDir) + "cannot be read: the copy stops: " +
                        walk.Reason});
  }
  return problems;
}

const std::vector<TDiscFinding>& TProgramFolders::Problems(std::string hostDir,
                                                           const std::string& discRoot) {
  // The trailing slash makes "/d/GRA" and "/d/GRA/" one cache key and lets Below strip the folder
  // prefix without leaving a leading slash.
  if (hostDir.empty() || hostDir.back() != '/') hostDir += '/';
  auto it = FProblems.find(hostDir);
  if (it == FProblems.end()) {
    it = FProblems.emplace(hostDir, ProgramFolderProblems(hostDir, discRoot)).first;
  }
  return it->second;
}
