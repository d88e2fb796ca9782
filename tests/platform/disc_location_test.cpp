// The DISC rules over temporary trees: the argument, the program's own directory, mounted media
// (disc filesystems first), and DriveRoot for a mounted disc and for a disc copied into a folder.
#include "platform/disc_location.h"

#include "tests/platform/temp_tree.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

std::string Bare(const std::string& dir) { return dir.substr(0, dir.size() - 1); }

// A mount table line for a directory of the temporary tree.
std::string MountLine(int id, const std::string& point, const char* fsType) {
  return std::to_string(id) + " 1 8:1 / " + point + " ro - " + fsType + " /dev/x" +
         std::to_string(id) + " ro\n";
}

TEST(DiscLocation, TheArgumentNamesTheCatalogueDirectory) {
  TTempTree tree;
  const std::string disc = tree.Dir("plyta");
  tree.File("plyta/Vexa.Dat");
  const std::string copy = tree.Dir("kopia");
  tree.File("kopia/vexa.dat");
  const TMountTable mounts = ParseMountInfo("1 0 8:1 / / rw - ext4 /dev/vda rw\n");

  for (const std::string& argument : {Bare(disc), disc, disc + "Vexa.Dat", disc + "../plyta"}) {
    const auto found = FindDiscLocation(argument, copy, mounts);
    ASSERT_TRUE(found) << argument;
    EXPECT_EQ(found.Value().AppDir, disc) << argument;
    EXPECT_EQ(found.Value().DriveRoot, disc) << argument;  // a folder copy is its own root
  }
  // A wrong argument is an error even when the program's directory holds a catalogue.
  const auto wrong = FindDiscLocation(tree.Path("nic"), copy, mounts);
  ASSERT_FALSE(wrong);
  EXPECT_EQ(wrong.Error().Message, kNoDiscMessage);
  EXPECT_FALSE(FindDiscLocation(tree.File("plyta/inny.dat"), copy, mounts));
}

TEST(DiscLocation, WithoutAnArgumentTheProgramDirectoryComesFirst) {
  TTempTree tree;
  const std::string program = tree.Dir("prog");
  tree.File("prog/VEXA.DAT");
  const std::string cd = tree.Dir("cd");
  tree.File("cd/vexa.dat");
  const TMountTable mounts = ParseMountInfo(MountLine(2, Bare(cd), "iso9660"));

  const auto found = FindDiscLocation(std::nullopt, program, mounts);
  ASSERT_TRUE(found);
  EXPECT_EQ(found.Value().AppDir, program);
}

TEST(DiscLocation, MountedMediaDiscFilesystemsFirst) {
  if (access("/mnt", W_OK) != 0) GTEST_SKIP() << "/mnt is not writable: no medium can be laid out there";
  TTempTree tree;
  TTempTree mnt("/mnt");
  const std::string program = tree.Dir("build");
  const std::string stick = mnt.Dir("stick");  // under /mnt: a medium whatever its filesystem
  const std::string folder = tree.Dir("folder");  // vfat elsewhere: no medium
  const std::string dvd = tree.Dir("dvd");
  const std::string empty = tree.Dir("empty");
  mnt.File("stick/vexa.dat");
  tree.File("folder/vexa.dat");
  tree.File("dvd/VEXA.DAT");
  const std::string root = "1 0 8:1 / / rw - ext4 /dev/vda rw\n";
  const std::string stickLine = MountLine(2, Bare(stick), "vfat");
  const std::string folderLine = MountLine(5, Bare(folder), "vfat");

  const TMountTable mounts = ParseMountInfo(root + folderLine + stickLine +
                                            MountLine(3, Bare(empty), "iso9660") +
                                            MountLine(4, Bare(dvd), "udf"));
  const auto found = FindDiscLocation(std::nullopt, program, mounts);
  ASSERT_TRUE(found);
  EXPECT_EQ(found.Value().AppDir, dvd);
  EXPECT_EQ(found.Value().DriveRoot, dvd);

  const auto onStick = FindDiscLocation(std::nullopt, program, ParseMountInfo(root + folderLine + stickLine));
  ASSERT_TRUE(onStick);
  EXPECT_EQ(onStick.Value().AppDir, stick);

  EXPECT_FALSE(FindDiscLocation(std::nullopt, program, ParseMountInfo(root + folderLine)));
  EXPECT_FALSE(FindDiscLocation(std::nullopt, "", {}));
}

