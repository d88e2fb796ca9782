// The main window on a small generated disc: start-up, tree, list, description, buttons, resize,
// hints, the right-click menu, the actions with the disc check, the layout switch, exit, help
// and about. Dialogs are answered by a scripted runner; the disc label comes from the test.
#include "browser/app/browser_state.h"
#include "browser/app/main_form.h"
#include "browser/ui/app_help.h"
#include "browser/ui/dialog_runner.h"
#include "browser/ui/error_report.h"
#include "browser/ui/glyphs.h"
#include "browser/ui/help_window.h"
#include "browser/ui/hint_window.h"
#include "platform/disc_label.h"
#include "tests/app/test_disc.h"
#include "tests/process_probes.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

// Readable QStrings in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

const std::string kLabel = "[VEXA599]";

QString ReadText(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qputenv("XDG_CONFIG_HOME", FConfig.path().toUtf8());
    FForm = std::make_unique<TfrmMain>();
  }
  void TearDown() override {
    FForm.reset();
    qunsetenv("XDG_CONFIG_HOME");
  }

  // Starts the browser on the disc and shows its window.
  std::optional<int> Start(const TTestDisc& disc) {
    std::optional<int> early = FForm->FormCreate(disc.Root());
    if (!early) FForm->show();
    return early;
  }
  void WriteSettings(const QString& text) {
    QDir(FConfig.path()).mkpath("vexa");
    QFile file(FConfig.path() + "/vexa/PELTA.INI");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
  }
  QString Settings() const { return ReadText(FConfig.path() + "/vexa/PELTA.INI"); }

  QTreeWidgetItem* Node(const QString& caption) const {
    const auto found = FForm->TreeKategorie->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
  }
  void SelectCategory(const QString& caption) {
    QTreeWidgetItem* node = Node(caption);
    ASSERT_NE(node, nullptr) << caption.toStdString();
    // As a user does: the branch is open before its child is clicked.
    for (QTreeWidgetItem* up = node->parent(); up; up = up->parent()) up->setExpanded(true);
    FForm->TreeKategorie->setCurrentItem(node);
  }
  void SelectLine(int line) { FForm->lstProgramy->setCurrentRow(line); }
  QStringList ListLines() const {
    QStringList lines;
    for (int i = 0; i < FForm->lstProgramy->count(); ++i) lines << FForm->lstProgramy->item(i)->text();
    return lines;
  }
  QStringList TopLevel() const {
    QStringList captions;
    for (int i = 0; i < FForm->TreeKategorie->topLevelItemCount(); ++i) {
      captions << FForm->TreeKategorie->topLevelItem(i)->text(0);
    }
    return captions;
  }
  // A point inside line Index of the program list, in its viewport's coordinates.
  QPoint LinePoint(int index) const {
    return FForm->lstProgramy->visualItemRect(FForm->lstProgramy->item(index)).center();
  }
  QPoint BelowLastLine() const {
    const int last = FForm->lstProgramy->count() - 1;
    return FForm->lstProgramy->visualItemRect(FForm->lstProgramy->item(last)).bottomLeft() +
           QPoint(5, 20);
  }
  THintWindow& Hint() const { return *Browser().HintWindow; }
  // The text a tool tip shows, rendered as Qt renders it.
  static QString ShownToolTip(const QWidget* widget) {
    QTextDocument shown;
    if (Qt::mightBeRichText(widget->toolTip())) {
      shown.setHtml(widget->toolTip());
    } else {
      shown.setPlainText(widget->toolTip());
    }
    return shown.toPlainText();
  }
  QStringList EnabledActions() const {
    QStringList enabled;
    for (QToolButton* b : {FForm->btnExec, FForm->btnInstall, FForm->btnCopy, FForm->btnInfo, FForm->btnView}) {
      if (b->isEnabled()) enabled << b->objectName();
    }
    for (QAction* a : FForm->PopupMenu->actions()) {
      if (a->isEnabled()) enabled << a->objectName();
    }
    return enabled;
  }

  QTemporaryDir FConfig;
  TScopedBrowserState FState;
  TScriptedDialogRunner FRunner;
  std::string FDiscLabel = "VEXA599";  // as the volume reports it
  TScopedLabelProvider FLabels{[this](const std::string&) { return FDiscLabel; }};
  std::unique_ptr<TfrmMain> FForm;
};

}  // namespace

TEST_F(MainWindowTest, StartUpTitlesTheWindowAndBuildsTheTreeOfTheLayout) {
  WriteSettings("[Glowne]\nInterfejsN=0\n");
  TTestDisc disc;
  ASSERT_FALSE(Start(disc).has_value());
  EXPECT_EQ(FRunner.Shown.size(), 0u);

  EXPECT_EQ(FForm->windowTitle(), "VEXA-CD 5/99 Programy na płycie");
  EXPECT_EQ(Browser().ApplicationTitle, "VEXA-CD 5/99 Programy na płycie");
  EXPECT_EQ(Browser().AppDir, disc.Root());
  EXPECT_EQ(Browser().DiscLabel, kLabel);
  EXPECT_EQ(Browser().Options.InterfejsN, 2);  // whatever the file said
  EXPECT_EQ(Browser().frmMain, FForm.get());
  ASSERT_NE(Browser().HintWindow, nullptr);
  EXPECT_FALSE(Hint().isVisible());

  // "root" in any letter case makes a top-level node; children follow in catalogue order.
  EXPECT_EQ(TopLevel(), QStringList({"Gry", "Narzędzia", "Pusta"}));
  QTreeWidgetItem* gry = Node("Gry");
  ASSERT_EQ(gry->childCount(), 2);
  EXPECT_EQ(gry->child(0)->text(0), "Akcja");
  EXPECT_EQ(gry->child(1)->text(0), "Logiczne");  // parent key "gry"
  EXPECT_FALSE(gry->isExpanded());
  EXPECT_TRUE(FForm->TreeKategorie->selectedItems().isEmpty());
  EXPECT_EQ(FForm->lstProgramy->count(), 0);
  EXPECT_TRUE(FForm->memOpis->toPlainText().isEmpty());
  EXPECT_TRUE(Browser().CurrentCategory.empty());
  for (QToolButton* b : {FForm->btnExec, FForm->btnInstall, FForm->btnCopy, FForm->btnInfo, FForm->btnView}) {
    EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
  }
  EXPECT_EQ(FForm->btnExit->toolTip(), "Zakończenie pracy programu");
  EXPECT_EQ(FForm->btnAbout->text(), "&O programie");
}

