// The find command in the browser's main window, on a small generated disc: going to a hit of
// the current disc, hits whose category keys differ from the tree's in letter case, an
// archive search, the layout switch freeing the current-disc results window while the archive
// results window stays, and clicks on "&Znajdź" arriving while a search runs.
#include "browser/app/browser_state.h"
#include "browser/app/main_form.h"
#include "browser/search/arch.h"
#include "browser/search/arch_grid.h"
#include "browser/search/arch_writer.h"
#include "browser/search/u_find.h"
#include "browser/search/u_show_find.h"
#include "browser/search/u_show_find_arch.h"
#include "browser/ui/dialog_runner.h"
#include "browser/ui/ext_dial.h"
#include "platform/disc_label.h"
#include "tests/app/test_disc.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

// Two programs of earlier discs, in the archive index the browser loads at start.
std::string ArchiveIndex() {
  const TArchiveRec entries[] = {
      {"VEXA CD 1/98", "PROGRAMY\\SZACHY\\", "Szachy 3D", "szachy w trzech wymiarach"},
      {"VEXA CD 2/98", "PROGRAMY\\SUDOKU\\", "Sudoku Plus", "liczby"},
  };
  return WriteArchiveIndex(entries, kDefaultArchiveKey).Value();
}

class FindInMainWindowTest : public ::testing::Test {
 protected:
  explicit FindInMainWindowTest(const TTestDiscContent& content = StandardDiscContent())
      : FDisc(content) {}
  void SetUp() override {
    qputenv("XDG_CONFIG_HOME", FConfig.path().toUtf8());
    WriteIndex();
    FForm = std::make_unique<TfrmMain>();
    ASSERT_FALSE(FForm->FormCreate(FDisc.Root()).has_value());
    FForm->show();
  }
  void TearDown() override {
    FForm.reset();
    qunsetenv("XDG_CONFIG_HOME");
  }

  virtual void WriteIndex() { FDisc.WriteFile("snd.dll", ArchiveIndex()); }

  void Find(const QString& pattern, bool archive) {
    FRunner.Push([=](QDialog& d) {
      auto& dialog = static_cast<TfrmFind&>(d);
      dialog.txtSzukany->setText(pattern);
      (archive ? dialog.arch : dialog.curr)->setChecked(true);
      return kMrOk;
    });
    QTest::mouseClick(FForm->btnFind, Qt::LeftButton);
  }

  TfrmZnalezione* Found() const { return qobject_cast<TfrmZnalezione*>(FForm->frmZnalezione); }
  TfrmArchZnalez* ArchFound() const {
    return qobject_cast<TfrmArchZnalez*>(FForm->frmArchZnalez);
  }
  QStringList ListLines() const {
    QStringList lines;
    for (int i = 0; i < FForm->lstProgramy->count(); ++i) lines << FForm->lstProgramy->item(i)->text();
    return lines;
  }

  QTemporaryDir FConfig;
  TScopedBrowserState FState;
  TScriptedDialogRunner FRunner;
  TScopedLabelProvider FLabels{[](const std::string&) { return std::string("VEXA599"); }};
  TTestDisc FDisc;
  std::unique_ptr<TfrmMain> FForm;
};

TEST_F(FindInMainWindowTest, ClickingAHitOpensItsCategoryAndSelectsTheProgram) {
  Find(QStringLiteral("łamigłówka"), false);  // Polish letters match only as typed
  EXPECT_EQ(Found(), nullptr);
  Find(QStringLiteral("Łamigłówka"), false);
  ASSERT_NE(Found(), nullptr);
  EXPECT_EQ(FForm->frmArchZnalez, nullptr);
  ASSERT_EQ(Found()->lstFind->count(), 1);
  EXPECT_EQ(Found()->lstFind->item(0)->text(), "Sudoku");

  Found()->lstFind->setCurrentRow(0);
  EXPECT_EQ(FForm->TreeKategorie->currentItem()->text(0), "Logiczne");
  EXPECT_TRUE(FForm->TreeKategorie->currentItem()->parent()->isExpanded());
  EXPECT_EQ(Browser().CurrentCategory, "GRY-LOG");
  EXPECT_EQ(ListLines(), QStringList{"Sudoku"});
  EXPECT_EQ(FForm->lstProgramy->currentRow(), 0);
  EXPECT_EQ(FForm->memOpis->toPlainText(), "Łamigłówka liczbowa.");
  EXPECT_TRUE(FForm->btnExec->isEnabled());
  ASSERT_EQ(Browser().Catalogue.ShownPrograms.size(), 1u);
  EXPECT_EQ(Browser().Catalogue.ShownPrograms[0].Name, "Sudoku");
}

