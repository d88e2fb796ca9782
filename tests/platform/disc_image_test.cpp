// Disc images given as the disc: telling images from other files, the FUSE way for real on an
// image of the demo disc (names, label, AppDir and DriveRoot, reuse of a mount, unmounting, a
// busy mount), bad images leaving nothing mounted, and the message when nothing can mount.
#include "platform/disc_image.h"
#include "platform/disc_image_texts.h"
#include "platform/disc_label.h"
#include "platform/fuse_image_mounter.h"
#include "tests/platform/disc_image_fixture.h"
#include "tests/platform/run_command.h"
#include "tests/platform/temp_tree.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// A small tree with the names Joliet and Rock Ridge must keep: Polish letters, spaces, letter
// case, a name longer than ISO 9660's 8.3, and a catalogue one folder down.
void WriteNamesTree(const TTempTree& tree) {
  tree.File("src/Programy/Gry Polskie/Zażółć gęślą jaźń.txt", "tekst");
  tree.File("src/Programy/A_very_long_file_name_beyond_eight_dot_three.readme", "long");
  tree.File("src/MixedCase.Txt", "case");
  tree.File("src/PLYTA/VEXA.DAT", "not a catalogue, but named as one");
}

std::string WriteTruncatedCopy(const std::string& image, const std::string& target) {
  std::ifstream in(image, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::ofstream(target, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  return target;
}

class DiscImages : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Tree = new TTempTree();
    DemoImage = Tree->Path("vexa-2001.iso");
    ASSERT_EQ(MakeIsoImage(DemoDiscDir(), DemoImage, "VEXA_2001"), "");
    WriteNamesTree(*Tree);
    NamesImage = Tree->Path("names.iso");
    ASSERT_EQ(MakeIsoImage(Tree->Path("src"), NamesImage, "NAMES"), "");
  }
  static void TearDownTestSuite() {
    delete Tree;
    Tree = nullptr;
  }

  // Mounts through the FUSE way alone, under this test's own directory.
  TImageMounters FuseOnly() const {
    return {std::make_shared<TFuseImageMounter>(FMounts.Path("mounts"))};
  }
  bool MountBaseEmpty() const {
    std::error_code error;
    return std::filesystem::is_empty(FMounts.Path("mounts"), error) || error;
  }

  static inline TTempTree* Tree = nullptr;
  static inline std::string DemoImage;
  static inline std::string NamesImage;
  TTempTree FMounts;
};

class FuseImages : public DiscImages {
 protected:
  void SetUp() override {
    if (const std::string why = FuseUnavailableReason(); !why.empty()) GTEST_SKIP() << why;
  }
};

TEST_F(DiscImages, ProbeTellsImagesFromOtherFiles) {
  const std::string text = Tree->File("notes.iso", "not an image at all");
  const std::string zeros = Tree->File("zeros.iso", std::string(64 * 1024, '\0'));
  const std::string cut = WriteTruncatedCopy(DemoImage, Tree->Path("cut.iso"));
  struct {
    std::string Path;
    int Error;  // 0: an image
  } cases[] = {
      {DemoImage, 0},
      {text, kImageNotAnImage},
      {zeros, kImageNotAnImage},
      {cut, kImageDamaged},
      {Tree->Path("missing.iso"), kImageUnreadable},
  };
  for (const auto& c : cases) {
    const TResult<TDiscImage> probed = ProbeDiscImage(c.Path);
    EXPECT_EQ(probed ? 0 : probed.Error().Code, c.Error) << c.Path;
    if (!probed) {
      EXPECT_TRUE(probed.Error().Message.starts_with("Błąd: ")) << c.Path;
    }
  }
  const TDiscImage image = ProbeDiscImage(DemoImage).Value();
  EXPECT_EQ(image.FsType, "iso9660");
  EXPECT_EQ(image.Label, "VEXA_2001");
  EXPECT_EQ(image.Path, std::filesystem::canonical(DemoImage).string());
}

TEST_F(DiscImages, OnlyARegularFileOtherThanTheCatalogueIsAnImageArgument) {
  EXPECT_TRUE(IsDiscImageArgument(DemoImage));
  EXPECT_TRUE(IsDiscImageArgument(Tree->File("plyta.bin", "x")));
  EXPECT_FALSE(IsDiscImageArgument(Tree->Root()));
  EXPECT_FALSE(IsDiscImageArgument(Tree->File("disc/Vexa.Dat", "x")));
  EXPECT_FALSE(IsDiscImageArgument(Tree->Path("missing.iso")));
}

// A way that cannot mount, with its reason.
class TRefusingMounter : public TImageMounter {
 public:
  TRefusingMounter(std::string name, std::string reason)
      : FName(std::move(name)), FReason(std::move(reason)) {}
  std::string Name() const override { return FName; }
  std::optional<TImageMountPoint> FindMounted(const TDiscImage&) override { return std::nullopt; }
  TResult<TImageMountPoint> Mount(const TDiscImage&) override { return TError{1, FReason}; }
  void Unmount(const TImageMountPoint&) override {}