TEST_F(MainWindowTest, SecondLayoutFromTheSettings) {
  WriteSettings("[Glowne]\nDrzewo=2\n");
  TTestDisc disc;
  ASSERT_FALSE(Start(disc).has_value());
  EXPECT_EQ(TopLevel(), QStringList({"Windows", "DOS"}));
}

TEST_F(MainWindowTest, TreeIconsFollowChildrenAndExpansion) {
  TTestDisc disc;
  ASSERT_FALSE(Start(disc).has_value());
  auto same = [](const QIcon& icon, TTreeGlyph glyph) {
    return icon.pixmap(kTreeGlyphSize).toImage() == TreeGlyph(glyph).toImage();
  };
  EXPECT_TRUE(same(Node("Gry")->icon(0), TTreeGlyph::Closed));
  EXPECT_TRUE(same(Node("Pusta")->icon(0), TTreeGlyph::Leaf));
  Node("Gry")->setExpanded(true);
  EXPECT_TRUE(same(Node("Gry")->icon(0), TTreeGlyph::Open));
  // Expanding a node selects it, which shows its category.
  EXPECT_EQ(FForm->TreeKategorie->currentItem(), Node("Gry"));
  EXPECT_EQ(Browser().CurrentCategory, "GRY");
  EXPECT_EQ(FForm->memOpis->toPlainText(), "Gry komputerowe wszelkiego rodzaju");
  Node("Gry")->setExpanded(false);
  EXPECT_TRUE(same(Node("Gry")->icon(0), TTreeGlyph::Closed));
}

TEST_F(MainWindowTest, SelectingCategoriesAndProgramsFillsListDescriptionAndButtons) {
  TTestDisc disc;
  ASSERT_FALSE(Start(disc).has_value());

  SelectCategory("Gry");  // has sub-categories: description only
  EXPECT_EQ(FForm->memOpis->toPlainText(), "Gry komputerowe wszelkiego rodzaju");
  EXPECT_EQ(FForm->lstProgramy->count(), 0);

  SelectCategory("Akcja");
  EXPECT_EQ(Browser().CurrentCategory, "GRY-AKC");
  EXPECT_EQ(FForm->memOpis->toPlainText(), "Gry zręcznościowe");
  // Catalogue order; the key "gry-akc" matches in any letter case.
  EXPECT_EQ(ListLines(), QStringList({"Kosmiczny rajd", "Szachy", "Bez danych"}));
  ASSERT_EQ(Browser().Catalogue.ShownPrograms.size(), 3u);
  EXPECT_EQ(Browser().Catalogue.ShownPrograms[1].Name, "Szachy");
  EXPECT_FALSE(FForm->btnExec->isEnabled());

  SelectLine(0);
  EXPECT_EQ(FForm->memOpis->toPlainText(), "Wyścigi w kosmosie.");
  const QString root = QString::fromStdString(disc.Root());
  EXPECT_TRUE(FForm->btnExec->isEnabled());
  // The hints name the files the buttons open, as the host spells them.
  EXPECT_EQ(ShownToolTip(FForm->btnExec), root + "PROGRAMY/RAJD/RAJD.EXE");
  EXPECT_EQ(ShownToolTip(FForm->btnInstall), root + "PROGRAMY/RAJD/SETUP.EXE");
  EXPECT_EQ(ShownToolTip(FForm->btnCopy), root + "PROGRAMY/RAJD/");
  EXPECT_TRUE(FForm->btnInfo->isEnabled());
  EXPECT_TRUE(FForm->btnView->isEnabled());

  SelectLine(1);  // no install, copy or info path
  EXPECT_TRUE(FForm->btnExec->isEnabled());
  EXPECT_FALSE(FForm->btnInstall->isEnabled());
  EXPECT_TRUE(FForm->btnInstall->toolTip().isEmpty());
  EXPECT_FALSE(FForm->btnCopy->isEnabled());
  EXPECT_FALSE(FForm->btnInfo->isEnabled());
  EXPECT_TRUE(FForm->btnView->isEnabled());

  // The same category again refills nothing: the program stays selected.
  FForm->TreeKategorieChange();
  FForm->ShowCategory(Node("Akcja"), "GRY-AKC");
  EXPECT_EQ(FForm->lstProgramy->currentRow(), 1);
  EXPECT_TRUE(FForm->btnExec->isEnabled());

  // Another category empties the list and disables the buttons.
  SelectCategory("Narzędzia");
  EXPECT_EQ(ListLines(), QStringList({"Edytor", "Zepsuty"}));
  for (QToolButton* b : {FForm->btnExec, FForm->btnInstall, FForm->btnCopy, FForm->btnInfo, FForm->btnView}) {
    EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
  }
}

TEST_F(MainWindowTest, AnEmptySelectionDisablesTheActions) {
  TTestDisc disc;
  ASSERT_FALSE(Start(disc).has_value());
  SelectCategory("Akcja");
  const QStringList forRajd = {"btnExec", "btnInstall", "btnCopy", "btnInfo", "btnView",
                               "Instaluj1", "Instaluj2", "Kopiuj1", "Info1", "Zrzut1"};
  QWidget* viewport = FForm->lstProgramy->viewport();

  // A click below the last line clears the selection.
  QTest::mouseClick(viewport, Qt::LeftButton, {}, LinePoint(0));
  EXPECT_EQ(EnabledActions(), forRajd);
  QTest::mouseClick(viewport, Qt::LeftButton, {}, BelowLastLine());
  EXPECT_TRUE(FForm->lstProgramy->selectedItems().isEmpty());
  EXPECT_EQ(EnabledActions(), QStringList());
  EXPECT_TRUE(FForm->btnExec->toolTip().isEmpty());

  // Ctrl+click on the selected line clears it too.
  QTest::mouseClick(viewport, Qt::LeftButton, {}, LinePoint(0));
  ASSERT_EQ(EnabledActions(), forRajd);
  QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, LinePoint(0));
  EXPECT_TRUE(FForm->lstProgramy->selectedItems().isEmpty());
  EXPECT_EQ(EnabledActions(), QStringList());
}

