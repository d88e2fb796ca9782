// A program's folder copied from a disc image mounted through FUSE: the files read from the image
// itself are byte for byte what the mount shows, under the same names and times, and nothing of
// the image or the mount stays open afterwards. Damaged images (a file or a folder whose data lies
// past the image's end, a folder whose record leads back to its parent) end in the walk's error or
// its loop note, never a crash or a hang. The tests skip where xorriso or FUSE is missing.
#include "browser/copy/copy_walk.h"
#include "browser/copy/host_copy.h"
#include "browser/copy/image_copy.h"
#include "browser/copy/u_kopiuj.h"
#include "browser/ui/dialog_runner.h"
#include "browser/ui/ext_dial.h"
#include "platform/disc_image.h"
#include "platform/fuse_image_mounter.h"
#include "platform/iso_image.h"
#include "tests/copy/copy_test_support.h"
#include "tests/platform/disc_image_fixture.h"
#include "tests/platform/looping_image.h"
#include "tests/platform/temp_tree.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <tuple>

namespace fs = std::filesystem;

namespace {

class TQuietProgress : public TCopyProgress {
 public:
  void FileStarted(const std::string&, const std::string&, const std::string&,
                   std::int64_t) override {}
  void Advance(std::int64_t) override {}
  void HandlePendingEvents() override {}
  bool Cancelled() const override { return false; }
};

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file and folder under Dir: relative path -> its bytes and modification time (folders:
// "/" and no time).
std::map<std::string, std::tuple<std::string, std::int64_t>> ContentsOf(const std::string& dir) {
  std::map<std::string, std::tuple<std::string, std::int64_t>> tree;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const std::string relative = fs::relative(entry.path(), dir).string();
    if (entry.is_directory()) {
      tree[relative] = {"/", 0};
      continue;
    }
    struct stat st {};
    stat(entry.path().c_str(), &st);
    tree[relative] = {ReadBytes(entry.path().string()), st.st_mtime};
  }
  return tree;
}

// The program folder: a few files, a sub-folder, a file of several MB, an empty file, Polish
// letters in a name, a hidden file (copied) and a hidden folder (not copied), a folder the mount
// has to list.
void MakeProgram(const TTempTree& tree) {
  tree.File("disc/PROG/setup.exe", "MZ setup");
  tree.File("disc/PROG/czytaj.txt", "Czytaj mnie\r\n");
  tree.File("disc/PROG/DANE/plik.dat", "dane");
  tree.File("disc/PROG/DANE/GŁĘBIEJ/źdźbło ćma.txt", "Zażółć gęślą jaźń");
  tree.File("disc/PROG/.ukryty", "ukryty plik");
  tree.File("disc/PROG/.ukryty_katalog/x", "nie kopiowany");
  tree.File("disc/PROG/pusty", "");
  // Given a name the image's reader leaves to the mount (see NameLeftToTheMount), its folder is
  // listed and copied through the mount.
  tree.File("disc/PROG/INNE/wersja_2.txt", "wersja 2");
  tree.File("disc/PROG/INNE/POD/d.txt", "d");
  std::string large(5 * 1024 * 1024 + 123, '\0');
  for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>((i * 7919) >> 5);
  tree.File("disc/PROG/duzy.cab", large);
}

// Gives the Joliet record "wersja_2.txt" the name "wersja;2.txt" (a version, as some writers
// give, where xorriso writes none); false when the name is not there.
bool NameLeftToTheMount(const std::string& imagePath) {
  std::string bytes = ReadBytes(imagePath);
  std::string from, to;
  for (const char c : std::string("wersja_2.txt")) from += std::string{'\0', c};
  for (const char c : std::string("wersja;2.txt")) to += std::string{'\0', c};
  const size_t at = bytes.find(from);
  if (at == std::string::npos) return false;
  bytes.replace(at, to.size(), to);
  std::ofstream(imagePath, std::ios::binary | std::ios::trunc) << bytes;
  return true;
}

// True while this process holds a descriptor of Path or of anything under it.
bool HoldsOpen(const std::string& path) {
  for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const std::string target = fs::read_symlink(fd.path(), error).string();
    if (!error && target.starts_with(path)) return true;
  }
  return false;
}

