// Volume labels from real filesystems: an ISO image probed through libblkid, an ext2 image
// loop-mounted (root only; skipped with the reason when mounting is refused), a tmpfs named after
// its label, folder copies, and the letter-case rule with the "[%s]" form.
#include "platform/disc_label.h"
#include "platform/volume_label.h"

#include "tests/platform/run_command.h"
#include "tests/platform/temp_tree.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

namespace {

TEST(DiscLabel, TheCaseRuleAndTheBrackets) {
  struct TCase {
    const char* Root;
    const char* Raw;
    const char* Expected;
  } cases[] = {
      {"/media/jan/x/", "Vexa 2001", "[VEXA 2001]"},
      {"D:\\", "Vexa 2001", "[VEXA 2001]"},
      {"d:\\", "Vexa 2001", "[vexa 2001]"},
      {"a/", "ŻÓŁW", "[żółw]"},
      {"/", "żółw", "[ŻÓŁW]"},
      {"/", "", "[]"},
      {"", "x", "[X]"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDiscLabel(c.Root, c.Raw), c.Expected) << c.Root;
}

TEST(DiscLabel, AFolderCopyIsLabelledWithItsNameAndAMissingRootWithNothing) {
  TTempTree tree;
  EXPECT_EQ(GetDiscLabel(tree.Dir("Vexa Kopia")), "[VEXA KOPIA]");
  EXPECT_EQ(GetDiscLabel(tree.Dir("płyta 5")), "[PŁYTA 5]");
  EXPECT_EQ(GetDiscLabel(tree.Path("wyjęta/")), "[]");
}

TEST(DiscLabel, AReplacedProviderDecidesUntilItGoes) {
  TTempTree tree;
  const std::string root = tree.Dir("DISC");
  {
    std::string label = "Vexa";
    TScopedLabelProvider provider([&](const std::string&) { return label; });
    EXPECT_EQ(GetDiscLabel(root), "[VEXA]");
    label = "";  // the disc taken out
    EXPECT_EQ(GetDiscLabel(root), "[]");
  }
  EXPECT_EQ(GetDiscLabel(root), "[DISC]");
}

TEST(VolumeLabel, LibblkidReadsTheLabelOfAnIsoImage) {
  TTempTree tree;
  tree.File("content/PROGRAMY/README.TXT", "readme");
  const std::string image = tree.Path("disc.iso");
  const auto made = RunCommand({"xorriso", "-as", "mkisofs", "-quiet", "-V", "VEXA_2001", "-o",
                                image, tree.Path("content")});
  if (made.ExitCode == 127) GTEST_SKIP() << "xorriso is not installed";
  ASSERT_EQ(made.ExitCode, 0) << made.Output;
  EXPECT_EQ(ProbeVolumeLabel(image), "VEXA_2001");
  EXPECT_EQ(ProbeVolumeLabel(tree.File("plain.txt", "no filesystem")), std::nullopt);
  EXPECT_EQ(ProbeVolumeLabel(tree.Path("missing.iso")), std::nullopt);
  EXPECT_EQ(ProbeVolumeLabel("/dev/null"), std::nullopt);  // a character device is not probed
}

// An ext2 image made with mke2fs and loop-mounted for as long as the object lives.
class TLoopMount {
 public:
  TLoopMount(const TTempTree& images, const std::string& mountPoint, const std::string& label)
      : FMountPoint(mountPoint) {
    if (geteuid() != 0) {
      FSkipReason = "loop mounting needs root";
      return;
    }
    const std::string image = images.Path(label + ".img");
    if (auto r = RunCommand({"truncate", "-s", "1M", image}); r.ExitCode != 0) {
      FSkipReason = "truncate failed: " + r.Output;
      return;
    }
    const auto made = RunCommand({"mke2fs", "-q", "-F", "-t", "ext2", "-L", label, image});
    if (made.ExitCode != 0) {
      FSkipReason = "mke2fs failed: " + made.Output;
      return;
    }
    const auto mounted = RunCommand({"mount", "-o", "loop", image, mountPoint});
    if (mounted.ExitCode != 0) {
      FSkipReason = "mounting was refused: " + mounted.Output;
      return;
    }
    FMounted = true;
  }
  ~TLoopMount() {
    if (FMounted) RunCommand({"umount", FMountPoint});
  }
  bool Mounted() const { return FMounted; }
  const std::string& SkipReason() const { return FSkipReason; }

 private:
  std::string FMountPoint;
  std::string FSkipReason;
  bool FMounted = false;
};

// The working directory changed for a relative root, and restored.
class TWorkingDirectory {
 public:
  explicit TWorkingDirectory(const std::string& dir) : FPrevious(getcwd(nullptr, 0)) {
    FChanged = chdir(dir.c_str()) == 0;
  }
  ~TWorkingDirectory() {
    if (FPrevious != nullptr && chdir(FPrevious) != 0) { /* nothing more to restore */ }
    free(FPrevious);
  }
  bool Changed() const { return FChanged; }

 private:
  char* FPrevious;
  bool FChanged = false;
};

TEST(VolumeLabel, AnExt2VolumeLoopMountedOutsideTheMediaDirectories) {
  TTempTree tree;
  const std::string point = tree.Dir("vexa-mnt");
  TLoopMount mount(tree, point, "VexaTest");
  if (!mount.Mounted()) GTEST_SKIP() << mount.SkipReason();
  const std::string inside = tree.Dir("vexa-mnt/Programy");

  const TMountTable mounts = ReadMountTable();
  const TMountEntry* entry = FindMountOf(mounts, point.substr(0, point.size() - 1));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->FsType, "ext2");
  EXPECT_EQ(KernelVolumeLabel(point), "VexaTest");
  EXPECT_EQ(ProbeVolumeLabel(entry->Source), "VexaTest");
  EXPECT_EQ(GetDiscLabel(point), "[VEXATEST]");
  // Not a mount point and not on a disc mount: a disc copied into a folder.
  EXPECT_EQ(GetDiscLabel(inside), "[PROGRAMY]");
  // A root whose first byte is 'a' or above gives the label in lower case.
  TWorkingDirectory cwd(tree.Root());
  ASSERT_TRUE(cwd.Changed());
  EXPECT_EQ(GetDiscLabel("vexa-mnt/"), "[vexatest]");
}

TEST(VolumeLabel, MediaUnderMntAreLabelledFromAnyPathInside) {
  if (access("/mnt", W_OK) != 0) GTEST_SKIP() << "/mnt is not writable";
  TTempTree images;
  TTempTree media("/mnt");
  const std::string point = media.Dir("stick");
  TLoopMount mount(images, point, "Płyta 7");
  if (!mount.Mounted()) GTEST_SKIP() << mount.SkipReason();
  EXPECT_EQ(GetDiscLabel(media.Dir("stick/PROGRAMY/GRY")), "[PŁYTA 7]");

  // A filesystem without a label of its own is named after its mount point, as desktops name
  // the mount point after the label.
  const std::string named = media.Dir("VEXA_2001");
  ASSERT_EQ(::mount("tmpfs", named.c_str(), "tmpfs", 0, "size=64k"), 0);
  EXPECT_EQ(GetDiscLabel(named), "[VEXA_2001]");
  umount2(named.c_str(), MNT_DETACH);
}

}  // namespace