TEST_F(MainWindowTest, TheKeyboardSelectsAndShowsProgramsAsTheMouseDoes) {
  TTestDisc disc;
  ASSERT_FALSE(Start(disc).has_value());
  SelectCategory("Akcja");
  FForm->activateWindow();
  FForm->TreeKategorie->setFocus();
  QApplication::processEvents();
  QListWidget* list = FForm->lstProgramy;

  // Tab frames line 1 without selecting it; the description still shows the category.
  QTest::keyClick(FForm->TreeKategorie, Qt::Key_Tab);
  ASSERT_TRUE(list->hasFocus());
  EXPECT_TRUE(list->selectedItems().isEmpty());
  EXPECT_EQ(FForm->memOpis->toPlainText(), "Gry zręcznościowe");

  // Space selects the framed line and shows its program.
  QTest::keyClick(list, Qt::Key_Space);
  EXPECT_EQ(list->row(list->selectedItems().value(0)), 0);
  EXPECT_EQ(FForm->memOpis->toPlainText(), "Wyścigi w kosmosie.");
  EXPECT_TRUE(FForm->btnInstall->isEnabled());

  // Arrows, End and Home move the selection, each showing its program.
  QTest::keyClick(list, Qt::Key_Down);
  EXPECT_EQ(FForm->memOpis->toPlainText(), "Klasyczne szachy.");
  EXPECT_FALSE(FForm->btnInstall->isEnabled());
  QTest::keyClick(list, Qt::Key_End);
  EXPECT_EQ(FForm->memOpis->toPlainText(), "Program bez pól podpowiedzi.");
  QTest::keyClick(list, Qt::Key_Home);
  EXPECT_EQ(FForm->memOpis->toPlainText(), "Wyścigi w kosmosie.");
  // Typing a name's first letter goes to it (a new search, after the pause that ends the last).
  QTest::qWait(QApplication::keyboardInputInterval() + 50);
  QTest::keyClick(list, Qt::Key_S);
  EXPECT_EQ(FForm->memOpis->toPlainText(), "Klasyczne szachy.");

  // Ctrl+Space takes the selection away: the actions go off.
  QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier);
  EXPECT_TRUE(list->selectedItems().isEmpty());
  EXPECT_EQ(EnabledActions(), QStringList());
  // The first Down then selects the framed line rather than passing it.
  QTest::keyClick(list, Qt::Key_Down);
  EXPECT_EQ(list->row(list->selectedItems().value(0)), 1);
  EXPECT_EQ(FForm->memOpis->toPlainText(), "Klasyczne szachy.");

  // A new category's list, entered by Tab and Down, starts at line 1.
  SelectCategory("Narzędzia");
  FForm->TreeKategorie->setFocus();
  QTest::keyClick(FForm->TreeKategorie, Qt::Key_Tab);
  QTest::keyClick(list, Qt::Key_Down);
  EXPECT_EQ(list->row(list->selectedItems().value(0)), 0);
  EXPECT_EQ(FForm->memOpis->toPlainText(), "Edytor tekstu.");
}

TEST_F(MainWindowTest, HintsShowDiscTextAsPlainText) {
  TTestDiscContent content = StandardDiscContent();
  content.Programs1.push_back(
      "7\t<b>Gruby</b>\t<i>opis</i>\tNARZ\t<b>Win</b>\t\t\t\t\tGRUBY\tPROGRAMY\\<b>X\\\t"
      "PROGRAMY\\<b>X\\A&amp;B.EXE\t\t\t\t\t0");
  TTestDisc disc(content);
  disc.WriteFile("PROGRAMY/<b>X/A&amp;B.EXE", "MZ");
  ASSERT_FALSE(Start(disc).has_value());
  SelectCategory("Narzędzia");
  SelectLine(2);
  const QString root = QString::fromStdString(disc.Root());
  EXPECT_EQ(ShownToolTip(FForm->btnExec), root + "PROGRAMY/<b>X/A&amp;B.EXE");
  EXPECT_EQ(ShownToolTip(FForm->btnCopy), root + "PROGRAMY/<b>X/");
  EXPECT_EQ(FForm->lstProgramy->item(2)->text(), "<b>Gruby</b>");
  EXPECT_EQ(FForm->ProgramHintText(2), "System: <b>Win</b>");
}

TEST_F(MainWindowTest, RepeatedCategoryKeysBuildEachCategoryOnce) {
  // Two categories per level share a key, twenty levels deep: copied under every twin, the
  // branches would double at each level (a million nodes); each record is placed once instead.
  TTestDiscContent content = StandardDiscContent();
  content.Categories1.clear();
  for (int level = 0; level < 20; ++level) {
    const std::string parent = level == 0 ? "root" : "K" + std::to_string(level - 1);
    for (int twin = 0; twin < 2; ++twin) {
      content.Categories1.push_back(std::to_string(2 * level + twin) + "\t" + parent + "\tK" +
                                    std::to_string(level) + "\tPoziom " + std::to_string(level) +
                                    (twin ? "b" : "a") + "\topis");
    }
  }
  // And a parent-key cycle stays cut: C1 under C0 under C1 ... is not followed.
  content.Categories1.push_back("90\troot\tC0\tCykl 0\topis");
  content.Categories1.push_back("91\tC0\tC1\tCykl 1\topis");
  content.Categories1.push_back("92\tC1\tC0\tCykl 0 znowu\topis");
  TTestDisc disc(content);
  ASSERT_FALSE(Start(disc).has_value());

  int nodes = 0;
  for (QTreeWidgetItemIterator it(FForm->TreeKategorie); *it; ++it) ++nodes;
  EXPECT_EQ(nodes, 40 + 2);
  EXPECT_EQ(TopLevel(), QStringList({"Poziom 0a", "Poziom 0b", "Cykl 0"}));
  // The first twin holds the next level's two records; its own twin holds nothing.
  QTreeWidgetItem* first = Node("Poziom 0a");
  ASSERT_EQ(first->childCount(), 2);
  EXPECT_EQ(first->child(0)->text(0), "Poziom 1a");
  EXPECT_EQ(first->child(1)->text(0), "Poziom 1b");
  EXPECT_EQ(Node("Poziom 0b")->childCount(), 0);
  EXPECT_NE(Node("Poziom 19b"), nullptr);
  QTreeWidgetItem* cycle = Node("Cykl 0");
  ASSERT_EQ(cycle->childCount(), 1);
  EXPECT_EQ(cycle->child(0)->childCount(), 0);
}