TEST(ImageCopy, ProgramFolderFromTheImageIsWhatTheMountShows) {
  if (const std::string why = FuseUnavailableReason(); !why.empty()) GTEST_SKIP() << why;
  TTempTree tree;
  MakeProgram(tree);
  const std::string image = tree.Path("disc.iso");
  if (const std::string why = MakeIsoImage(tree.Path("disc"), image, "PROG"); !why.empty()) {
    GTEST_SKIP() << why;
  }
  ASSERT_TRUE(NameLeftToTheMount(image));
  auto mounted = MountDiscImage(image, {std::make_shared<TFuseImageMounter>()});
  ASSERT_TRUE(mounted) << mounted.Error().Message;
  const std::string disc = mounted.Value().MountPoint() + "/";
  const std::string source = disc + "PROG/";
  {
    TQuietProgress progress;
    THostCopy throughMount(disc);
    ASSERT_EQ(CopyDirectory(source, tree.Path("mount/"), throughMount, progress).Outcome,
              TCopyOutcome::Done);
    const auto fromImage = MakeCopyHost(source, disc);
    ASSERT_NE(dynamic_cast<TImageCopy*>(fromImage.get()), nullptr);
    const TCopyWalkResult result = CopyDirectory(source, tree.Path("image/"), *fromImage, progress);
    ASSERT_EQ(result.Outcome, TCopyOutcome::Done) << result.Reason;
    EXPECT_TRUE(result.NotCopied.empty());
  }
  const auto expected = ContentsOf(tree.Path("mount/"));
  EXPECT_EQ(expected.count("DANE/GŁĘBIEJ/źdźbło ćma.txt"), 1u);
  EXPECT_EQ(expected.count(".ukryty"), 1u);
  EXPECT_EQ(expected.count("INNE/wersja;2.txt"), 1u);
  EXPECT_EQ(expected.count("INNE/POD/d.txt"), 1u);
  EXPECT_EQ(std::get<0>(expected.at("duzy.cab")).size(), 5u * 1024 * 1024 + 123);
  EXPECT_TRUE(ContentsOf(tree.Path("image/")) == expected);
  // Nothing of the image or the mount is held: the disc can go.
  EXPECT_FALSE(HoldsOpen(image));
  EXPECT_FALSE(HoldsOpen(mounted.Value().MountPoint()));
  mounted.Value().Release();
  EXPECT_FALSE(ImageMounted(image));
}

// The copy window over an image: a file that does not fit gives the copy error, and leaves
// nothing behind; what was copied before it stays, and the image is free afterwards.
TEST(ImageCopy, AFullDiskStopsTheCopyWindowWithTheCopyError) {
  if (const std::string why = FuseUnavailableReason(); !why.empty()) GTEST_SKIP() << why;
  TSmallTmpfs small(64 * 1024);
  if (!small.Mounted()) GTEST_SKIP() << small.Reason();
  TTempTree tree;
  tree.File("disc/GRA/A.TXT", std::string(16 * 1024, 'a'));
  tree.File("disc/GRA/B.BIN", std::string(256 * 1024, 'b'));
  tree.File("disc/GRA/C.TXT", "c");
  const std::string image = tree.Path("disc.iso");
  if (const std::string why = MakeIsoImage(tree.Path("disc"), image, "GRA"); !why.empty()) {
    GTEST_SKIP() << why;
  }
  auto mounted = MountDiscImage(image, {std::make_shared<TFuseImageMounter>()});
  ASSERT_TRUE(mounted) << mounted.Error().Message;
  const std::string disc = mounted.Value().MountPoint() + "/";
  TCopyParams params{disc + "GRA/", small.Root() + "GRA/", 16 * 1024 + 256 * 1024 + 1, true, disc};
  TScriptedDialogRunner runner;
  runner.PushResult(kMrOk);
  TfrmKopiuj form(params);
  EXPECT_EQ(form.exec(), kMrCancel);
  ASSERT_EQ(runner.Shown.size(), 1u);
  EXPECT_TRUE(runner.Shown[0].Text.startsWith("Błąd: Błąd podczas kopiowania."));
  EXPECT_TRUE(runner.Shown[0].Text.contains(QString::fromStdString(disc + "GRA/B.BIN")));
  EXPECT_EQ(TreeOf(params.CopyTarget), std::vector<std::string>({"A.TXT"}));
  EXPECT_FALSE(HoldsOpen(image));
  mounted.Value().Release();
  EXPECT_FALSE(ImageMounted(image));
}

