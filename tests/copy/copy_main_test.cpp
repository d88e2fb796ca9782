// The copy command as the main window runs it, on the window tests' small disc: the disc check,
// ActionsReady cleared while the dialogs are open and set again in every case, the copy and its
// description.
#include "browser/app/browser_state.h"
#include "browser/app/main_form.h"
#include "browser/ui/dialog_runner.h"
#include "browser/ui/ext_dial.h"
#include "platform/disc_label.h"
#include "tests/app/test_disc.h"
#include "tests/copy/copy_test_support.h"

#include <QListWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

class CopyFromMainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    qputenv("XDG_CONFIG_HOME", FConfig.path().toUtf8());
    FForm = std::make_unique<TfrmMain>();
    ASSERT_FALSE(FForm->FormCreate(FDisc.Root()).has_value());
    FForm->show();
    Browser().Options.Sciezka = FHome.Path("VEXA");
    // Akcja, line 1: "Kosmiczny rajd", copied from PROGRAMY\RAJD\ into RAJD.
    const auto found = FForm->TreeKategorie->findItems("Akcja", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(found.isEmpty());
    found.first()->parent()->setExpanded(true);
    FForm->TreeKategorie->setCurrentItem(found.first());
    FForm->lstProgramy->setCurrentRow(0);
  }
  void TearDown() override {
    FForm.reset();
    qunsetenv("XDG_CONFIG_HOME");
  }

  QTemporaryDir FConfig;
  TScopedBrowserState FState;
  TScriptedDialogRunner FRunner;
  std::string FDiscLabel = "VEXA599";
  TScopedLabelProvider FLabels{[this](const std::string&) { return FDiscLabel; }};
  TTestDisc FDisc;
  TTempTree FHome;
  std::unique_ptr<TfrmMain> FForm;
};

TEST_F(CopyFromMainWindow, WrongDiscCopiesNothing) {
  FDiscLabel = "INNA";
  FRunner.PushResult(kMrOk);
  FForm->btnCopyClick();
  ASSERT_EQ(FRunner.Shown.size(), 1u);
  EXPECT_EQ(FRunner.Shown[0].Text, "Błąd: Włóż odpowiednią płytę do napędu.");
  EXPECT_TRUE(Browser().ActionsReady);
  EXPECT_FALSE(Exists(FHome.Path("VEXA")));
}

TEST_F(CopyFromMainWindow, CopiesTheProgramAndWritesItsDescription) {
  bool readyDuringDialogs = true;
  FRunner.Push([&](QDialog& dialog) {
    readyDuringDialogs = Browser().ActionsReady;
    return AcceptProposedTarget(dialog);
  });
  FRunner.Push(RunForReal);
  FForm->Kopiuj1Click();
  EXPECT_FALSE(readyDuringDialogs);
  EXPECT_TRUE(Browser().ActionsReady);
  const std::string target = FHome.Path("VEXA/RAJD/");
  EXPECT_EQ(Browser().CopyTarget, target);
  EXPECT_EQ(Browser().CopySource, FDisc.Root() + "PROGRAMY/RAJD/");
  EXPECT_GT(Browser().CopySize, 0);
  EXPECT_EQ(ReadFileText(target + "RAJD.EXE"), "MZ");
  EXPECT_EQ(ReadFileText(target + "Vexa-Opis.txt"), "Wyścigi w kosmosie. ");
  EXPECT_EQ(FRunner.Unanswered, 0);

  // Cancelled in the target dialog: ActionsReady comes back all the same.
  FRunner.PushResult(kMrCancel);
  FForm->btnCopyClick();
  EXPECT_TRUE(Browser().ActionsReady);
  EXPECT_EQ(FRunner.Unanswered, 0);
}

}  // namespace
