#include "browser/copy/copy_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// An in-memory tree: directories map to their listing; copies and created directories are
// recorded, and a path in FailCopy or FailList fails. A copy reports its data in pieces of
// PieceSize bytes and stops when told to, as the host's copy does.
class TMemoryHost : public TCopyHost {
 public:
  std::map<std::string, TCopyListing> Tree;
  std::set<std::string> FailCopy;
  std::set<std::string> FailList;
  std::vector<std::string> Log;
  std::int64_t PieceSize = 1 << 20;

  // Where a directory really is (a looping record leads back to a directory above): the path
  // whose listing it gets.
  std::function<std::string(const std::string&)> Resolve = [](const std::string& dir) { return dir; };

  TResult<TCopyListing> ListDirectory(const std::string& dir) override {
    if (FailList.count(dir)) return TError{13, "Permission denied"};
    auto it = Tree.find(Resolve(dir));
    return it == Tree.end() ? TCopyListing{} : it->second;
  }
  TStatus CreateDirectoryWithParents(const std::string& dir) override {
    Log.push_back("mkdir " + dir);
    return Success();
  }
  TStatus CopyFile(const std::string& source, const std::string& target,
                   const std::function<bool(std::int64_t)>& pieceDone) override {
    if (FailCopy.count(source)) return TError{28, "No space left on device"};
    const std::int64_t size = SizeOf(source);
    for (std::int64_t copied = 0; copied < size;) {
      copied = std::min(copied + PieceSize, size);
      if (!pieceDone(copied)) {
        Log.push_back("stopped " + source);
        return TError{125, "Operation canceled"};
      }
    }
    Log.push_back("copy " + source + " -> " + target);
    return Success();
  }

 private:
  std::int64_t SizeOf(const std::string& path) const {
    const size_t slash = path.rfind('/');
    const auto dir = Tree.find(path.substr(0, slash + 1));
    if (dir == Tree.end()) return 0;
    for (const auto& file : dir->second.Files) {
      if (file.Name == path.substr(slash + 1)) return file.Size;
    }
    return 0;
  }
};

class TRecordingProgress : public TCopyProgress {
 public:
  std::int64_t Position = 0;
  int FilesSeen = 0;
  int CancelAtFile = -1;  // cancel while handling events before this file (1-based)
  std::int64_t CancelAtPosition = -1;  // cancel while handling events at this position or later
  bool FCancelled = false;
  std::vector<std::string> Names;
  std::vector<std::int64_t> Handled;  // the position at each event handling

  void FileStarted(const std::string& name, const std::string&, const std::string&,
                   std::int64_t) override {
    ++FilesSeen;
    Names.push_back(name);
  }
  void Advance(std::int64_t bytes) override { Position += bytes; }
  void HandlePendingEvents() override {
    Handled.push_back(Position);
    if (FilesSeen == CancelAtFile) FCancelled = true;
    if (CancelAtPosition >= 0 && Position >= CancelAtPosition) FCancelled = true;
  }
  bool Cancelled() const override { return FCancelled; }
};

TMemoryHost SampleDisc() {
  TMemoryHost host;
  host.Tree["/cd/GRA/"] = {{{".ukryty", 4}, {"GRA.EXE", 101}, {"README.TXT", 10}}, {"DANE", "PUSTY"}};
  host.Tree["/cd/GRA/DANE/"] = {{{"MAPA.DAT", 7}}, {"POZIOMY"}};
  host.Tree["/cd/GRA/DANE/POZIOMY/"] = {{{"1.LVL", 3}}, {}};
  host.Tree["/cd/GRA/PUSTY/"] = {};
  return host;
}

TEST(CopyDirectory, CopiesFilesFirstThenSubDirectoriesDepthFirst) {
  auto host = SampleDisc();
  TRecordingProgress progress;
  const auto result = CopyDirectory("/cd/GRA/", "/home/ala/GRA/", host, progress);
  EXPECT_EQ(result.Outcome, TCopyOutcome::Done);
  const std::vector<std::string> expected = {
      "mkdir /home/ala/GRA/",
      "copy /cd/GRA/.ukryty -> /home/ala/GRA/.ukryty",
      "copy /cd/GRA/GRA.EXE -> /home/ala/GRA/GRA.EXE",
      "copy /cd/GRA/README.TXT -> /home/ala/GRA/README.TXT",
      "mkdir /home/ala/GRA/DANE/",
      "copy /cd/GRA/DANE/MAPA.DAT -> /home/ala/GRA/DANE/MAPA.DAT",
      "mkdir /home/ala/GRA/DANE/POZIOMY/",
      "copy /cd/GRA/DANE/POZIOMY/1.LVL -> /home/ala/GRA/DANE/POZIOMY/1.LVL",
      "mkdir /home/ala/GRA/PUSTY/",  // an empty directory is created all the same
  };
  EXPECT_EQ(host.Log, expected);
  // Each file advances by twice its integer half: the odd sizes 101, 7 and 3 lose one byte each.
  EXPECT_EQ(progress.Position, 4 + 100 + 10 + 6 + 2);
}

