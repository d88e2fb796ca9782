// A write error that shows only when the written file is closed (NFS, quotas): the directory
// copy takes it as that file's copy error, removes what it wrote and stops. This program has its
// own close(): closing a file opened for writing under gFailingDir closes it and then fails
// with EIO, as such a file system reports it.
#include "base/system_reason.h"
#include "browser/copy/copy_walk.h"
#include "browser/copy/host_copy.h"
#include "platform/host_files.h"
#include "tests/copy/copy_test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string gFailingDir;

bool IsWrittenFileUnder(int fd, const std::string& dir) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || (flags & O_PATH) != 0 || (flags & O_ACCMODE) == O_RDONLY) return false;
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[PATH_MAX];
  const ssize_t n = readlink(link, target, sizeof target);
  return n > 0 && std::string(target, static_cast<size_t>(n)).rfind(dir, 0) == 0;
}

}  // namespace

extern "C" int close(int fd) {
  const bool fail = !gFailingDir.empty() && IsWrittenFileUnder(fd, gFailingDir);
  const long closed = syscall(SYS_close, fd);
  if (!fail || closed != 0) return static_cast<int>(closed);
  errno = EIO;
  return -1;
}

namespace {

class TSilentProgress : public TCopyProgress {
 public:
  void FileStarted(const std::string&, const std::string&, const std::string&, std::int64_t) override {}
  void Advance(std::int64_t) override {}
  void HandlePendingEvents() override {}
  bool Cancelled() const override { return false; }
};

class CloseError : public ::testing::Test {
 protected:
  TTempTree Disc;
  TTempTree Home;
  void TearDown() override { gFailingDir.clear(); }
};

TEST_F(CloseError, IsTheCopyErrorAndLeavesNoPartialFile) {
  const std::string source = Disc.File("GRA/GRA.EXE", std::string(100000, 'g'));
  const std::string fresh = Home.Dir("NOWY") + "GRA.EXE";
  const std::string earlier = Home.File("STARY/GRA.EXE", "earlier");
  gFailingDir = Home.Root();
  for (const std::string& target : {fresh, earlier}) {
    const TStatus copied = CopyHostFile(source, target);
    ASSERT_FALSE(copied) << target;
    EXPECT_EQ(copied.Error().Code, EIO);
    EXPECT_NE(copied.Error().Message.find(target), std::string::npos);
  }
  gFailingDir.clear();
  EXPECT_EQ(TreeOf(Home.Root()), std::vector<std::string>({"NOWY/", "STARY/", "STARY/GRA.EXE"}));
  EXPECT_EQ(ReadFileText(earlier), "earlier");
}

TEST_F(CloseError, StopsTheDirectoryCopyAtThatFile) {
  Disc.File("GRA/A.TXT", "a");
  Disc.File("GRA/B.TXT", "b");
  Disc.File("GRA/POD/C.TXT", "c");
  const std::string target = Home.Dir("GRA");
  THostCopy host(Disc.Root());
  TSilentProgress progress;
  gFailingDir = target;
  const TCopyWalkResult result = CopyDirectory(Disc.Path("GRA/"), target, host, progress);
  gFailingDir.clear();
  EXPECT_EQ(result.Outcome, TCopyOutcome::Failed);
  EXPECT_EQ(result.FailedPath, Disc.Path("GRA/A.TXT"));
  EXPECT_NE(result.Reason.find(SystemReason(EIO)), std::string::npos) << result.Reason;
  EXPECT_EQ(TreeOf(target), std::vector<std::string>());  // nothing after the failure either
}

}  // namespace