// A chain of categories nested 150,000 deep: the tree is taken down without running out of
// stack at the layout switch and when the window goes.
TEST_F(MainWindowTest, AVeryDeepCategoryChainIsTakenDownAtDrzewoAndAtTheEnd) {
  TTestDiscContent content = StandardDiscContent();
  content.Categories1.clear();
  constexpr int kDepth = 150000;
  for (int level = 0; level < kDepth; ++level) {
    const std::string parent = level == 0 ? "root" : "K" + std::to_string(level - 1);
    content.Categories1.push_back(std::to_string(level) + "\t" + parent + "\tK" +
                                  std::to_string(level) + "\tPoziom\topis");
  }
  TTestDisc disc(content);
  ASSERT_FALSE(Start(disc).has_value());
  int depth = 0;
  for (QTreeWidgetItem* node = FForm->TreeKategorie->topLevelItem(0); node != nullptr;
       node = node->childCount() > 0 ? node->child(0) : nullptr) {
    ++depth;
  }
  EXPECT_EQ(depth, kDepth);
  FForm->ChangeTreeClick();
  EXPECT_EQ(TopLevel(), QStringList({"Windows", "DOS"}));
  FForm->ChangeTreeClick();
  EXPECT_EQ(FForm->TreeKategorie->topLevelItemCount(), 1);
  FForm.reset();  // the window goes with its deep tree
}

// Descriptions of megabytes are shown cut at 64 KiB, with "…" after them: the window stays
// responsive. Shorter ones are shown whole.
TEST_F(MainWindowTest, VeryLongDescriptionsAreCutForTheDescriptionPane) {
  TTestDiscContent content = StandardDiscContent();
  const std::string huge(10 << 20, 'x');
  content.Categories1.push_back("9\troot\tDUZA\tDuża\t" + huge);
  content.Programs1.push_back("9\tOlbrzym\t" + huge + "\tDUZA" + std::string(12, '\t') + "\t0");
  TTestDisc disc(content);
  ASSERT_FALSE(Start(disc).has_value());
  FForm->TreeKategorie->setCurrentItem(Node("Duża"));
  const QString cut = QString(64 * 1024, QLatin1Char('x')) + QChar(0x2026);
  EXPECT_EQ(FForm->memOpis->toPlainText(), cut);
  FForm->lstProgramy->setCurrentRow(0);
  EXPECT_EQ(FForm->memOpis->toPlainText(), cut);
  FForm->TreeKategorie->setCurrentItem(Node("Narzędzia"));
  EXPECT_EQ(FForm->memOpis->toPlainText(), "Przydatne programy");
}

TEST_F(MainWindowTest, ACategoryBeyondSevenHundredFiftyOneProgramsListsThemAll) {
  TTestDiscContent content = StandardDiscContent();
  content.Programs1.clear();
  for (int i = 0; i < 800; ++i) {
    content.Programs1.push_back(std::to_string(i) + "\tProgram " + std::to_string(i) +
                                "\topis\tNARZ\t\t\t\t\t\t\t\t\t\t\t\t\t0");
  }
  TTestDisc disc(content);
  ASSERT_FALSE(Start(disc).has_value());
  SelectCategory("Narzędzia");
  ASSERT_EQ(FForm->lstProgramy->count(), 800);
  EXPECT_EQ(Browser().Catalogue.ShownPrograms.size(), 800u);
  SelectLine(799);
  EXPECT_EQ(FForm->lstProgramy->item(799)->text(), "Program 799");
  EXPECT_EQ(Browser().Catalogue.ShownPrograms[799].Name, "Program 799");
}

TEST_F(MainWindowTest, ResizeRuleAndArrangeArithmetic) {
  TTestDisc disc;
  ASSERT_FALSE(Start(disc).has_value());
  // The rule counts in the designed outer size (the client area and a border of 8 x 27), so at
  // 640 x 480 the controls fill the client area with the designed margins: the list ends 2
  // pixels from the right edge, the action buttons 8 above the bottom, the description 4.
  FForm->resize(640, 480);
  EXPECT_EQ(FForm->KategoriePanel->geometry(), QRect(0, 69, 262, 196));
  EXPECT_EQ(FForm->ProgramyPanel->geometry(), QRect(264, 69, 374, 352));
  EXPECT_EQ(FForm->OpisPanel->geometry(), QRect(0, 285, 262, 191));
  EXPECT_EQ(FForm->btnExec->pos(), QPoint(264, 427));
  EXPECT_EQ(FForm->btnExec->geometry().bottom(), 480 - 1 - 8);
  EXPECT_EQ(FForm->btnInstall->x(), 264 + FForm->btnExec->width());
  EXPECT_EQ(FForm->btnView->x(), FForm->btnInfo->x() + FForm->btnInfo->width());
  EXPECT_EQ(FForm->ProgramIcon->x(), 640 - 2 - 158);

  // 1126 x 540: the tree panel is 458.5 wide before rounding; halves go to even.
  FForm->resize(1126, 540);
  EXPECT_EQ(FForm->KategoriePanel->geometry(), QRect(0, 69, 458, 219));
  EXPECT_EQ(FForm->ProgramyPanel->geometry(), QRect(460, 69, 664, 412));
  EXPECT_EQ(FForm->OpisPanel->geometry(), QRect(0, 308, 458, 228));
  EXPECT_EQ(FForm->lblOpis->pos(), QPoint(0, 291));
  EXPECT_EQ(FForm->lblProgramy->pos(), QPoint(460, 51));
  EXPECT_EQ(FForm->btnExec->pos(), QPoint(460, 487));
  EXPECT_EQ(FForm->ProgramIcon->x(), 1126 - 2 - 158);
  EXPECT_EQ(FForm->FLastWidth, 1134);
  EXPECT_EQ(FForm->FLastHeight, 567);

  // Below 640 x 480 the window snaps back.
  FForm->resize(500, 300);
  EXPECT_EQ(FForm->size(), QSize(640, 480));
}

