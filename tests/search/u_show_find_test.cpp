// The current-disc results window going to its hits in the main window: keys in any letter case, a
// category with children, repeated clicks, several programs of one name, arrow keys, the focus of
// a fresh window, and the key release rules.
#include "browser/search/u_show_find.h"
#include "tests/search/fake_main_window.h"

#include <QApplication>
#include <QFocusEvent>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

const std::vector<TCategorySpec> kCategories = {
    {"root", "GRY", "Gry"},
    {"GRY", "gry-akcja", "Akcja"},
    {"GRY", "gry-logika", "Logiczne"},
    {"Root", "UZYT", "Użytkowe"},
};

const std::vector<TProgramSpec> kPrograms = {
    {"Doom", "gry-akcja", "strzelanka 1"},
    {"Quake", "gry-akcja", "strzelanka 2"},
    {"Szachy", "gry-logika", "szachy"},
    {"Notatnik", "uzyt", "notatnik"},  // the tree's key is UZYT
    {"Kalkulator", "UZYT", "kalkulator"},
    {"Doom", "gry-akcja", "strzelanka 3"},
    {"Mapa", "GRY", "mapa gier"},
};

class ZnalezioneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Main = std::make_unique<TFakeMainWindow>(kCategories, kPrograms);
    Main->Window.show();
    Main->Catalogue.FoundCategoryKeys = {"gry-logika", "gry-akcja", "uzyt", "GRY"};
    Form = std::make_unique<TfrmZnalezione>(Main->Target());
    Form->SetFoundNames({"Szachy", "Doom", "Notatnik", "Mapa"});
    Form->show();
  }

  void Click(int line) {
    const QRect rect = Form->lstFind->visualItemRect(Form->lstFind->item(line));
    QTest::mouseClick(Form->lstFind->viewport(), Qt::LeftButton, {}, rect.center());
  }

  std::unique_ptr<TFakeMainWindow> Main;
  std::unique_ptr<TfrmZnalezione> Form;
};

TEST_F(ZnalezioneTest, WindowListsTheFoundNames) {
  EXPECT_EQ(Form->windowTitle(), "Wyszukane elementy:");
  // The caption fits the title bar beside the icon and three buttons of at least 16 pixels.
  QFont bold = Form->font();
  bold.setBold(true);
  EXPECT_GE(Form->width(), QFontMetrics(bold).horizontalAdvance(Form->windowTitle()) + 4 * 16);
  ASSERT_EQ(Form->lstFind->count(), 4);
  EXPECT_EQ(Form->lstFind->item(0)->text(), "Szachy");
  EXPECT_EQ(Form->lstFind->currentRow(), -1);
  EXPECT_TRUE(Main->CurrentCategory.empty());
}

TEST_F(ZnalezioneTest, ClickOpensTheCategoryListsItsProgramsAndSelectsTheHit) {
  Click(0);
  const auto state = Main->State();
  EXPECT_EQ(state.CurrentCategory, "gry-logika");
  EXPECT_EQ(state.CurrentNode, "gry-logika");
  EXPECT_TRUE(Main->Node("GRY")->isExpanded());
  EXPECT_EQ(state.Lines, std::vector<std::string>{"Szachy"});
  EXPECT_EQ(state.ShownNames, state.Lines);
  EXPECT_EQ(state.SelectedLine, 0);
  EXPECT_EQ(state.Description, "szachy");

  // A second click on the same line leaves the same state.
  Click(0);
  EXPECT_EQ(Main->State(), state);
}

TEST_F(ZnalezioneTest, OfSeveralProgramsOfTheFoundNameTheLastIsSelected) {
  Click(1);
  const auto state = Main->State();
  EXPECT_EQ(state.CurrentNode, "gry-akcja");
  EXPECT_EQ(state.Lines, (std::vector<std::string>{"Doom", "Quake", "Doom"}));
  EXPECT_EQ(state.SelectedLine, 2);
  EXPECT_EQ(state.Description, "strzelanka 3");
}

