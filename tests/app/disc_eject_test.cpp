// The disc can be taken out while the browser runs: a disc in a drive (here an image mounted
// through FUSE by the test, as a desktop mounts a disc) is unmounted under the running browser,
// with its catalogue and archive index read; every action then asks for the disc, and the same
// disc mounted again at the same place makes them work without a restart.
#include "browser/app/browser_state.h"
#include "browser/app/main_form.h"
#include "browser/ui/dialog_runner.h"
#include "tests/copy/copy_test_support.h"
#include "tests/platform/disc_image_fixture.h"
#include "tests/platform/run_command.h"

#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

const QString kDiscMissing = QStringLiteral("Błąd: Włóż odpowiednią płytę do napędu.");

// Selects the program of that name in whichever category lists it; false when none does.
bool SelectProgram(TfrmMain& form, const QString& name) {
  const auto nodes = form.TreeKategorie->findItems(QStringLiteral("*"),
                                                   Qt::MatchWildcard | Qt::MatchRecursive);
  for (QTreeWidgetItem* node : nodes) {
    for (QTreeWidgetItem* up = node->parent(); up != nullptr; up = up->parent()) up->setExpanded(true);
    form.TreeKategorie->setCurrentItem(node);
    const auto rows = form.lstProgramy->findItems(name, Qt::MatchExactly);
    if (!rows.isEmpty()) {
      form.lstProgramy->setCurrentItem(rows.first());
      return true;
    }
  }
  return false;
}

class DiscEject : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = FuseUnavailableReason(); !why.empty()) GTEST_SKIP() << why;
    FImage = FWork.Path("vexa-2001.iso");
    ASSERT_EQ(MakeIsoImage(DemoDiscDir(), FImage, "VEXA_2001"), "");
    FDrive = FWork.Dir("naped");
    FDrive.pop_back();  // the mount point as the mount table names it
    qputenv("XDG_CONFIG_HOME", FConfig.path().toUtf8());
    qputenv("XDG_RUNTIME_DIR", FRuntime.path().toUtf8());
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/vexa-test-bus");
  }
  void TearDown() override {
    FForm.reset();
    if (!FDrive.empty()) RunCommand({"fusermount", "-u", "-z", FDrive});
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_RUNTIME_DIR");
    qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
  }

  // The disc put into the drive: the image mounted at FDrive, as the desktop would.
  TCommandResult InsertDisc() const {
    return RunCommand({"fuseiso9660", "-o", "ro,subtype=fuseiso9660,fsname=" + FImage, FImage,
                       FDrive});
  }
  TCommandResult EjectDisc() const { return RunCommand({"fusermount", "-u", FDrive}); }

  TTempTree FWork;
  std::string FImage;
  std::string FDrive;
  QTemporaryDir FConfig;
  QTemporaryDir FRuntime;
  TScopedBrowserState FState;
  TScriptedDialogRunner FRunner;
  std::unique_ptr<TfrmMain> FForm;
};

TEST_F(DiscEject, TheDiscGoesOutUnderTheRunningBrowserAndComesBack) {
  const TCommandResult inserted = InsertDisc();
  ASSERT_EQ(inserted.ExitCode, 0) << inserted.Output;
  FForm = std::make_unique<TfrmMain>();
  ASSERT_FALSE(FForm->FormCreate(FDrive).has_value());
  FForm->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(FForm.get()));
  FForm->repaint();
  QTRY_VERIFY(Browser().ArchiveLoader.Reading());
  EXPECT_GT(LoadedArchive().LineCount(), 0u);  // the index's read has ended
  ASSERT_TRUE(SelectProgram(*FForm, QStringLiteral("Kosmiczny Łowca")));

  // Nothing of the disc is open or mapped: it unmounts, not "Device or resource busy".
  const TCommandResult ejected = EjectDisc();
  ASSERT_EQ(ejected.ExitCode, 0) << ejected.Output;

  // Every action asks for the disc, and does nothing else.
  TTempTree home;
  Browser().Options.Sciezka = home.Path("VEXA");
  for (void (TfrmMain::*action)() : {&TfrmMain::btnExecClick, &TfrmMain::btnInfoClick,
                                     &TfrmMain::btnViewClick, &TfrmMain::btnCopyClick}) {
    FRunner.Shown.clear();
    FRunner.PushResult(1);
    (FForm.get()->*action)();
    ASSERT_EQ(FRunner.Shown.size(), 1u);
    EXPECT_EQ(FRunner.Shown[0].Text, kDiscMissing);
  }
  // The archive index is in memory: its search needs no disc.
  EXPECT_GT(LoadedArchive().LineCount(), 0u);

  // The same disc back in the drive: the actions work again, without a restart.
  const TCommandResult again = InsertDisc();
  ASSERT_EQ(again.ExitCode, 0) << again.Output;
  FRunner.Shown.clear();
  FRunner.Push(AcceptProposedTarget);
  FRunner.Push(RunForReal);
  FForm->btnCopyClick();
  for (const TShownDialog& shown : FRunner.Shown) EXPECT_NE(shown.Text, kDiscMissing);
  EXPECT_FALSE(TreeOf(home.Path("VEXA/")).empty());
}

}  // namespace
