// The browser on a disc image, through the FUSE way for real (no udisks2 here: the system bus
// points nowhere): the image of the demo disc opens, a program's folder copies from it, the image
// is unmounted when the window goes; a second browser uses a mount already there and leaves it;
// a damaged image, a file that is no image and an image nothing can mount are reported, and
// nothing stays mounted.
#include "browser/app/browser_state.h"
#include "browser/app/main_form.h"
#include "browser/ui/dialog_runner.h"
#include "platform/fuse_image_mounter.h"
#include "tests/copy/copy_test_support.h"
#include "tests/platform/disc_image_fixture.h"

#include <QListWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

// The ISO image is built once per suite; each test gets its own config and runtime folders. The
// system bus points at a socket that does not exist, so udisks2 is out of reach and only the FUSE
// way remains.
class BrowserOnImage : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Images = new TTempTree();
    // canonical resolves symlinks in the temporary root, so DemoImage is a real path.
    DemoImage = std::filesystem::canonical(Images->Root()).string() + "/vexa-2001.iso";
    ASSERT_EQ(MakeIsoImage(DemoDiscDir(), DemoImage, "VEXA_2001"), "");
  }
  static void TearDownTestSuite() {
    delete Images;
    Images = nullptr;
  }

  void SetUp() override {
    // The environment is set before the form is made, so the browser keeps its configuration under
    // FConfig and its mounts under MountBase inside FRuntime.
    qputenv("XDG_CONFIG_HOME", FConfig.path().toUtf8());
    qputenv("XDG_RUNTIME_DIR", FRuntime.path().toUtf8());
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/vexa-test-bus");
    FForm = std::make_unique<TfrmMain>();
  }
  void TearDown() override {
    // The form goes first, while the environment it was made under is still in place.
    FForm.reset();
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_RUNTIME_DIR");
    qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
  }

  std::string MountBase() const { return FRuntime.path().toStdString() + "/vexa-images"; }
  bool NothingLeftInMountBase() const {
    std::error_code error;
    // Both an absent base and an empty one count as clear. An error inside is_empty makes it
    // return false.
    return !std::filesystem::exists(MountBase()) || std::filesystem::is_empty(MountBase(), error);
  }

  static inline TTempTree* Images = nullptr;
  static inline std::string DemoImage;
  QTemporaryDir FConfig;
  QTemporaryDir FRuntime;
  TScopedBrowserState FState;
  TScriptedDialogRunner FRunner;
  std::unique_ptr<TfrmMain> FForm;
};

// The cases that mount for real.
class BrowserOnMountedImage : public BrowserOnImage {
 protected:
  void SetUp() override {
    // The skip happens before the base SetUp, so no form is created when FUSE is missing.
    if (const std::string why = FuseUnavailableReason(); !why.empty()) GTEST_SKIP() << why;
    BrowserOnImage::SetUp();
  }
};

TEST_F(BrowserOnMountedImage, OpensTheImageCopiesAProgramFolderAndUnmountsAtTheEnd) {
  // FormCreate returns no value when it succeeds; a value is an early exit code, as the last two
  // tests expect.
  ASSERT_FALSE(FForm->FormCreate(DemoImage).has_value());
  TBrowserState& state = Browser();
  // The image is mounted by this browser, so AppDir and DriveRoot are both its mount point with a
  // trailing '/'.
  ASSERT_TRUE(state.DiscImage.MountedHere());
  const std::string root = state.DiscImage.MountPoint() + "/";
  EXPECT_TRUE(root.starts_with(MountBase() + "/"));
  EXPECT_EQ(state.AppDir, root);
  EXPECT_EQ(state.DriveRoot, root);
  EXPECT_EQ(state.DiscLabel, "[VEXA_2001]");
  EXPECT_GT(FForm->TreeKategorie->topLevelItemCount(), 0);

  // Gry / Logiczne, "Kostka": a folder copy of PROGRAMY\KOSTKA\.
  FForm->show();
  const auto found = FForm->TreeKategorie->findItems("Logiczne", Qt::MatchExactly | Qt::MatchRecursive);
  ASSERT_FALSE(found.isEmpty());
  found.first()->parent()->setExpanded(true);
  FForm->TreeKategorie->setCurrentItem(found.first());
  const auto rows = FForm->lstProgramy->findItems("Kostka", Qt::MatchExactly);
  ASSERT_FALSE(rows.isEmpty());
  FForm->lstProgramy->setCurrentItem(rows.first());
  TTempTree home;
  state.Options.Sciezka = home.Path("VEXA");
  FRunner.Push(AcceptProposedTarget);
  FRunner.Push(RunForReal);
  FForm->Kopiuj1Click();
  EXPECT_EQ(state.CopySource, root + "PROGRAMY/KOSTKA/");
  // TreeOf lists paths relative to the target, and directories end in '/'.
  EXPECT_EQ(TreeOf(home.Path("VEXA/Kostka/")),
            (std::vector<std::string>{"CZYTAJ.TXT", "DANE/", "DANE/POMOC.TXT", "KOSTKA.EXE",
                                      "Vexa-Opis.txt"}));
  EXPECT_EQ(ReadFileText(home.Path("VEXA/Kostka/KOSTKA.EXE")),
            ReadFileText(DemoDiscDir() + "/PROGRAMY/KOSTKA/KOSTKA.EXE"));

  FForm->close();
  // FormDestroy unmounts the image and removes its mount folder, so neither the image nor the
  // mount point stays mounted and MountBase is left empty.
  FForm->FormDestroy();
  EXPECT_FALSE(ImageMounted(DemoImage));
  EXPECT_FALSE(MountedAt(root));
  EXPECT_TRUE(NothingLeftInMountBase());
}