TEST_F(MainWindowTest, HintTextsOfTheFiveFields) {
  TTestDisc disc;
  ASSERT_FALSE(Start(disc).has_value());
  SelectCategory("Akcja");
  EXPECT_EQ(FForm->ProgramHintText(0),
            "System: Windows 95\rWersja: 1.2\rWymagania: Pentium 100\rNa dysku: 2 MB\rVEXA: VEXA 5/99");
  EXPECT_EQ(FForm->ProgramHintText(1), "System: Windows 98\rNa dysku: 1 MB");
  EXPECT_EQ(FForm->ProgramHintText(2), "");
}

TEST_F(MainWindowTest, AutomaticHintsFollowTheMouse) {
  TTestDisc disc;
  ASSERT_FALSE(Start(disc).has_value());
  SelectCategory("Akcja");
  FForm->lstProgramyMouseMove(LinePoint(0));
  ASSERT_TRUE(Hint().isVisible());
  EXPECT_EQ(Hint().Caption(), FForm->ProgramHintText(0));
  EXPECT_EQ(FForm->FHintItem, 0);
  // Half a line below the line, 10 pixels in from the list's left edge.
  const QRect line = FForm->lstProgramy->visualItemRect(FForm->lstProgramy->item(0));
  const QPoint expected(FForm->lstProgramy->mapToGlobal(QPoint(0, 0)).x() + 10,
                        FForm->lstProgramy->viewport()
                            ->mapToGlobal(QPoint(0, line.bottom() + 1 + line.height() / 2))
                            .y());
  EXPECT_EQ(Hint().pos(), expected);

  FForm->lstProgramyMouseMove(LinePoint(2));  // a program without hint fields
  EXPECT_FALSE(Hint().isVisible());
  FForm->lstProgramyMouseMove(LinePoint(0));
  EXPECT_TRUE(Hint().isVisible());
  FForm->lstProgramyMouseMove(BelowLastLine());
  EXPECT_FALSE(Hint().isVisible());
  // Back onto the line whose hint was shown last: nothing until another line was visited.
  FForm->lstProgramyMouseMove(LinePoint(0));
  EXPECT_FALSE(Hint().isVisible());
  FForm->lstProgramyMouseMove(LinePoint(1));
  EXPECT_EQ(Hint().Caption(), "System: Windows 98\rNa dysku: 1 MB");

  // No automatic hints while a screenshot or the copy dialogs are open.
  Hint().hide();
  Browser().ActionsReady = false;
  FForm->lstProgramyMouseMove(LinePoint(0));
  EXPECT_FALSE(Hint().isVisible());
}

TEST_F(MainWindowTest, LeftButtonHintsAndHintsOff) {
  TTestDisc disc;
  ASSERT_FALSE(Start(disc).has_value());
  SelectCategory("Akcja");
  Browser().Options.Dymki = 2;
  FForm->lstProgramyMouseMove(LinePoint(0));
  EXPECT_FALSE(Hint().isVisible());
  FForm->lstProgramyMouseDown(Qt::LeftButton, LinePoint(0));
  EXPECT_TRUE(Hint().isVisible());
  FForm->lstProgramyMouseMove(LinePoint(0) + QPoint(3, 1));  // same line: stays
  EXPECT_TRUE(Hint().isVisible());
  FForm->lstProgramyMouseMove(LinePoint(1));
  EXPECT_FALSE(Hint().isVisible());
  EXPECT_EQ(FForm->FHintItem, -1);
  FForm->lstProgramyMouseDown(Qt::LeftButton, LinePoint(0));  // the same line again shows it
  EXPECT_TRUE(Hint().isVisible());
  FForm->lstProgramyMouseDown(Qt::LeftButton, BelowLastLine());
  EXPECT_FALSE(Hint().isVisible());

  Browser().Options.Dymki = 0;
  FForm->FHintItem = -1;
  FForm->lstProgramyMouseMove(LinePoint(0));
  FForm->lstProgramyMouseDown(Qt::LeftButton, LinePoint(0));
  EXPECT_FALSE(Hint().isVisible());
}

TEST_F(MainWindowTest, HintHidesOverOtherControlsAndOnDeactivation) {
  TTestDisc disc;
  ASSERT_FALSE(Start(disc).has_value());
  SelectCategory("Akcja");
  FForm->lstProgramyMouseMove(LinePoint(0));
  ASSERT_TRUE(Hint().isVisible());
  QEvent enterList(QEvent::Enter);
  QCoreApplication::sendEvent(FForm->lstProgramy->viewport(), &enterList);
  EXPECT_TRUE(Hint().isVisible());
  QEvent enterTree(QEvent::Enter);
  QCoreApplication::sendEvent(FForm->TreeKategorie->viewport(), &enterTree);
  EXPECT_FALSE(Hint().isVisible());

  FForm->lstProgramyMouseMove(LinePoint(1));
  ASSERT_TRUE(Hint().isVisible());
  // Another window takes the activation.
  QWidget other;
  other.show();
  other.activateWindow();
  QApplication::processEvents();
  EXPECT_FALSE(FForm->isActiveWindow());
  EXPECT_FALSE(Hint().isVisible());
}

TEST_F(MainWindowTest, RightClickSelectsTheLineAndOpensTheMenuWithTheButtonsStates) {
  TTestDisc disc;
  ASSERT_FALSE(Start(disc).has_value());
  SelectCategory("Akcja");
  QTest::mousePress(FForm->lstProgramy->viewport(), Qt::RightButton, {}, BelowLastLine());
  EXPECT_EQ(FForm->lstProgramy->currentRow(), -1);
  EXPECT_FALSE(FForm->PopupMenu->isVisible());

  QTest::mousePress(FForm->lstProgramy->viewport(), Qt::RightButton, {}, LinePoint(1));
  EXPECT_EQ(FForm->lstProgramy->currentRow(), 1);
  EXPECT_EQ(FForm->memOpis->toPlainText(), "Klasyczne szachy.");
  EXPECT_TRUE(FForm->PopupMenu->isVisible());
  const QList<QAction*> items = FForm->PopupMenu->actions();
  QStringList captions;
  for (QAction* a : items) captions << a->text() + (a->isEnabled() ? "+" : "-");
  EXPECT_EQ(captions, QStringList({"Uruchom+", "Instaluj-", "Kopiuj-", "Info-", "Zrzut+"}));
  FForm->PopupMenu->hide();
}

