// The main window at the keyboard and for a screen reader: where the focus starts, and that the
// first key pressed after the start cannot end the browser.
#include "browser/app/browser_state.h"
#include "browser/app/main_form.h"
#include "browser/ui/dialog_runner.h"
#include "platform/disc_label.h"
#include "browser/ui/help_window.h"
#include "tests/app/test_disc.h"
#include "tests/keyboard_walk.h"

#include <QAccessible>
#include <QListWidget>
#include <QPlainTextEdit>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

class MainKeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qputenv("XDG_CONFIG_HOME", FConfig.path().toUtf8());
    FForm = std::make_unique<TfrmMain>();
    FDisc.WriteFile("VEXAS.HLP", "");
    ASSERT_FALSE(FForm->FormCreate(FDisc.Root()).has_value());
    FForm->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(FForm.get()));
  }
  void TearDown() override {
    FForm.reset();
    qunsetenv("XDG_CONFIG_HOME");
  }

  QTemporaryDir FConfig;
  TScopedBrowserState FState;
  TScriptedDialogRunner FRunner;
  TScopedLabelProvider FLabels{[](const std::string&) { return std::string("VEXA599"); }};
  TTestDisc FDisc;
  std::unique_ptr<TfrmMain> FForm;
};

// The work starts in the category tree; Space or Enter right after the start ends nothing.
TEST_F(MainKeyboardTest, TheFocusStartsInTheTreeAndTheFirstKeyEndsNothing) {
  EXPECT_EQ(QApplication::focusWidget(), FForm->TreeKategorie);
  for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
    QTest::keyClick(QApplication::focusWidget(), key);
    EXPECT_TRUE(FForm->isVisible());
  }
  EXPECT_TRUE(FRunner.Shown.empty());
}

// F1 opens the main window's help wherever the focus is in it; Tab reaches every control.
TEST_F(MainKeyboardTest, F1OpensTheHelpAndTabReachesEveryControl) {
  FForm->lstProgramy->setFocus();
  QTest::keyClick(FForm->lstProgramy, Qt::Key_F1);
  EXPECT_TRUE(FRunner.Shown.empty());
  ASSERT_NE(HelpWindowInstance(false), nullptr);
  EXPECT_EQ(HelpWindowInstance(false)->Context(), 100);
  HelpWindowInstance(false)->close();
  FForm->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(FForm.get()));

  // The actions are enabled once a program is chosen.
  FForm->TreeKategorie->setCurrentItem(FForm->TreeKategorie->topLevelItem(0));
  if (FForm->lstProgramy->count() > 0) FForm->lstProgramy->setCurrentRow(0);
  FForm->TreeKategorie->setFocus();
  EXPECT_EQ(UnreachedByTab(*FForm), QStringList());
  EXPECT_EQ(UnnamedControls(*FForm), QStringList());
}

// A screen reader meets a window (not a "filler") and hears the title of each pane.
TEST_F(MainKeyboardTest, TheWindowAndItsPanesHaveTheirRolesAndNames) {
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(FForm.get());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->role(), QAccessible::Window);
  const std::pair<QWidget*, const char*> panes[] = {{FForm->TreeKategorie, "Kategorie"},
                                                    {FForm->lstProgramy, "Programy"},
                                                    {FForm->memOpis, "Opis"}};
  for (const auto& [pane, name] : panes) {
    QAccessibleInterface* control = QAccessible::queryAccessibleInterface(pane);
    ASSERT_NE(control, nullptr) << name;
    EXPECT_EQ(control->text(QAccessible::Name), name);
    // The sunken panel around it is no window of its own.
    QAccessibleInterface* panel = control->parent();
    ASSERT_NE(panel, nullptr) << name;
    EXPECT_NE(panel->role(), QAccessible::Border) << name;
    EXPECT_NE(panel->role(), QAccessible::Window) << name;
  }
}

}  // namespace