// The tree lists a program under its category whatever the letter case of the keys; a hit goes
// there with the category's whole list and the node's own key as the current category.
TEST_F(ZnalezioneTest, KeyDifferingOnlyInLetterCaseGoesToTheTreesCategory) {
  Click(0);
  Click(2);  // "Notatnik", key "uzyt"; the tree has "UZYT"
  const auto state = Main->State();
  EXPECT_EQ(state.CurrentCategory, "UZYT");
  EXPECT_EQ(state.CurrentNode, "UZYT");
  EXPECT_EQ(state.Lines, (std::vector<std::string>{"Notatnik", "Kalkulator"}));
  EXPECT_EQ(state.SelectedLine, 0);
  EXPECT_EQ(Form->lstFind->currentRow(), 2);
}

TEST_F(ZnalezioneTest, CategoryWithChildrenIsSelectedWithAnEmptyList) {
  Click(0);
  Click(3);  // "Mapa" lies in GRY itself
  const auto state = Main->State();
  EXPECT_EQ(state.CurrentCategory, "GRY");
  EXPECT_EQ(state.CurrentNode, "GRY");
  EXPECT_TRUE(state.Lines.empty());
  EXPECT_TRUE(state.ShownNames.empty());
  EXPECT_EQ(state.SelectedLine, -1);
}

TEST_F(ZnalezioneTest, ArrowKeysGoFromHitToHitAsClicksDo) {
  Click(0);
  QTest::keyClick(Form->lstFind, Qt::Key_Down);
  EXPECT_EQ(Form->lstFind->currentRow(), 1);
  const auto byKey = Main->State();
  EXPECT_EQ(byKey.CurrentNode, "gry-akcja");
  EXPECT_EQ(byKey.SelectedLine, 2);

  Click(1);
  EXPECT_EQ(Main->State(), byKey);

  QTest::keyClick(Form->lstFind, Qt::Key_Up);
  EXPECT_EQ(Main->State().CurrentNode, "gry-logika");
  EXPECT_EQ(Main->State().Lines, std::vector<std::string>{"Szachy"});
}

// The list of a fresh window that gets the focus makes a line current without selecting it; that
// goes nowhere (nobody chose a hit), and Down then goes to the first hit.
TEST_F(ZnalezioneTest, FocusAloneGoesToNoHitAndDownGoesToTheFirst) {
  const auto before = Main->State();
  Form->lstFind->setFocus(Qt::ActiveWindowFocusReason);
  QFocusEvent focusIn(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
  QApplication::sendEvent(Form->lstFind, &focusIn);
  EXPECT_EQ(Main->State(), before);
  EXPECT_TRUE(Main->ShowProgramCalls.empty());

  QTest::keyClick(Form->lstFind, Qt::Key_Down);
  ASSERT_EQ(Form->lstFind->selectedItems().size(), 1);
  EXPECT_EQ(Form->lstFind->row(Form->lstFind->selectedItems().front()), 0);
  EXPECT_EQ(Main->State().CurrentNode, "gry-logika");
  EXPECT_EQ(Main->State().SelectedLine, 0);
  EXPECT_EQ(Main->State().Description, "szachy");
}

TEST_F(ZnalezioneTest, KeyReleaseSelectsTheCategoryAndEscapeOnlyHides) {
  Form->lstFind->setCurrentRow(0);  // goes to the hit, as every change of the line does
  Main->Tree->setCurrentItem(Main->Node("UZYT"));
  EXPECT_EQ(Main->CurrentCategory, "UZYT");

  // Any key but Escape selects the hit's category; the main window shows it its own way.
  QTest::keyClick(Form->lstFind, Qt::Key_Shift);
  EXPECT_EQ(Main->State().CurrentNode, "gry-logika");
  EXPECT_EQ(Main->CurrentCategory, "gry-logika");
  EXPECT_EQ(Main->ListLines(), std::vector<std::string>{"Szachy"});

  QTest::keyClick(Form->lstFind, Qt::Key_Escape);
  EXPECT_FALSE(Form->isVisible());
  EXPECT_EQ(Form->lstFind->count(), 4);
}

TEST_F(ZnalezioneTest, WithNoLineSelectedKeysDoNothingButEscapeStillHides) {
  const auto before = Main->State();
  Form->lstFindClick();
  QTest::keyClick(Form->lstFind, Qt::Key_A);
  EXPECT_EQ(Main->State(), before);
  QTest::keyClick(Form->lstFind, Qt::Key_Escape);
  EXPECT_FALSE(Form->isVisible());
}

}  // namespace
