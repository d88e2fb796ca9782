// The shelf window offscreen: the discs and the search it shows, its accessible names, opening
// a hit in the browser, asking for a disc that is not present, and forgetting places after asking.
#include "browser/ui/dialog_runner.h"
#include "browser/ui/ext_dial.h"
#include "shelf/polka/polka_window.h"
#include "tests/scratch_dir.h"
#include "tests/shelf/shelf_test_discs.h"

#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// One recorded launcher call: the disc folder and the program name passed to it.
struct TLaunch {
  std::string Place, Program;
};

// Each test starts with two fixture discs under one folder, and the window's data and lock file
// inside the scratch directory. The launcher is replaced so that it only records calls and reports
// success.
class TPolkaWindowTest : public testing::Test {
 protected:
  TScratchDir FScratch{"polka_window"};
  fs::path FRoot = FScratch.Path() / "polka";
  fs::path FFirst = FRoot / "nr1";
  std::vector<TLaunch> FLaunches;
  std::unique_ptr<TfrmPolka> FWindow;

  void SetUp() override {
    WriteFixtureDisc(FFirst, FirstDisc());
    WriteFixtureDisc(FRoot / "nr2", SecondDisc());
    FWindow = std::make_unique<TfrmPolka>((FScratch.Path() / "data").string());
    FWindow->SetBrowserLockPath((FScratch.Path() / "browser.lock").string());
    FWindow->SetLauncher([this](const std::string& place, const std::string& program) {
      FLaunches.push_back({place, program});
      return true;
    });
    ASSERT_TRUE(FWindow->OpenShelf());
    FWindow->AddFolder(QString::fromStdString(FRoot.string()));
    // Waits for the scan, so every test starts with both discs already listed.
    FWindow->WaitForScan();
  }

  // Does an exact match on column 0 and returns -1 when no row holds the program.
  int RowOf(const QString& program) {
    for (int r = 0; r < FWindow->Hits->rowCount(); ++r) {
      if (FWindow->Hits->index(r, 0).data().toString() == program) return r;
    }
    return -1;
  }
};

// Column 1 holds the disc title and column 4 its presence. The hits update from setText alone,
// without any wait. "zrodlo" finds three hits, and the third exists only in the archive.
TEST_F(TPolkaWindowTest, ShowsTheDiscsAndSearchesAsTheUserTypes) {
  ASSERT_EQ(FWindow->lstPlyty->topLevelItemCount(), 2);
  EXPECT_EQ(FWindow->lstPlyty->topLevelItem(0)->text(1), "VEXA CD nr 1/2001");
  EXPECT_EQ(FWindow->lstPlyty->topLevelItem(0)->text(4), "jest");
  FWindow->txtSzukaj->setText(QStringLiteral("zrodlo"));
  ASSERT_EQ(FWindow->Hits->rowCount(), 3);
  EXPECT_EQ(FWindow->Hits->index(0, 1).data().toString(), "VEXA CD nr 1/2001");
  EXPECT_EQ(FWindow->Hits->index(0, 2).data().toString(), QString::fromUtf8("Narzędzia"));
  EXPECT_EQ(FWindow->Hits->index(2, 1).data().toString(),
            QString::fromUtf8("VEXA CD nr 12/2000 (tylko w archiwum)"));
  // The first hit is selected and its description shown below.
  EXPECT_EQ(FWindow->memOpis->toPlainText(), QString::fromUtf8("Encyklopedia dla każdego"));
  FWindow->txtSzukaj->setText(QStringLiteral("nic takiego"));
  EXPECT_EQ(FWindow->Hits->rowCount(), 0);
  EXPECT_TRUE(FWindow->memOpis->toPlainText().isEmpty());

  // A screen reader has a name for every control.
  for (QWidget* w : std::vector<QWidget*>{
           FWindow->btnDodajFolder, FWindow->btnSkanuj, FWindow->btnNazwa, FWindow->btnZamknij,
           FWindow->btnAnuluj, FWindow->lstPlyty, FWindow->txtSzukaj, FWindow->grdWyniki,
           FWindow->memOpis, FWindow->barPostep, FWindow->lblPostep}) {
    // The object name is streamed so that a failure names the control.
    EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
  }
  EXPECT_EQ(FWindow->btnDodajFolder->accessibleName(), "Dodaj folder");
  // Checks every tool button inside the search field, including its clear button.
  for (QToolButton* clear : FWindow->txtSzukaj->findChildren<QToolButton*>()) {
    EXPECT_EQ(clear->accessibleName(), QString::fromUtf8("Wyczyść"));
  }
}

