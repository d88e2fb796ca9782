// The main window at the keyboard and for a screen reader: where the focus starts, and that the
// first key pressed after the start cannot end the browser.
#include "browser/app/browser_state.h"
#include "browser/app/main_form.h"
#include "browser/ui/dialog_runner.h"
#include "platform/disc_label.h"
#include "tests/app/test_disc.h"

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

}  // namespace