TEST(CopyDirectory, CancelStopsBeforeTheNextFileAndCreatesNothingFurther) {
  auto host = SampleDisc();
  TRecordingProgress progress;
  progress.CancelAtFile = 4;  // MAPA.DAT, the first file of DANE
  const auto result = CopyDirectory("/cd/GRA/", "/home/ala/GRA/", host, progress);
  EXPECT_EQ(result.Outcome, TCopyOutcome::Cancelled);
  ASSERT_FALSE(host.Log.empty());
  EXPECT_EQ(host.Log.back(), "mkdir /home/ala/GRA/DANE/");
  for (const auto& line : host.Log) {
    EXPECT_EQ(line.find("MAPA.DAT"), std::string::npos);
    EXPECT_EQ(line.find("POZIOMY"), std::string::npos);
    EXPECT_EQ(line.find("PUSTY"), std::string::npos);
  }
}

// GRA.EXE (101 bytes) in pieces of 30: half of it before the copy, the other half as the pieces
// arrive, with events handled after each piece.
TEST(CopyDirectory, ALargeFileMovesTheProgressPieceByPiece) {
  auto host = SampleDisc();
  host.PieceSize = 30;
  TRecordingProgress progress;
  const auto result = CopyDirectory("/cd/GRA/", "/home/ala/GRA/", host, progress);
  EXPECT_EQ(result.Outcome, TCopyOutcome::Done);
  // .ukryty (4): 2, 4; GRA.EXE: 4 + 50, then 15, 30, 45 and 50 of its second half; README.TXT.
  const std::vector<std::int64_t> expected = {2, 4, 54, 69, 84, 99, 104, 109, 114};
  ASSERT_GE(progress.Handled.size(), expected.size());
  EXPECT_EQ(std::vector<std::int64_t>(progress.Handled.begin(), progress.Handled.begin() + 9), expected);
  EXPECT_EQ(progress.Position, 4 + 100 + 10 + 6 + 2);
}

TEST(CopyDirectory, CancelInsideALargeFileStopsItsCopyAndTheWalk) {
  auto host = SampleDisc();
  host.PieceSize = 30;
  TRecordingProgress progress;
  progress.CancelAtPosition = 84;  // after GRA.EXE's second piece
  const auto result = CopyDirectory("/cd/GRA/", "/home/ala/GRA/", host, progress);
  EXPECT_EQ(result.Outcome, TCopyOutcome::Cancelled) << "a cancel, not a copy error";
  EXPECT_TRUE(result.Reason.empty());
  EXPECT_EQ(host.Log.back(), "stopped /cd/GRA/GRA.EXE");
  EXPECT_EQ(progress.Position, 84);
}

TEST(CopyDirectory, FirstFailureStopsTheWholeWalkAndSaysWhere) {
  for (const bool failList : {false, true}) {
    auto host = SampleDisc();
    if (failList) {
      host.FailList.insert("/cd/GRA/DANE/");
    } else {
      host.FailCopy.insert("/cd/GRA/DANE/MAPA.DAT");
    }
    TRecordingProgress progress;
    const auto result = CopyDirectory("/cd/GRA/", "/home/ala/GRA/", host, progress);
    EXPECT_EQ(result.Outcome, TCopyOutcome::Failed);
    EXPECT_EQ(result.FailedPath, failList ? "/cd/GRA/DANE/" : "/cd/GRA/DANE/MAPA.DAT");
    EXPECT_FALSE(result.Reason.empty());
    EXPECT_EQ(host.Log.back(), "mkdir /home/ala/GRA/DANE/");  // nothing after the failure
  }
}

// A damaged image whose directory LOOP holds a record A leading back to LOOP itself: the walk
// does not enter LOOP a second time (it would go on for ever), names A as left out, and copies
// everything else.
TEST(CopyDirectory, ADirectoryMetAgainInsideItselfIsNotEnteredTwice) {
  TMemoryHost host;
  TCopyListing gra = {{{"GRA.EXE", 3}}, {"LOOP"}};
  gra.Device = 1;
  gra.Inode = 10;
  TCopyListing loop = {{{"PLIK.DAT", 5}}, {"A"}};
  loop.Device = 1;
  loop.Inode = 11;
  host.Tree["/cd/GRA/"] = gra;
  host.Tree["/cd/GRA/LOOP/"] = loop;
  host.Resolve = [](const std::string& dir) {
    return dir.starts_with("/cd/GRA/LOOP/") ? std::string("/cd/GRA/LOOP/") : dir;
  };
  TRecordingProgress progress;
  const TCopyWalkResult result = CopyDirectory("/cd/GRA/", "/home/VEXA/GRA/", host, progress);
  EXPECT_EQ(result.Outcome, TCopyOutcome::Done);
  ASSERT_EQ(result.NotCopied.size(), 1u);
  EXPECT_EQ(result.NotCopied[0].Name, "/cd/GRA/LOOP/A/");
  EXPECT_EQ(result.NotCopied[0].Reason, TNotCopiedReason::Loop);
  const std::vector<std::string> copies = {"copy /cd/GRA/GRA.EXE -> /home/VEXA/GRA/GRA.EXE",
                                           "copy /cd/GRA/LOOP/PLIK.DAT -> /home/VEXA/GRA/LOOP/PLIK.DAT"};
  std::vector<std::string> copied;
  for (const std::string& line : host.Log) {
    if (line.starts_with("copy ")) copied.push_back(line);
  }
  EXPECT_EQ(copied, copies);
}

}  // namespace