TEST_F(MainWindowTest, DiscCheckFailsAndRecoversAndShellFailuresAreShown) {
  TTestDisc disc;
  ASSERT_FALSE(Start(disc).has_value());
  SelectCategory("Akcja");
  SelectLine(1);  // Szachy: its directory is not on the disc
  FDiscLabel = "INNA";
  FRunner.PushResult(1);
  FForm->btnExecClick();
  ASSERT_EQ(FRunner.Shown.size(), 1u);
  EXPECT_EQ(FRunner.Shown[0].Text, "Błąd: Włóż odpowiednią płytę do napędu.");
  EXPECT_EQ(FRunner.Shown[0].Caption, "Błąd");

  FDiscLabel = "VEXA599";  // the right disc is back
  FRunner.PushResult(1);
  FForm->Instaluj1Click();
  ASSERT_EQ(FRunner.Shown.size(), 2u);
  EXPECT_TRUE(FRunner.Shown[1].Text.startsWith(QString::fromStdString(disc.Root()) + "PROGRAMY"));
  EXPECT_TRUE(FRunner.Shown[1].Text.endsWith("\n\nNie znaleziono scieżki"))
      << FRunner.Shown[1].Text.toStdString();

  SelectCategory("Narzędzia");
  SelectLine(1);  // Zepsuty: its directory is there, the file is not
  FRunner.PushResult(1);
  FForm->btnExecClick();
  ASSERT_EQ(FRunner.Shown.size(), 3u);
  EXPECT_EQ(FRunner.Shown[2].Text,
            QString::fromStdString(disc.Root()) + "PROGRAMY/EDYTOR/BRAK.EXE\n\nNie znaleziono pliku");

  // With no line selected the commands do nothing.
  FForm->lstProgramy->clearSelection();
  FForm->btnExecClick();
  FForm->btnViewClick();
  EXPECT_EQ(FRunner.Shown.size(), 3u);
}

// A disc that is gone but whose folder remains with the same label (a lazy unmount leaves the
// empty mount point, named after the label): the catalogue is not where it was, so every action
// asks for the disc; the disc back makes them work again.
TEST_F(MainWindowTest, AnEmptyFolderWithTheDiscsLabelIsNoDisc) {
  TTestDisc disc;
  ASSERT_FALSE(Start(disc).has_value());
  SelectCategory("Narzędzia");
  SelectLine(1);  // Zepsuty: its directory is there, the file is not
  const std::string catalogue = disc.Root() + "vexa.dat";
  const std::string aside = disc.Root() + "PROGRAMY/vexa.dat.away";
  ASSERT_EQ(std::rename(catalogue.c_str(), aside.c_str()), 0);
  FRunner.PushResult(1);
  FForm->btnExecClick();
  ASSERT_EQ(FRunner.Shown.size(), 1u);
  EXPECT_EQ(FRunner.Shown[0].Text, "Błąd: Włóż odpowiednią płytę do napędu.");

  ASSERT_EQ(std::rename(aside.c_str(), catalogue.c_str()), 0);
  FRunner.PushResult(1);
  FForm->btnExecClick();
  ASSERT_EQ(FRunner.Shown.size(), 2u);
  EXPECT_TRUE(FRunner.Shown[1].Text.endsWith("Nie znaleziono pliku")) << FRunner.Shown[1].Text.toStdString();
}

TEST_F(MainWindowTest, ScreenshotViewerAndAMissingScreenshot) {
  TTestDisc disc;
  ASSERT_FALSE(Start(disc).has_value());
  SelectCategory("Akcja");
  SelectLine(1);  // its screenshot is not on the disc: nothing at all
  FForm->Zrzut1Click();
  EXPECT_TRUE(FRunner.Shown.empty());
  EXPECT_TRUE(Browser().ActionsReady);

  SelectLine(0);
  bool readyWhileShown = true;
  QSize shownSize;
  FRunner.Push([&](QDialog& d) {
    readyWhileShown = Browser().ActionsReady;
    shownSize = d.size();
    return 2;
  });
  FForm->btnViewClick();
  ASSERT_EQ(FRunner.Shown.size(), 1u);
  EXPECT_EQ(FRunner.Shown[0].ObjectName, "ShowPic");
  EXPECT_FALSE(readyWhileShown);
  EXPECT_EQ(shownSize, QSize(66, 50));  // the 64 x 48 picture with its margin
  EXPECT_TRUE(Browser().ActionsReady);

  // The wrong disc: the error, and no viewer.
  FDiscLabel = "";
  FRunner.PushResult(1);
  FForm->btnViewClick();
  ASSERT_EQ(FRunner.Shown.size(), 2u);
  EXPECT_EQ(FRunner.Shown[1].Text, "Błąd: Włóż odpowiednią płytę do napędu.");
  EXPECT_TRUE(Browser().ActionsReady);
}

TEST_F(MainWindowTest, LayoutSwitchTwiceKeepsListAndFreesTheResultsWindow) {
  TTestDisc disc;
  ASSERT_FALSE(Start(disc).has_value());
  SelectCategory("Akcja");
  SelectLine(0);
  QPointer<QWidget> results = new QWidget;
  FForm->frmZnalezione = results;

  FForm->ChangeTreeClick();
  EXPECT_TRUE(results.isNull());
  EXPECT_EQ(Browser().Options.Drzewo, 2);
  EXPECT_EQ(TopLevel(), QStringList({"Windows", "DOS"}));
  // List, description, buttons and the current category stay.
  EXPECT_EQ(ListLines(), QStringList({"Kosmiczny rajd", "Szachy", "Bez danych"}));
  EXPECT_EQ(FForm->memOpis->toPlainText(), "Wyścigi w kosmosie.");
  EXPECT_TRUE(FForm->btnExec->isEnabled());
  EXPECT_EQ(Browser().CurrentCategory, "GRY-AKC");

  FForm->ChangeTreeClick();
  EXPECT_EQ(Browser().Options.Drzewo, 1);
  EXPECT_EQ(TopLevel(), QStringList({"Gry", "Narzędzia", "Pusta"}));
  EXPECT_FALSE(Node("Gry")->isExpanded());
  EXPECT_TRUE(FForm->TreeKategorie->selectedItems().isEmpty());
  // The layout is saved with the next save.
  FForm->btnExitClick();
  EXPECT_TRUE(Settings().contains("Drzewo=1"));
}

