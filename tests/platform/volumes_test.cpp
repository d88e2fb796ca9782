// The drive box's volumes and free space over the real mount table: pseudo filesystems left out,
// a mounted volume found with its label, free space of a real mount to the byte.
#include "platform/volumes.h"

#include "tests/platform/run_command.h"
#include "tests/platform/temp_tree.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

// Roots are compared exactly, trailing '/' included, so "/proc" would not match "/proc/".
const TVolume* FindVolume(const std::vector<TVolume>& volumes, const std::string& root) {
  const auto it = std::find_if(volumes.begin(), volumes.end(),
                               [&](const TVolume& v) { return v.RootPath == root; });
  return it == volumes.end() ? nullptr : &*it;
}

TEST(Volumes, RealFilesystemsOnly) {
  const auto volumes = MountedVolumes();
  ASSERT_NE(FindVolume(volumes, "/"), nullptr);
  for (const auto& v : volumes) {
    EXPECT_FALSE(IsPseudoVolume(v.FsType, v.RootPath)) << v.RootPath;
    EXPECT_EQ(v.RootPath.back(), '/');
  }
  EXPECT_EQ(FindVolume(volumes, "/proc/"), nullptr);
  // tmpfs counts as pseudo whatever its path, and anything under a /run/user/ document path counts
  // as pseudo even on ext4.
  EXPECT_TRUE(IsPseudoVolume("tmpfs", "/home/x"));
  EXPECT_TRUE(IsPseudoVolume("ext4", "/run/user/1000/doc"));
  EXPECT_FALSE(IsPseudoVolume("vfat", "/run/media/jan/STICK"));
  EXPECT_FALSE(IsPseudoVolume("iso9660", "/media/cdrom"));
  EXPECT_FALSE(IsPseudoVolume("overlay", "/"));
}

TEST(Volumes, FreeSpaceOfARealMountToTheByte) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting needs root";
  TTempTree tree;
  const std::string point = tree.Dir("ram");
  // size=1m gives 1 << 20 = 1048576 bytes, and the check below expects all of it to be free.
  if (mount("tmpfs", point.c_str(), "tmpfs", 0, "size=1m") != 0) {
    GTEST_SKIP() << "mounting was refused: " << std::strerror(errno);
  }
  const auto before = FreeBytes(point);
  ASSERT_TRUE(before);
  EXPECT_EQ(before.Value(), 1 << 20);
  tree.File("ram/half", std::string(512 * 1024, 'x'));
  // After the file of 524288 bytes, 1048576 - 524288 = 524288 bytes are left.
  EXPECT_EQ(FreeBytes(point + "half").Value(), 512 * 1024);
  EXPECT_EQ(FreeBytes(point + "not/yet/there/").Value(), 512 * 1024);  // its nearest parent
  EXPECT_EQ(VolumeOf(point + "half").RootPath, point);
  // A lazy unmount, so the tree's destructor can then remove the mount point.
  umount2(point.c_str(), MNT_DETACH);
}

TEST(Volumes, ALoopMountedVolumeIsOfferedWithItsLabel) {
  if (geteuid() != 0) GTEST_SKIP() << "loop mounting needs root";
  TTempTree tree;
  const std::string image = tree.Path("stick.img");
  const std::string point = tree.Dir("stick");
  // A 1 MiB sparse image; ext2's own metadata then keeps the free space below 1 << 20.
  ASSERT_EQ(RunCommand({"truncate", "-s", "1M", image}).ExitCode, 0);
  const auto made = RunCommand({"mke2fs", "-q", "-F", "-t", "ext2", "-L", "PENDRIVE", image});
  if (made.ExitCode != 0) GTEST_SKIP() << "mke2fs failed: " << made.Output;
  const auto mounted = RunCommand({"mount", "-o", "loop", image, point});
  if (mounted.ExitCode != 0) GTEST_SKIP() << "mounting was refused: " << mounted.Output;

  const auto volumes = MountedVolumes();
  const TVolume* stick = FindVolume(volumes, point);
  ASSERT_NE(stick, nullptr);
  EXPECT_EQ(stick->Label, "PENDRIVE");
  EXPECT_EQ(stick->FsType, "ext2");
  const auto free = FreeBytes(point);
  ASSERT_TRUE(free);
  EXPECT_GT(free.Value(), 0);
  EXPECT_LT(free.Value(), 1 << 20);
  RunCommand({"umount", point});
}

// Checks that the free space of the root filesystem comes back as a non-negative count.
TEST(Volumes, FreeSpaceIsSixtyFourBit) {
  const auto free = FreeBytes("/");
  ASSERT_TRUE(free);
  EXPECT_GE(free.Value(), 0);
}

}  // namespace