// A key released in the results window selects the hit's category; when that is the current one
// already (its branch closed meanwhile), the found program stays selected with its buttons.
TEST_F(FindInMainWindowTest, KeyReleaseOnTheCurrentHitKeepsTheFoundProgramSelected) {
  Find(QStringLiteral("Łamigłówka"), false);
  ASSERT_NE(Found(), nullptr);
  Found()->lstFind->setCurrentRow(0);
  QTreeWidgetItem* node = FForm->TreeKategorie->currentItem();
  ASSERT_NE(node, nullptr);
  ASSERT_NE(node->parent(), nullptr);
  node->parent()->setExpanded(false);  // the user closes the branch
  ASSERT_EQ(Browser().CurrentCategory, "GRY-LOG");

  QTest::keyClick(Found()->lstFind, Qt::Key_Shift);
  EXPECT_TRUE(node->parent()->isExpanded());
  EXPECT_EQ(FForm->TreeKategorie->currentItem(), node);
  EXPECT_EQ(Browser().CurrentCategory, "GRY-LOG");
  EXPECT_EQ(ListLines(), QStringList{"Sudoku"});
  ASSERT_EQ(FForm->lstProgramy->selectedItems().size(), 1);
  EXPECT_EQ(FForm->lstProgramy->currentRow(), 0);
  EXPECT_EQ(FForm->memOpis->toPlainText(), "Łamigłówka liczbowa.");
  EXPECT_TRUE(FForm->btnExec->isEnabled());
}

// The results window takes the focus when it is shown; that alone goes to no hit.
TEST_F(FindInMainWindowTest, ShowingTheResultsGoesToNoHit) {
  Find(QStringLiteral("Sudoku"), false);
  ASSERT_NE(Found(), nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowActive(Found()));
  EXPECT_TRUE(Found()->lstFind->hasFocus());
  EXPECT_EQ(FForm->TreeKategorie->currentItem(), nullptr);
  EXPECT_TRUE(Browser().CurrentCategory.empty());
  EXPECT_TRUE(ListLines().isEmpty());
  EXPECT_FALSE(FForm->btnExec->isEnabled());
}

TEST_F(FindInMainWindowTest, TheIndexIsReadInTheBackgroundOnceTheWindowIsPaintedAndSearchedAfter) {
  // Opened at start-up; the read waits for the window's first paint.
  EXPECT_TRUE(Browser().ArchiveLoader.Pending());
  EXPECT_EQ(Browser().Archive.ArchiveLastIndex(), -1);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(FForm.get()));
  FForm->repaint();
  QTRY_VERIFY(Browser().ArchiveLoader.Reading());

  Find(QStringLiteral("Sudoku"), true);
  EXPECT_FALSE(Browser().ArchiveLoader.Pending());
  EXPECT_EQ(Browser().Archive.ArchiveLastIndex(), 1);
  ASSERT_NE(ArchFound(), nullptr);
  EXPECT_EQ(FRunner.Shown.size(), 1u);  // the find dialog only
}

// An index whose every read fails (EIO): the background read fails, and every archive search
// reports the read error as its one message, never "nothing found".
class UnreadableIndexTest : public FindInMainWindowTest {
 protected:
  void WriteIndex() override {
    std::filesystem::remove(FDisc.Root() + "snd.dll");
    std::filesystem::create_symlink("/proc/self/mem", FDisc.Root() + "snd.dll");
  }
};

TEST_F(UnreadableIndexTest, EveryArchiveSearchReportsTheReadError) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(FForm.get()));
  FForm->repaint();
  QTRY_VERIFY(Browser().ArchiveLoader.Reading());
  for (std::size_t search = 1; search <= 2; ++search) {
    Find(QStringLiteral("Sudoku"), true);
    EXPECT_EQ(ArchFound(), nullptr);
    ASSERT_EQ(FRunner.Shown.size(), 2 * search);  // the find dialog, then the read error alone
    EXPECT_TRUE(FRunner.Shown.back().Text.startsWith(
        QString::fromStdString("Błąd: Nie mogę odczytać pliku " + FDisc.Root() + "snd.dll\r\r")))
        << FRunner.Shown.back().Text.toStdString();
  }
}