TEST_F(MainWindowTest, ExitWithoutAndWithTheQuestion) {
  TTestDisc disc;
  ASSERT_FALSE(Start(disc).has_value());
  FForm->btnExitClick();
  EXPECT_FALSE(FForm->isVisible());
  EXPECT_TRUE(FRunner.Shown.empty());
  EXPECT_TRUE(Settings().contains("[Glowne]"));
  EXPECT_TRUE(Settings().contains("InterfejsN=2"));

  FForm->show();
  Browser().Options.Koniec = true;
  Browser().Options.Dymki = 2;
  FRunner.PushResult(7);  // Nie
  FForm->btnExitClick();
  EXPECT_TRUE(FForm->isVisible());
  ASSERT_EQ(FRunner.Shown.size(), 1u);
  EXPECT_EQ(FRunner.Shown[0].Text, "Czy na pewno chcesz zakończyć aplikacje ?");
  EXPECT_EQ(FRunner.Shown[0].Caption, "Informacja");
  EXPECT_TRUE(Settings().contains("Dymki=2"));  // saved all the same

  FRunner.PushResult(6);  // Tak
  FForm->close();
  EXPECT_FALSE(FForm->isVisible());

  // Switching the interface closes at once, without the question.
  FForm->show();
  FForm->FSwitchingInterface = true;
  FForm->close();
  EXPECT_FALSE(FForm->isVisible());
  EXPECT_EQ(FRunner.Shown.size(), 2u);
  EXPECT_EQ(FRunner.Unanswered, 0);
}

// A save that fails is told once per exit, with the settings file and its folder; the tear-down
// after the closing rule does not save again.
TEST_F(MainWindowTest, AFailedSaveIsToldOncePerExit) {
  const QString lead = QStringLiteral("Przeglądarka nie mogła utworzyć w katalogu konfiguracji ");
  const struct {
    const char* What;
    std::function<std::string(const TTestDisc&)> Config;  // XDG_CONFIG_HOME
    QString Ending;
  } cases[] = {
      {"a component of the folder is a regular file",
       [](const TTestDisc& disc) {
         disc.WriteFile("plik", "x");
         return disc.Root() + "plik";
       },
       "zawierającego konfigurację programu z powodu błędu: Część ścieżki nie jest katalogiem."},
      {"a read-only settings file",
       [](const TTestDisc& disc) {
         disc.WriteFile("config/vexa/PELTA.INI", "[Glowne]\n");
         QFile::setPermissions(QString::fromStdString(disc.Root() + "config/vexa/PELTA.INI"),
                               QFile::ReadOwner);
         return disc.Root() + "config";
       },
       "zawierającego konfigurację programu z powodu zabezpieczenia tej kartoteki przed zapisem."},
  };
  for (const auto& c : cases) {
    TTestDisc disc;
    FForm = std::make_unique<TfrmMain>();
    FRunner.Shown.clear();
    ASSERT_FALSE(Start(disc).has_value()) << c.What;
    const std::string config = c.Config(disc);
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config));
    FForm->btnExitClick();
    FForm->FormDestroy();
    EXPECT_FALSE(FForm->isVisible()) << c.What;  // the exit goes on
    ASSERT_EQ(FRunner.Shown.size(), 1u) << c.What;
    EXPECT_EQ(FRunner.Shown[0].Text,
              lead + QString::fromStdString(config) + "/vexa/ pliku PELTA.INI " + c.Ending);
    EXPECT_EQ(FRunner.Shown[0].Caption, "Błąd");
  }
}

// A fifo in place of the settings file: the start neither blocks nor reads it; it says so once
// and goes on with the defaults.
TEST_F(MainWindowTest, ASettingsFileThatIsNoFileIsToldOnceAndTheDefaultsHold) {
  QDir(FConfig.path()).mkpath("vexa");
  ASSERT_EQ(mkfifo((FConfig.path() + "/vexa/PELTA.INI").toLocal8Bit().constData(), 0644), 0);
  TTestDisc disc;
  FRunner.PushResult(1);
  ASSERT_FALSE(Start(disc).has_value());
  ASSERT_EQ(FRunner.Shown.size(), 1u);
  EXPECT_TRUE(FRunner.Shown[0].Text.startsWith("Nie można odczytać pliku ustawień " +
                                               FConfig.path() + "/vexa/PELTA.INI"))
      << FRunner.Shown[0].Text.toStdString();
  EXPECT_TRUE(FRunner.Shown[0].Text.endsWith("Przeglądarka uruchamia się z ustawieniami domyślnymi."))
      << FRunner.Shown[0].Text.toStdString();
  EXPECT_EQ(Browser().Options.Drzewo, 1);
  EXPECT_GT(FForm->TreeKategorie->topLevelItemCount(), 0);
}

// A catalogue whose shown layout holds no category (here lines ended by LF alone, which the
// catalogue's reading does not take for lines) is said to hold nothing to show; the browser
// stays open.
TEST_F(MainWindowTest, ACatalogueWithNothingToShowIsSaidToBeSo) {
  TTestDiscContent content = StandardDiscContent();
  content.Categories1 = {"1\troot\tGRY\tGry\topis\n2\troot\tNARZ\tNarzędzia\topis"};
  TTestDisc disc(content);
  FRunner.PushResult(1);
  ASSERT_FALSE(Start(disc).has_value());
  ASSERT_EQ(FRunner.Shown.size(), 1u);
  EXPECT_EQ(FRunner.Shown[0].Text, "Uwaga: katalog płyty (plik " +
                                       QString::fromStdString(disc.Root()) +
                                       "vexa.dat) nie zawiera żadnej kategorii do pokazania.");
  EXPECT_EQ(FForm->TreeKategorie->topLevelItemCount(), 0);
}