TEST_F(BrowserOnMountedImage, ASecondBrowserUsesTheMountAlreadyThereAndLeavesIt) {
  // The first one: a browser still running, or one that was killed.
  TResult<TMountedImage> first =
      MountDiscImage(DemoImage, {std::make_shared<TFuseImageMounter>(MountBase())});
  ASSERT_TRUE(first) << first.Error().Message;

  ASSERT_FALSE(FForm->FormCreate(DemoImage).has_value());
  // The browser reuses the existing mount, does not own it, and leaves it mounted at FormDestroy.
  // The test releases it itself.
  EXPECT_FALSE(Browser().DiscImage.MountedHere());
  EXPECT_EQ(Browser().DriveRoot, first.Value().MountPoint() + "/");
  EXPECT_EQ(Browser().DiscLabel, "[VEXA_2001]");
  FForm->FormDestroy();
  EXPECT_TRUE(MountedAt(first.Value().MountPoint()));

  first.Value().Release();
  EXPECT_FALSE(ImageMounted(DemoImage));
}

TEST_F(BrowserOnMountedImage, BadImagesAreReportedAndNothingStaysMounted) {
  TTempTree bad;
  std::string cut = bad.Path("cut.iso");
  std::filesystem::copy_file(DemoImage, cut);
  // Halving the file gives a truncated image; the second case is a plain text file.
  std::filesystem::resize_file(cut, std::filesystem::file_size(cut) / 2);
  const std::string text = bad.File("opis.iso", "to nie jest obraz płyty");
  struct {
    std::string Path;
    QString Start;
  } cases[] = {
      {cut, "Błąd: Obraz płyty „" + QString::fromStdString(cut) + "” jest uszkodzony"},
      {text, "Błąd: Plik „" + QString::fromStdString(text) + "” nie jest obrazem płyty"},
  };
  for (const auto& c : cases) {
    FRunner.Shown.clear();
    // Each case expects exactly one error dialog, answered by this pushed result, and leaves
    // DiscImage empty and the file unmounted.
    FRunner.PushResult(1);
    TfrmMain form;
    EXPECT_EQ(form.FormCreate(c.Path), std::optional<int>(1)) << c.Path;
    ASSERT_EQ(FRunner.Shown.size(), 1u) << c.Path;
    EXPECT_TRUE(FRunner.Shown[0].Text.startsWith(c.Start)) << FRunner.Shown[0].Text.toStdString();
    EXPECT_TRUE(Browser().DiscImage.Empty());
    EXPECT_FALSE(ImageMounted(c.Path));
  }
  EXPECT_TRUE(NothingLeftInMountBase());
}

TEST_F(BrowserOnImage, WhenNothingCanMountItTheMessageTellsHowToByHand) {
  // No mounting program to be found, no udisks2, and (root or not) no kernel driver here.
  const QByteArray path = qgetenv("PATH");
  // A PATH naming an empty folder hides every mounting program. It is restored before any ASSERT,
  // so a failure cannot leave it changed.
  qputenv("PATH", FRuntime.path().toUtf8());
  FRunner.PushResult(1);
  const std::optional<int> early = FForm->FormCreate(DemoImage);
  qputenv("PATH", path);
  EXPECT_EQ(early, std::optional<int>(1));
  ASSERT_EQ(FRunner.Shown.size(), 1u);
  const QString text = FRunner.Shown[0].Text;
  EXPECT_TRUE(text.startsWith("Błąd: Nie można zamontować obrazu płyty „" +
                              QString::fromStdString(DemoImage) + "”."))
      << text.toStdString();
  // The message lists each way that was tried with its reason, followed by the commands for
  // mounting by hand.
  EXPECT_TRUE(text.contains("- udisks2: ")) << text.toStdString();
  EXPECT_TRUE(text.contains("- FUSE (fuseiso9660): brak programu fuseiso9660")) << text.toStdString();
  EXPECT_TRUE(text.contains("udisksctl loop-setup -r -f " + QString::fromStdString(DemoImage) + "\n"));
  EXPECT_TRUE(text.contains("sudo mount -o loop,ro"));
  EXPECT_FALSE(ImageMounted(DemoImage));
}

}  // namespace