// Category keys and parent keys in any letter case: a program's key "gry_akcja" belongs to the
// category "GRY_AKCJA", as the tree itself lists it, and a root line "ROOT" is a root line.
TTestDiscContent MixedCaseKeysContent() {
  TTestDiscContent c = StandardDiscContent();
  c.Categories1 = {
      "1\troot\tGRY\tGry\tGry komputerowe",
      "2\tgry\tGRY_AKCJA\tZręcznościowe\tGry zręcznościowe",
      "3\tROOT\tNARZ\tNarzędzia\tPrzydatne programy",
  };
  c.Programs1 = {
      "1\tRajd Mazurski\tWyścigi.\tGRY_AKCJA\t\t\t\t\t\t\t\t\t\t\t\t\t0",
      "2\tŻabi Skok\tSkoki.\tgry_akcja\t\t\t\t\t\t\t\t\t\t\t\t\t0",
      "3\tSzachy\tSzachy.\tGry_Akcja\t\t\t\t\t\t\t\t\t\t\t\t\t0",
      "4\tEdytor\tEdytor tekstu.\tNARZ\t\t\t\t\t\t\t\t\t\t\t\t\t0",
      "5\tSzachownica\tPlansza.\tnarz\t\t\t\t\t\t\t\t\t\t\t\t\t0",
  };
  return c;
}

class MixedCaseKeysTest : public FindInMainWindowTest {
 protected:
  MixedCaseKeysTest() : FindInMainWindowTest(MixedCaseKeysContent()) {}
};

// Whatever the letter case of its key, choosing a hit leaves the tree on the hit's category, the
// list with all of that category's programs and the hit selected.
TEST_F(MixedCaseKeysTest, AHitShowsItsWholeCategoryWithTheHitSelected) {
  const QStringList action{"Rajd Mazurski", "Żabi Skok", "Szachy"};
  const struct {
    const char* Pattern;
    int Line;
    const char* Category;
    QStringList Programs;
    const char* Hit;
  } cases[] = {
      {"Rajd", 0, "Zręcznościowe", action, "Rajd Mazurski"},
      {"Skok", 0, "Zręcznościowe", action, "Żabi Skok"},
      {"Szach", 1, "Narzędzia", {"Edytor", "Szachownica"}, "Szachownica"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Pattern);
    Find(QString::fromUtf8(c.Pattern), false);
    ASSERT_NE(Found(), nullptr);
    Found()->lstFind->setCurrentRow(c.Line);
    ASSERT_NE(FForm->TreeKategorie->currentItem(), nullptr);
    EXPECT_EQ(FForm->TreeKategorie->currentItem()->text(0), QString::fromUtf8(c.Category));
    EXPECT_TRUE(FForm->TreeKategorie->currentItem()->isSelected());
    EXPECT_EQ(ListLines(), c.Programs);
    ASSERT_EQ(FForm->lstProgramy->selectedItems().size(), 1);
    EXPECT_EQ(FForm->lstProgramy->selectedItems().front()->text(), QString::fromUtf8(c.Hit));
  }
}

// In "Narzędzia" with a program selected, End in the results goes to the last hit, which is in
// "Narzędzia" too: the tree keeps the category selected and the list the hit.
TEST_F(MixedCaseKeysTest, EndInTheResultsKeepsTheHitsCategorySelected) {
  QTreeWidgetItem* narz = FForm->TreeKategorie->topLevelItem(1);
  ASSERT_NE(narz, nullptr);
  ASSERT_EQ(narz->text(0), "Narzędzia");
  FForm->TreeKategorie->setCurrentItem(narz);
  ASSERT_EQ(ListLines(), (QStringList{"Edytor", "Szachownica"}));
  FForm->lstProgramy->setCurrentRow(0);

  Find(QStringLiteral("szach"), false);
  ASSERT_NE(Found(), nullptr);
  ASSERT_EQ(Found()->lstFind->count(), 2);
  ASSERT_TRUE(QTest::qWaitForWindowActive(Found()));
  QTest::keyClick(Found()->lstFind, Qt::Key_End);
  EXPECT_EQ(Found()->lstFind->currentRow(), 1);
  EXPECT_EQ(FForm->TreeKategorie->currentItem(), narz);
  EXPECT_TRUE(narz->isSelected());
  EXPECT_EQ(ListLines(), (QStringList{"Edytor", "Szachownica"}));
  ASSERT_EQ(FForm->lstProgramy->selectedItems().size(), 1);
  EXPECT_EQ(FForm->lstProgramy->selectedItems().front()->text(), "Szachownica");
  EXPECT_EQ(FForm->memOpis->toPlainText(), "Plansza.");
}