TEST_F(TPolkaWindowTest, EnterOpensTheHitsDiscAtItsProgram) {
  FWindow->txtSzukaj->setText(QStringLiteral("szachy"));
  // The launcher gets the first disc's folder and the program name, not a row index.
  FWindow->OpenHit(RowOf(QStringLiteral("Szachy Mistrz")));
  ASSERT_EQ(FLaunches.size(), 1u);
  EXPECT_EQ(FLaunches[0].Place, FFirst.string());
  EXPECT_EQ(FLaunches[0].Program, "Szachy Mistrz");
  // An archive-only hit opens nothing and says why.
  TScriptedDialogRunner runner;
  // The answer for the message explaining why the archive-only hit opens nothing.
  runner.PushResult(kMrOk);
  FWindow->txtSzukaj->setText(QStringLiteral("warcaby"));
  FWindow->OpenHit(0);
  EXPECT_EQ(FLaunches.size(), 1u);
  ASSERT_EQ(runner.Shown.size(), 1u);
  EXPECT_TRUE(runner.Shown[0].Text.contains(QStringLiteral("nie ma na półce")));
}

TEST_F(TPolkaWindowTest, ADiscThatIsNotPresentIsAskedForAndOpensWhenItAppears) {
  fs::rename(FFirst, FScratch.Path() / "schowana");
  // Moving the folder away and refilling marks the disc "brak" in column 4.
  FWindow->FillDiscs();
  EXPECT_EQ(FWindow->lstPlyty->topLevelItem(0)->text(4), "brak");
  FWindow->txtSzukaj->setText(QStringLiteral("szachy"));
  TScriptedDialogRunner runner;
  // Rejecting the request for the disc opens nothing.
  runner.PushResult(QDialog::Rejected);
  FWindow->OpenHit(0);
  ASSERT_EQ(runner.Shown.size(), 1u);
  EXPECT_EQ(runner.Shown[0].ObjectName, "frmWlozPlyte");
  EXPECT_EQ(runner.Shown[0].Text,
            QString::fromUtf8("Włóż płytę [nr1] do napędu lub dodaj jej obraz do półki."));
  EXPECT_TRUE(FLaunches.empty());
  // While the question waits, the disc comes back: it opens.
  runner.Push([&](QDialog& dialog) {
    fs::rename(FScratch.Path() / "schowana", FFirst);
    QEventLoop loop;
    QObject::connect(&dialog, &QDialog::accepted, &loop, &QEventLoop::quit);
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    dialog.open();
    loop.exec();
    return dialog.result();
  });
  FWindow->OpenHit(0);
  ASSERT_EQ(FLaunches.size(), 1u);
  EXPECT_EQ(FLaunches[0].Place, FFirst.string());
}

// nr2 is removed before the rescan, which asks about the lost place. No keeps the place in column
// 5. Yes clears it, and the disc remains listed as "brak".
TEST_F(TPolkaWindowTest, ARescanAsksBeforeForgettingPlacesThatAreGone) {
  fs::remove_all(FRoot / "nr2");
  TScriptedDialogRunner runner;
  runner.PushResult(kMrNo);
  FWindow->btnSkanujClick();
  FWindow->WaitForScan();
  ASSERT_EQ(runner.Shown.size(), 1u);
  EXPECT_TRUE(runner.Shown[0].Text.contains(QString::fromStdString((FRoot / "nr2").string())));
  EXPECT_EQ(FWindow->lstPlyty->topLevelItem(1)->text(5).toStdString(), (FRoot / "nr2").string());
  runner.PushResult(kMrYes);
  FWindow->btnSkanujClick();
  FWindow->WaitForScan();
  EXPECT_EQ(runner.Shown.size(), 2u);
  EXPECT_TRUE(FWindow->lstPlyty->topLevelItem(1)->text(5).isEmpty());
  EXPECT_EQ(FWindow->lstPlyty->topLevelItem(1)->text(4), "brak");
}

}  // namespace