TEST(DiscLocation, FindsTheDiscTheDesktopMountedForTheUser) {
  // udisks mounts a medium at /media/$USER/LABEL (or /run/media/$USER/LABEL), the label's spaces
  // escaped as \040 in the mount table. A tree under /media stands for the user's folder there.
  if (access("/media", W_OK) != 0) GTEST_SKIP() << "/media is not writable";
  TTempTree user("/media");
  const std::string photos = user.Dir("ZDJECIA");  // a stick without a catalogue, mounted first
  const std::string disc = user.Dir("VEXA 2001");
  user.File("ZDJECIA/obraz.jpg");
  user.File("VEXA 2001/Vexa.dat");
  std::string escaped = Bare(disc);
  escaped.replace(escaped.find(' '), 1, "\\040");
  const TMountTable mounts = ParseMountInfo("1 0 8:1 / / rw - ext4 /dev/vda rw\n" +
                                            MountLine(2, Bare(photos), "vfat") +
                                            MountLine(3, escaped, "vfat"));

  const auto found = FindDiscLocation(std::nullopt, "/usr/bin", mounts);
  ASSERT_TRUE(found) << found.Error().Message;
  EXPECT_EQ(found.Value().AppDir, disc);
  EXPECT_EQ(found.Value().DriveRoot, disc);
  // Opened by its folder, as the desktop entry passes it, the same disc has the same root.
  const auto opened = FindDiscLocation(Bare(disc), "/usr/bin", mounts);
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened.Value().DriveRoot, disc);
}

TEST(DiscLocation, DriveRootIsTheDiscMountHoldingTheProgram) {
  TTempTree tree;
  const std::string disc = tree.Dir("disc");
  const std::string app = tree.Dir("disc/PROGRAM/VEXA");
  tree.File("disc/PROGRAM/VEXA/vexa.dat");
  const TMountTable onDisc =
      ParseMountInfo("1 0 8:1 / / rw - ext4 /dev/vda rw\n" + MountLine(2, Bare(disc), "iso9660"));
  const auto found = FindDiscLocation(app, "", onDisc);
  ASSERT_TRUE(found);
  EXPECT_EQ(found.Value().AppDir, app);
  EXPECT_EQ(found.Value().DriveRoot, disc);

  // The same tree on an ordinary filesystem is a copy in a folder: its root is AppDir.
  const TMountTable plain = ParseMountInfo("1 0 8:1 / / rw - ext4 /dev/vda rw\n");
  EXPECT_EQ(FindDiscLocation(app, "", plain).Value().DriveRoot, app);

  // Only a disc's own filesystem makes the mount point the root; a folder copy on a USB stick or
  // an external disk mounted under /media, /run/media or /mnt is its own root.
  const TMountTable media = ParseMountInfo(
      "1 0 8:1 / / rw - ext4 /dev/vda rw\n"
      "2 1 8:2 / /media/jan/ARCHIWUM rw - vfat /dev/sdb1 rw\n"
      "3 1 8:3 / /run/media/jan/DYSK rw - ext4 /dev/sdc1 rw\n"
      "4 1 8:4 / /mnt/usb rw - exfat /dev/sdd1 rw\n"
      "5 1 7:0 / /media/jan/VEXA_2001 ro - iso9660 /dev/loop0 ro\n"
      "6 1 11:0 / /run/media/jan/VEXA_DVD ro - udf /dev/sr0 ro\n"
      "7 1 0:50 / /run/user/1000/vexa/VEXA_2002 ro - fuse.fuseiso9660 /home/jan/v.iso ro\n");
  const struct {
    const char* AppDir;
    const char* DriveRoot;
  } cases[] = {
      {"/media/jan/ARCHIWUM/plyty/vexa-2001/", "/media/jan/ARCHIWUM/plyty/vexa-2001/"},
      {"/media/jan/ARCHIWUM/", "/media/jan/ARCHIWUM/"},
      {"/run/media/jan/DYSK/vexa/", "/run/media/jan/DYSK/vexa/"},
      {"/mnt/usb/kopie/2001", "/mnt/usb/kopie/2001/"},
      {"/media/jan/VEXA_2001/", "/media/jan/VEXA_2001/"},
      {"/media/jan/VEXA_2001/PROGRAM/VEXA/", "/media/jan/VEXA_2001/"},
      {"/run/media/jan/VEXA_DVD/", "/run/media/jan/VEXA_DVD/"},
      {"/run/user/1000/vexa/VEXA_2002/PLYTA/", "/run/user/1000/vexa/VEXA_2002/"},
  };
  for (const auto& c : cases) EXPECT_EQ(DriveRootOf(c.AppDir, media), c.DriveRoot) << c.AppDir;
}

}  // namespace