TEST(ImageCopy, FolderOnAnotherFileSystemIsCopiedThroughTheHost) {
  TTempTree tree;
  tree.File("PROG/a", "a");
  const auto host = MakeCopyHost(tree.Path("PROG/"), tree.Root());
  EXPECT_NE(dynamic_cast<THostCopy*>(host.get()), nullptr);
}

// Points the Joliet record named Name (ASCII) at Extent in the image's bytes; false when no such
// record was found.
bool PatchExtent(const std::string& imagePath, const std::string& name, std::uint32_t extent) {
  std::string bytes = ReadBytes(imagePath);
  std::string utf16;
  for (const char c : name) utf16 += std::string{'\0', c};
  bool patched = false;
  for (size_t at = bytes.find(utf16); at != std::string::npos; at = bytes.find(utf16, at + 1)) {
    if (at < 33 || static_cast<unsigned char>(bytes[at - 1]) < utf16.size()) continue;
    const size_t record = at - 33;
    for (size_t i = 0; i < 4; ++i) {
      bytes[record + 2 + i] = static_cast<char>(extent >> (8 * i));
      bytes[record + 9 - i] = static_cast<char>(extent >> (8 * i));
    }
    patched = true;
  }
  std::ofstream(imagePath, std::ios::binary | std::ios::trunc) << bytes;
  return patched;
}

// The image is read as it lies, with no mount behind it: what the image cannot tell falls to a
// mount that is not there.
TEST(ImageCopy, DamagedImageEndsInTheWalksErrorOrLoopNote) {
  struct TCase {
    const char* What;
    const char* Damaged;
    TCopyOutcome Outcome;
    const char* FailedPath;  // under the mount point; empty: none
    const char* Reason;      // the start of the reason
    const char* Loop;        // the folder met again; empty: none
  };
  const TCase cases[] = {
      {"file past the end", "zlamany.bin", TCopyOutcome::Failed, "/PROG/zlamany.bin",
       "Nie można skopiować pliku /nowhere/PROG/zlamany.bin do ", ""},
      {"folder past the end", "ZLAMANY", TCopyOutcome::Failed, "/PROG/ZLAMANY/",
       "Nie można odczytać katalogu /nowhere/PROG/ZLAMANY/: ", ""},
      {"folder into its parent", "PETLA", TCopyOutcome::Done, "", "", "/PROG/PETLA/"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TTempTree tree;
    tree.File("disc/PROG/a.txt", "a");
    tree.File("disc/PROG/zlamany.bin", std::string(5000, 'z'));
    tree.File("disc/PROG/ZLAMANY/b.txt", "b");
    tree.File("disc/PROG/PETLA/c.txt", "c");
    const std::string image = tree.Path("disc.iso");
    if (const std::string why = MakeIsoImage(tree.Path("disc"), image, "PROG"); !why.empty()) {
      GTEST_SKIP() << why;
    }
    if (*c.Loop != '\0') {
      ASSERT_GT(PatchDirectoryIntoLoop(image, c.Damaged), 0);
    } else {
      const auto blocks = static_cast<std::uint32_t>(fs::file_size(image) / TIsoImage::kBlockSize);
      ASSERT_TRUE(PatchExtent(image, c.Damaged, blocks + 8));
    }
    auto iso = TIsoImage::Open(image);
    ASSERT_TRUE(iso) << iso.Error().Message;
    TImageCopy host(std::move(iso).Value(), "/nowhere", "/nowhere/");
    TQuietProgress progress;
    const TCopyWalkResult result =
        CopyDirectory("/nowhere/PROG/", tree.Path("out/"), host, progress);
    EXPECT_EQ(result.Outcome, c.Outcome);
    EXPECT_EQ(result.FailedPath, *c.FailedPath ? "/nowhere" + std::string(c.FailedPath) : "");
    EXPECT_TRUE(result.Reason.starts_with(c.Reason)) << result.Reason;
    if (*c.Loop != '\0') {
      ASSERT_EQ(result.NotCopied.size(), 1u);
      EXPECT_EQ(result.NotCopied[0].Name, "/nowhere" + std::string(c.Loop));
      EXPECT_EQ(result.NotCopied[0].Reason, TNotCopiedReason::Loop);
    }
    // Nothing of a file that failed is left in the target; the files before it are there.
    EXPECT_EQ(fs::exists(tree.Path("out/zlamany.bin")), c.Damaged != std::string("zlamany.bin"));
    EXPECT_EQ(ReadBytes(tree.Path("out/a.txt")), "a");
  }
}

}  // namespace