TEST_F(MainWindowTest, EarlyEnds) {
  {
    TTestDiscContent content = StandardDiscContent();
    content.WithArchive = false;
    TTestDisc disc(content);
    FRunner.PushResult(1);
    EXPECT_EQ(FForm->FormCreate(disc.Root()), std::optional<int>(0));
    ASSERT_EQ(FRunner.Shown.size(), 1u);
    EXPECT_EQ(FRunner.Shown[0].Text, "Błąd: Brak pliku archiwum.");
  }
  {
    QTemporaryDir empty;
    TfrmMain form;
    FRunner.PushResult(1);
    EXPECT_EQ(form.FormCreate(empty.path().toStdString()), std::optional<int>(1));
    ASSERT_EQ(FRunner.Shown.size(), 2u);
    EXPECT_TRUE(FRunner.Shown[1].Text.startsWith("Błąd: Nie znaleziono płyty z plikiem vexa.dat."));
  }
}

// No memory for the catalogue's records: the standard box says so alone, with the caption
// "Błąd", and the start-up ends. Run in a child process under an address-space limit.
TEST_F(MainWindowTest, NoMemoryForTheCatalogueIsTheStandardBoxAlone) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's shadow memory does not fit under an address-space limit";
#endif
  TTestDiscContent content = StandardDiscContent();
  const std::string program = "1\tP\t\tGRY-AKC" + std::string(12, '\t') + "\t0";
  for (int i = 0; i < 1000000; ++i) content.Programs1.push_back(program);
  TTestDisc disc(content);
  const std::size_t catalogueSize = CatalogueImage(content).size();

  // What paints (the window's glyphs, a message box's icon) runs before the fork: Qt's painting
  // threads do not exist in the child, and a paint there waiting for them would wait for good.
  ShowErrorBox(FForm.get(), QStringLiteral("Błąd"), QStringLiteral("rozgrzewka"));
  FRunner.Shown.clear();
  const std::string report = ReportFromChildWithMemoryLimit(catalogueSize + (16 << 20), [&] {
    const std::optional<int> early = FForm->FormCreate(disc.Root());
    std::string text = early ? std::to_string(*early) : std::string("started");
    for (const TShownDialog& shown : FRunner.Shown) {
      text += "|" + shown.Caption.toStdString() + "|" + shown.Text.toStdString();
    }
    return text;
  });
  EXPECT_EQ(report, "1|Błąd|Brak pamięci na bufor danych.");
}

TEST_F(MainWindowTest, HelpOpensTheMainTopicOrReportsAMissingFile) {
  TTestDisc disc;
  ASSERT_FALSE(Start(disc).has_value());
  FRunner.PushResult(1);
  FForm->btnHelpClick();
  ASSERT_EQ(FRunner.Shown.size(), 1u);
  EXPECT_EQ(FRunner.Shown[0].Text, "Nie można otworzyć pliku pomocy " + QString::fromStdString(disc.Root()) + "VEXAS.HLP");

  disc.WriteFile("vexas.hlp", "");  // any letter case
  FForm->btnHelpClick();
  EXPECT_EQ(FRunner.Shown.size(), 1u);
  THelpWindow* help = HelpWindowInstance(false);
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  EXPECT_EQ(help->Context(), 100);
  EXPECT_FALSE(help->TopicText().isEmpty());
  EXPECT_EQ(help->windowTitle(), "Pomoc – przeglądarka płyty");  // one "Pomoc", one dash
  EXPECT_EQ(help->parentWidget(), FForm.get());  // goes with the main window
  help->close();
}

TEST_F(MainWindowTest, HelpFromAModalDialogTakesInputBesideTheDialog) {
  TTestDisc disc;
  disc.WriteFile("VEXA.HLP", "");
  ASSERT_FALSE(Start(disc).has_value());
  // A dialog of the copy target's size, running application-modal as exec() runs it.
  auto* dialog = new QDialog(FForm.get());
  dialog->resize(361, 306);
  dialog->move(dialog->screen()->availableGeometry().topLeft());  // room on its right
  dialog->setWindowModality(Qt::ApplicationModal);
  dialog->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));

  SetApplicationHelpFile(QString::fromStdString(disc.Root()) + "VEXA.HLP");
  ASSERT_TRUE(ApplicationHelpContext(105, dialog));
  QPointer<THelpWindow> help = HelpWindowInstance(false);
  ASSERT_NE(help, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
  EXPECT_EQ(help->windowTitle(), "Pomoc – kopiowanie");
  EXPECT_EQ(help->parentWidget(), dialog);
  // Beside the dialog: the dialog stays in sight.
  EXPECT_FALSE(help->frameGeometry().intersects(dialog->frameGeometry()));

  // Keys reach it through the window system while the dialog runs: Esc closes it.
  QTest::keyClick(help->windowHandle(), Qt::Key_Escape);
  EXPECT_FALSE(help->isVisible());
  EXPECT_TRUE(dialog->isVisible());

  // Opened again, it goes when the dialog goes.
  ASSERT_TRUE(ApplicationHelpContext(105, dialog));
  EXPECT_TRUE(help->isVisible());
  delete dialog;
  EXPECT_TRUE(help.isNull());
}

TEST_F(MainWindowTest, AboutBoxIsShownModally) {
  TTestDisc disc;
  ASSERT_FALSE(Start(disc).has_value());
  QStringList labels;
  FRunner.Push([&](QDialog& d) {
    for (const char* name : {"Label2", "Label3", "Label4", "Label5"}) {
      labels << d.findChild<QLabel*>(name)->text();
    }
    return 1;
  });
  FForm->btnAboutClick();
  ASSERT_EQ(FRunner.Shown.size(), 1u);
  EXPECT_EQ(FRunner.Shown[0].ObjectName, "AboutBox");
  EXPECT_EQ(FRunner.Shown[0].Caption, "O programie...");
  EXPECT_EQ(labels, QStringList({"Adres:", "Tel.:", "Faks:", "e-mail:"}));
}