 private:
  std::string FName, FReason;
};

TEST_F(DiscImages, WhenNothingCanMountTheMessageSaysWhyAndHowByHand) {
  const std::string odd = Tree->Path("it's mine.iso");
  std::filesystem::copy_file(DemoImage, odd, std::filesystem::copy_options::overwrite_existing);
  const TImageMounters ways{std::make_shared<TRefusingMounter>("udisks2", "usługa niedostępna"),
                            std::make_shared<TRefusingMounter>("FUSE", "brak /dev/fuse")};
  TMountedImage image;
  const TResult<TDiscLocation> opened = OpenDisc(odd, image, ways);
  ASSERT_FALSE(opened);
  EXPECT_TRUE(image.Empty());
  const std::string& text = opened.Error().Message;
  EXPECT_TRUE(text.starts_with("Błąd: Nie można zamontować obrazu płyty „" + odd + "”.")) << text;
  EXPECT_NE(text.find("- udisks2: usługa niedostępna\n- FUSE: brak /dev/fuse\n"), std::string::npos);
  // The commands can be pasted as they stand, the odd name quoted for the shell.
  EXPECT_NE(text.find("udisksctl loop-setup -r -f '" + Tree->Root() + "it'\\''s mine.iso'"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("/media/$USER/VEXA_2001\n"), std::string::npos) << text;
  EXPECT_NE(text.find("sudo mount -o loop,ro "), std::string::npos);
}

TEST_F(FuseImages, TheDemoDiscOpensFromItsImageAndIsUnmountedAfter) {
  TMountedImage image;
  const TResult<TDiscLocation> opened = OpenDisc(DemoImage, image, FuseOnly());
  ASSERT_TRUE(opened) << opened.Error().Message;
  ASSERT_TRUE(image.MountedHere());
  const std::string root = image.MountPoint() + "/";
  EXPECT_EQ(opened.Value().AppDir, root);
  EXPECT_EQ(opened.Value().DriveRoot, root);
  EXPECT_TRUE(image.MountPoint().starts_with(FMounts.Path("mounts/")));
  EXPECT_TRUE(ImageMounted(std::filesystem::canonical(DemoImage).string()));
  // The label comes from the image, as for a disc in the drive.
  EXPECT_EQ(GetDiscLabel(root), "[VEXA_2001]");
  EXPECT_EQ(ReadFileText(root + "PROGRAMY/KOSTKA/KOSTKA.EXE"),
            ReadFileText(DemoDiscDir() + "/PROGRAMY/KOSTKA/KOSTKA.EXE"));
  // Read-only: nothing can be written to the disc.
  EXPECT_LT(open((root + "new.txt").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644), 0);

  image.Release();
  EXPECT_FALSE(ImageMounted(std::filesystem::canonical(DemoImage).string()));
  EXPECT_FALSE(MountedAt(root));
  EXPECT_TRUE(MountBaseEmpty());
}

TEST_F(FuseImages, JolietAndRockRidgeNamesAndACatalogueOneFolderDown) {
  TMountedImage image;
  const TResult<TDiscLocation> opened = OpenDisc(NamesImage, image, FuseOnly());
  ASSERT_TRUE(opened) << opened.Error().Message;
  const std::string root = image.MountPoint() + "/";
  EXPECT_EQ(opened.Value().AppDir, root + "PLYTA/");
  EXPECT_EQ(opened.Value().DriveRoot, root);
  EXPECT_EQ(ReadFileText(root + "Programy/Gry Polskie/Zażółć gęślą jaźń.txt"), "tekst");
  EXPECT_EQ(ReadFileText(root + "Programy/A_very_long_file_name_beyond_eight_dot_three.readme"),
            "long");
  EXPECT_EQ(ReadFileText(root + "MixedCase.Txt"), "case");
}

TEST_F(FuseImages, ASecondOpenUsesTheExistingMountAndLeavesItAlone) {
  TResult<TMountedImage> first = MountDiscImage(DemoImage, FuseOnly());
  ASSERT_TRUE(first) << first.Error().Message;
  {
    // Another program's ways, another private directory: the mount is found all the same.
    TTempTree elsewhere;
    TResult<TMountedImage> second =
        MountDiscImage(DemoImage, {std::make_shared<TFuseImageMounter>(elsewhere.Path("m"))});
    ASSERT_TRUE(second) << second.Error().Message;
    EXPECT_FALSE(second.Value().MountedHere());
    EXPECT_EQ(second.Value().MountPoint(), first.Value().MountPoint());
  }
  EXPECT_TRUE(MountedAt(first.Value().MountPoint()));
  const std::string point = first.Value().MountPoint();
  first.Value().Release();
  EXPECT_FALSE(MountedAt(point));
}

TEST_F(FuseImages, AMountStillInUseGoesOnceItIsFree) {
  TResult<TMountedImage> mounted = MountDiscImage(DemoImage, FuseOnly());
  ASSERT_TRUE(mounted) << mounted.Error().Message;
  const std::string point = mounted.Value().MountPoint();
  // A program started from the disc keeps a file of it open.
  const int fd = open((point + "/vexa.dat").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  mounted.Value().Release();
  EXPECT_FALSE(MountedAt(point));  // out of sight at once
  char byte = 0;
  EXPECT_EQ(read(fd, &byte, 1), 1);  // and still readable by its user until closed
  close(fd);
}

TEST_F(FuseImages, BadImagesGiveTheirErrorsAndLeaveNothingMounted) {
  const std::string cut = WriteTruncatedCopy(DemoImage, Tree->Path("cut-demo.iso"));
  const std::string text = Tree->File("opis.txt", "to nie jest obraz płyty");
  TTempTree plain;
  plain.File("src/README.TXT", "a disc without a catalogue");
  const std::string noCatalogue = plain.Path("bez-katalogu.iso");
  ASSERT_EQ(MakeIsoImage(plain.Path("src"), noCatalogue, "PUSTA"), "");
  struct {
    std::string Path;
    std::string Message;
  } cases[] = {
      {cut, ImageDamagedMessage(cut)},
      {text, ImageNotAnImageMessage(text)},
      {noCatalogue, ImageWithoutCatalogueMessage(noCatalogue)},
  };
  for (const auto& c : cases) {
    TMountedImage image;
    const TResult<TDiscLocation> opened = OpenDisc(c.Path, image, FuseOnly());
    ASSERT_FALSE(opened) << c.Path;
    EXPECT_EQ(opened.Error().Message, c.Message);
    EXPECT_TRUE(image.Empty());
    EXPECT_FALSE(ImageMounted(std::filesystem::canonical(c.Path).string())) << c.Path;
    EXPECT_TRUE(MountBaseEmpty()) << c.Path;
  }
}

TEST_F(FuseImages, VexaDiscWorksOnAnImageAndUnmountsAfter) {
  const std::string image = std::filesystem::canonical(DemoImage).string();
  // The FUSE way, also on a machine whose system bus has a udisks2 service.
  setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/vexa-test-bus", 1);
  const TCommandResult info = RunCommand({VEXA_DISC, "info", DemoImage});
  EXPECT_EQ(info.ExitCode, 0) << info.Output;
  EXPECT_NE(info.Output.find("DiscLabel\t[VEXA_2001]\n"), std::string::npos) << info.Output;
  // The places are given inside the image: its mount is gone when the command ends.
  EXPECT_NE(info.Output.find("Image\t" + image + "\n"), std::string::npos) << info.Output;
  EXPECT_NE(info.Output.find("DriveRoot\t" + image + ":/\n"), std::string::npos) << info.Output;
  EXPECT_EQ(info.Output.find("/vexa-images"), std::string::npos) << info.Output;
  const TCommandResult search = RunCommand({VEXA_DISC, "search", "--names", DemoImage, "kostka"});
  EXPECT_EQ(search.ExitCode, 0) << search.Output;
  EXPECT_NE(search.Output.find("Kostka"), std::string::npos) << search.Output;
  const TCommandResult check = RunCommand({VEXA_DISC, "check", DemoImage});
  EXPECT_EQ(check.ExitCode, 0) << check.Output;
  EXPECT_FALSE(ImageMounted(image));
  // A catalogue one folder down: the disc's root is still the image's root.
  const TCommandResult names = RunCommand({VEXA_DISC, "info", NamesImage});
  EXPECT_EQ(names.ExitCode, 0) << names.Output;
  const auto field = [&names](const std::string& key) {
    const std::size_t at = names.Output.find(key + "\t");
    if (at == std::string::npos) return std::string();
    const std::size_t from = at + key.size() + 1;
    return names.Output.substr(from, names.Output.find('\n', from) - from);
  };
  EXPECT_FALSE(field("DriveRoot").empty()) << names.Output;
  EXPECT_EQ(field("AppDir"), field("DriveRoot") + "PLYTA/") << names.Output;
  EXPECT_EQ(field("DiscLabel"), "[NAMES]") << names.Output;

  const std::string text = Tree->File("lista.txt", "to nie jest obraz");
  const TCommandResult bad = RunCommand({VEXA_DISC, "check", text});
  EXPECT_EQ(bad.ExitCode, 1);
  // vexa-disc speaks English.
  EXPECT_EQ(bad.Output, "vexa-disc: '" + text +
                            "' is no CD or DVD image (ISO 9660 or UDF), or it is damaged.\n");
  unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
}

}  // namespace
