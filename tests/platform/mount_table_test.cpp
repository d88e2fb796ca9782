// Mountinfo parsing over captured text, and which mount holds a path.
#include "platform/mount_table.h"

#include <gtest/gtest.h>

namespace {

// Captured from a desktop with a CD, a USB stick whose label has a space, a bind mount and a
// stick mounted on top of another mount.
constexpr const char* kMountInfo =
    "22 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda1 rw\n"
    "23 22 0:21 / /proc rw,nosuid - proc proc rw\n"
    "40 22 11:0 / /media/jan/VEXA_2001 ro,nosuid,nodev,relatime shared:90 - iso9660 /dev/sr0 "
    "ro,uid=1000,gid=1000,iocharset=utf8,mode=0400,dmode=0500\n"
    "41 22 8:17 / /run/media/jan/MY\\040STICK rw,relatime shared:91 - vfat /dev/sdb1 rw\n"
    "42 22 254:0 /home/jan/discs /srv/discs rw,relatime shared:1 - ext4 /dev/vda1 rw\n"
    "43 22 8:33 / /mnt/usb rw,relatime - ext2 /dev/sdc1 rw\n"
    "44 43 8:34 / /mnt/usb/inner rw,relatime - udf /dev/sdc2 rw\n"
    "45 22 8:35 / /mnt/usb rw,relatime - ext2 /dev/sdd1 rw\n"
    "garbage line without fields\n"
    "46 22 0:50 / /tmp/back\\134slash\\011tab rw - tmpfs tmpfs rw\n";

// Nine of the ten lines parse: the garbage line is dropped, so entry 8 is the tmpfs line. \040,
// \134 and \011 are octal escapes for space, backslash and tab.
TEST(MountTable, ParsesFieldsAndDecodesOctalEscapes) {
  const TMountTable table = ParseMountInfo(kMountInfo);
  ASSERT_EQ(table.size(), 9u);
  EXPECT_EQ(table[2].MountPoint, "/media/jan/VEXA_2001");
  EXPECT_EQ(table[2].FsType, "iso9660");
  EXPECT_EQ(table[2].Source, "/dev/sr0");
  // ParentId is the second field of the line, 22 here.
  EXPECT_EQ(table[2].ParentId, 22);
  EXPECT_EQ(table[3].MountPoint, "/run/media/jan/MY STICK");
  // Root is the fourth field, the subtree of the source shown at the mount point. For the bind
  // mount it is /home/jan/discs, not "/".
  EXPECT_EQ(table[4].Root, "/home/jan/discs");
  EXPECT_EQ(table[4].MountPoint, "/srv/discs");
  EXPECT_EQ(table[8].MountPoint, "/tmp/back\\slash\ttab");
}

// Each case expects the mount whose point is a prefix of Path on a whole-name boundary. The
// deepest such mount wins, and of two mounts on the same point the later line wins.
TEST(MountTable, FindsTheMountHoldingAPath) {
  const TMountTable table = ParseMountInfo(kMountInfo);
  struct TCase {
    const char* Path;
    const char* MountPoint;
    const char* Source;
  } cases[] = {
      {"/", "/", "/dev/vda1"},
      {"/home/jan", "/", "/dev/vda1"},
      {"/media/jan/VEXA_2001", "/media/jan/VEXA_2001", "/dev/sr0"},
      {"/media/jan/VEXA_2001/PROGRAMY", "/media/jan/VEXA_2001", "/dev/sr0"},
      {"/media/jan/VEXA_20010", "/", "/dev/vda1"},  // a name prefix is no path prefix
      {"/run/media/jan/MY STICK/x", "/run/media/jan/MY STICK", "/dev/sdb1"},
      {"/mnt/usb/inner/a", "/mnt/usb/inner", "/dev/sdc2"},  // nested mount
      {"/mnt/usb/a", "/mnt/usb", "/dev/sdd1"},             // the later mount hides the earlier
      {"/srv/discs/d1", "/srv/discs", "/dev/vda1"},         // bind mount
  };
  for (const auto& c : cases) {
    const TMountEntry* entry = FindMountOf(table, c.Path);
    ASSERT_NE(entry, nullptr) << c.Path;
    EXPECT_EQ(entry->MountPoint, c.MountPoint) << c.Path;
    EXPECT_EQ(entry->Source, c.Source) << c.Path;
  }
  // A relative path and an empty table both give null.
  EXPECT_EQ(FindMountOf(table, "relative/path"), nullptr);
  EXPECT_EQ(FindMountOf({}, "/x"), nullptr);
}

TEST(MountTable, TellsDiscMountsFromOthers) {
  const TMountTable table = ParseMountInfo(kMountInfo);
  // The lambda dereferences FindMountOf's result, so each path asked here must resolve to some
  // mount.
  auto isDisc = [&](const char* path) { return IsDiscMount(*FindMountOf(table, path)); };
  EXPECT_TRUE(isDisc("/media/jan/VEXA_2001"));
  EXPECT_TRUE(isDisc("/run/media/jan/MY STICK"));
  // ext2 on /mnt/usb and udf nested under it count as discs, while the ext4 bind mount under /srv
  // and the root mount do not.
  EXPECT_TRUE(isDisc("/mnt/usb"));
  EXPECT_TRUE(isDisc("/mnt/usb/inner"));
  EXPECT_FALSE(isDisc("/srv/discs"));
  EXPECT_FALSE(isDisc("/home/jan"));
  // udf is expected to count as a disc whatever its mount point.
  TMountEntry udfAnywhere{1, 0, "/", "/srv/dvd", "udf", "/dev/sr1"};
  EXPECT_TRUE(IsDiscMount(udfAnywhere));
  TMountEntry media{1, 0, "/", "/media", "ext4", "/dev/sda3"};  // /media itself is no medium
  EXPECT_FALSE(IsDiscMount(media));
}

// This reads the running host's table, so it asserts only what every Linux host has: a mount at
// "/".
TEST(MountTable, ReadsTheLiveTable) {
  const TMountTable table = ReadMountTable();
  ASSERT_FALSE(table.empty());
  const TMountEntry* root = FindMountOf(table, "/");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->MountPoint, "/");
}

}  // namespace