TEST_F(FindInMainWindowTest, LayoutSwitchFreesTheCurrentDiscWindowAndLeavesTheArchiveWindow) {
  Find(QStringLiteral("sudoku"), false);
  const QPointer<QWidget> found = FForm->frmZnalezione;
  ASSERT_FALSE(found.isNull());
  FForm->ChangeTreeClick();
  EXPECT_TRUE(found.isNull());

  Find(QStringLiteral("sudoku"), true);
  ASSERT_NE(ArchFound(), nullptr);
  EXPECT_EQ(FForm->frmZnalezione, nullptr);
  EXPECT_EQ(ArchFound()->lstArchFind->RowCount(), 1);
  EXPECT_EQ(ArchFound()->lstArchFind->Model().Cell(1, 0), "VEXA CD 2/98");
  FForm->ChangeTreeClick();
  ASSERT_NE(ArchFound(), nullptr);
  EXPECT_TRUE(ArchFound()->isVisible());
  EXPECT_EQ(ArchFound()->lstArchFind->RowCount(), 1);
}

// A click on "&Znajdź" that arrives while a search runs (from a timer, so in the search's own
// event passes: hiding the unused window, painting the progress window) starts no second search:
// the first search's results stay, and no second find dialog is shown.
TEST_F(FindInMainWindowTest, ZnajdzClickedDuringASearchStartsNothing) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(FForm.get()));
  for (const bool archive : {true, false}) {
    SCOPED_TRACE(archive ? "archive" : "current disc");
    FRunner.Shown.clear();
    int clicks = 0;
    QTimer clicker;
    clicker.setInterval(0);
    QObject::connect(&clicker, &QTimer::timeout, [&] {
      ++clicks;
      QTest::mouseClick(FForm->btnFind, Qt::LeftButton);
    });
    FRunner.Push([&](QDialog& d) {
      auto& dialog = static_cast<TfrmFind&>(d);
      dialog.txtSzukany->setText(QStringLiteral("Sudoku"));
      (archive ? dialog.arch : dialog.curr)->setChecked(true);
      clicker.start();
      return kMrOk;
    });
    QTest::mouseClick(FForm->btnFind, Qt::LeftButton);
    clicker.stop();

    EXPECT_GT(clicks, 0);
    EXPECT_EQ(FRunner.Shown.size(), 1u);  // the first find dialog only
    EXPECT_EQ(FRunner.Unanswered, 0);
    EXPECT_FALSE(FForm->CommandRunning());
    if (archive) {
      ASSERT_NE(ArchFound(), nullptr);
      EXPECT_TRUE(ArchFound()->isVisible());
      ASSERT_EQ(ArchFound()->lstArchFind->RowCount(), 1);
      EXPECT_EQ(ArchFound()->lstArchFind->Model().Cell(0, 0), "Sudoku Plus");
      EXPECT_EQ(Found(), nullptr);
    } else {
      ASSERT_NE(Found(), nullptr);
      EXPECT_TRUE(Found()->isVisible());
      EXPECT_EQ(Found()->FoundNames(), std::vector<std::string>{"Sudoku"});
      EXPECT_EQ(ArchFound(), nullptr);
    }
  }
  // Once the search has ended, "&Znajdź" works again.
  Find(QStringLiteral("Szachy"), false);
  EXPECT_EQ(FRunner.Shown.size(), 2u);
  ASSERT_NE(Found(), nullptr);
  EXPECT_EQ(Found()->FoundNames(), std::vector<std::string>{"Szachy"});
}

// The window manager's close while a command runs is refused; the window stays.
TEST_F(FindInMainWindowTest, CloseFromTheWindowManagerDuringACommandIsRefused) {
  bool closed = true;
  FRunner.Push([&](QDialog&) {
    QCloseEvent close;
    QCoreApplication::sendEvent(FForm->windowHandle(), &close);  // as the window manager sends it
    closed = !FForm->isVisible();
    return kMrCancel;
  });
  QTest::mouseClick(FForm->btnFind, Qt::LeftButton);
  EXPECT_EQ(FRunner.Shown.size(), 1u);
  EXPECT_FALSE(closed);
  EXPECT_TRUE(FForm->isVisible());
}

}  // namespace
