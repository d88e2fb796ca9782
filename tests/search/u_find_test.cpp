// The find dialog's own rules: initial state and tab order, the empty-pattern warning, Escape
// released per control, the rule that keeps one of "nazwie" and "opisie" checked, and help.
#include "browser/search/u_find.h"
#include "browser/ui/dialog_runner.h"
#include "browser/ui/ext_dial.h"
#include "browser/ui/help_window.h"
#include "tests/keyboard_walk.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(FindDialog, StartsWithThePartsCaptionsStatesAndTabOrder) {
  // A help path that does not exist is enough to build the dialog; the file is only opened when
  // help is asked for.
  TfrmFind dialog(QStringLiteral("/nonexistent/VEXAS.HLP"));
  EXPECT_EQ(dialog.windowTitle(), "Wyszukiwanie");
  EXPECT_EQ(dialog.lblSzukany->text(), "&Szukany tekst:");
  EXPECT_EQ(dialog.btnZnajdz->text(), "&Znajdź");
  EXPECT_EQ(dialog.btnAnuluj->text(), "&Anuluj");
  EXPECT_EQ(dialog.btnPomoc->text(), "&Pomoc");
  EXPECT_EQ(dialog.chkOpcja3->text(), "Uwzględniaj wielkość liter");
  EXPECT_EQ(dialog.grbSzukaj->title(), "Szukaj w");
  EXPECT_EQ(dialog.GroupBox1->title(), "");
  EXPECT_TRUE(dialog.txtSzukany->text().isEmpty());
  EXPECT_FALSE(dialog.chkOpcja3->isChecked());
  EXPECT_TRUE(dialog.chkOpcja1->isChecked());
  EXPECT_TRUE(dialog.chkOpcja2->isChecked());
  EXPECT_TRUE(dialog.curr->isChecked());
  EXPECT_FALSE(dialog.arch->isChecked());
  EXPECT_EQ(dialog.chkOpcja1->parentWidget(), dialog.grbSzukaj);
  EXPECT_EQ(dialog.grbSzukaj->parentWidget(), dialog.GroupBox1);
  EXPECT_EQ(dialog.curr->parentWidget(), dialog.GroupBox1);
  EXPECT_GE(dialog.width(), 327);
  EXPECT_GE(dialog.height(), 210);

  // Focus stops in order: the text field, the three buttons, the case box, the two "search in"
  // boxes, then the two disc radio buttons.
  const QWidget* expected[] = {dialog.txtSzukany, dialog.btnZnajdz, dialog.btnAnuluj,
                               dialog.btnPomoc,   dialog.chkOpcja3, dialog.chkOpcja1,
                               dialog.chkOpcja2,  dialog.curr,      dialog.arch};
  // The walk follows nextInFocusChain and skips widgets with Qt::NoFocus, such as the labels and
  // group boxes. Each focusable widget must then match the next expected one.
  QWidget* w = dialog.txtSzukany;
  for (const QWidget* next : expected) {
    while (w->focusPolicy() == Qt::NoFocus) w = w->nextInFocusChain();
    EXPECT_EQ(w, next) << w->objectName().toStdString();
    w = w->nextInFocusChain();
  }

  // The radio buttons exclude each other.
  dialog.arch->setChecked(true);
  EXPECT_FALSE(dialog.curr->isChecked());
}

TEST(FindDialog, EmptyPatternIsRefusedWithAWarningAndTheDialogStays) {
  // The queued result answers the warning box the click is expected to raise.
  TScriptedDialogRunner runner;
  runner.PushResult(kMrOk);
  TfrmFind dialog(QString{});
  dialog.show();
  QTest::mouseClick(dialog.btnZnajdz, Qt::LeftButton);
  ASSERT_EQ(runner.Shown.size(), 1u);
  EXPECT_EQ(runner.Shown[0].Text, "Brak wzorca wyszukiwania");
  EXPECT_EQ(runner.Shown[0].Caption, "Uwaga");
  EXPECT_TRUE(dialog.isVisible());
  // A result of 0 means the dialog has not been finished with either OK or Cancel.
  EXPECT_EQ(dialog.result(), 0);
}

TEST(FindDialog, EnterInTheTextFieldSearchesLikeZnajdz) {
  TScriptedDialogRunner runner;
  runner.PushResult(kMrOk);
  TfrmFind dialog(QString{});
  dialog.show();
  QTest::keyClick(dialog.txtSzukany, Qt::Key_Return);
  ASSERT_EQ(runner.Shown.size(), 1u);
  EXPECT_EQ(runner.Shown[0].Text, "Brak wzorca wyszukiwania");
  EXPECT_TRUE(dialog.isVisible());

  // Three spaces are a pattern like any other.
  QTest::keyClicks(dialog.txtSzukany, "   ");
  QTest::keyClick(dialog.txtSzukany, Qt::Key_Return);
  // The count stays at 1, so the non-empty pattern raised no second warning and closed the dialog
  // with OK.
  EXPECT_EQ(runner.Shown.size(), 1u);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), kMrOk);
}

TEST(FindDialog, ZnajdzWithTextClosesWithOkAndAnulujWithCancel) {
  // No runner is set up because a non-empty pattern is expected to show no message at all.
  TfrmFind ok(QString{});
  ok.show();
  ok.txtSzukany->setText(QStringLiteral("gra"));
  QTest::mouseClick(ok.btnZnajdz, Qt::LeftButton);
  EXPECT_EQ(ok.result(), kMrOk);

  TfrmFind cancel(QString{});
  cancel.show();
  cancel.txtSzukany->setText(QStringLiteral("gra"));
  QTest::mouseClick(cancel.btnAnuluj, Qt::LeftButton);
  EXPECT_EQ(cancel.result(), kMrCancel);
  EXPECT_FALSE(cancel.isVisible());
}

struct TEscapeCase {
  const char* Control;
  bool Closes;
};

class FindDialogEscape : public ::testing::TestWithParam<TEscapeCase> {};

TEST_P(FindDialogEscape, ReleasedOnAnyControlClosesAsCancel) {
  TfrmFind dialog(QString{});
  dialog.txtSzukany->setText(QStringLiteral("gra"));
  dialog.show();
  // Controls are looked up by object name, so each case's Control string must match the widget's
  // objectName.
  auto* control = dialog.findChild<QWidget*>(QString::fromLatin1(GetParam().Control));
  ASSERT_NE(control, nullptr);
  control->setFocus();
  QTest::keyPress(control, Qt::Key_Escape);
  EXPECT_TRUE(dialog.isVisible()) << "the press alone never closes";
  // Every listed control closes the dialog as Cancel on the release, including the buttons and the
  // radio buttons.
  QTest::keyRelease(control, Qt::Key_Escape);
  EXPECT_EQ(!dialog.isVisible(), GetParam().Closes);
  EXPECT_EQ(dialog.result(), GetParam().Closes ? kMrCancel : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, FindDialogEscape,
    ::testing::Values(TEscapeCase{"txtSzukany", true}, TEscapeCase{"chkOpcja1", true},
                      TEscapeCase{"chkOpcja2", true}, TEscapeCase{"chkOpcja3", true},
                      TEscapeCase{"btnZnajdz", true}, TEscapeCase{"btnAnuluj", true},
                      TEscapeCase{"btnPomoc", true}, TEscapeCase{"curr", true},
                      TEscapeCase{"arch", true}),
    [](const auto& info) { return std::string(info.param.Control); });

TEST(FindDialog, OneOfNazwieAndOpisieStaysChecked) {
  TfrmFind dialog(QString{});
  dialog.show();
  // Unchecking one leaves the other; unchecking the last one checks it again.
  QTest::mouseClick(dialog.chkOpcja1, Qt::LeftButton);
  EXPECT_FALSE(dialog.chkOpcja1->isChecked());
  // chkOpcja2 is now the only checked box, so clicking it leaves it checked.
  QTest::mouseClick(dialog.chkOpcja2, Qt::LeftButton);
  EXPECT_TRUE(dialog.chkOpcja2->isChecked());
  EXPECT_FALSE(dialog.chkOpcja1->isChecked());

  QTest::mouseClick(dialog.chkOpcja1, Qt::LeftButton);
  // With both boxes checked again, unchecking chkOpcja2 is allowed because chkOpcja1 stays
  // checked.
  QTest::mouseClick(dialog.chkOpcja2, Qt::LeftButton);
  EXPECT_FALSE(dialog.chkOpcja2->isChecked());
  // chkOpcja1 is now the last checked box, so the click leaves it checked.
  QTest::mouseClick(dialog.chkOpcja1, Qt::LeftButton);
  EXPECT_TRUE(dialog.chkOpcja1->isChecked());

  // The keyboard (Space) goes through the same rule.
  dialog.chkOpcja1->setFocus();
  QTest::keyClick(dialog.chkOpcja1, Qt::Key_Space);
  EXPECT_TRUE(dialog.chkOpcja1->isChecked());
}

TEST(FindDialog, PomocOpensTheHelpFileAtContext101OrSaysItIsMissing) {
  {
    TScriptedDialogRunner runner;
    runner.PushResult(kMrOk);
    TfrmFind dialog(QStringLiteral("/nonexistent/VEXAS.HLP"));
    dialog.show();
    QTest::mouseClick(dialog.btnPomoc, Qt::LeftButton);
    ASSERT_EQ(runner.Shown.size(), 1u);
    // The message names the full path it failed to open, and the dialog stays open behind it.
    EXPECT_EQ(runner.Shown[0].Text, "Nie można otworzyć pliku pomocy /nonexistent/VEXAS.HLP");
    EXPECT_TRUE(dialog.isVisible());
  }
  QTemporaryDir dir;
  const QString helpFile = dir.filePath(QStringLiteral("VEXAS.HLP"));
  // The file holds only one line of text, so the help system may refuse it; both outcomes below
  // are accepted.
  std::ofstream(helpFile.toStdString()) << "help\n";
  TScriptedDialogRunner runner;
  TfrmFind dialog(helpFile);
  dialog.show();
  QTest::mouseClick(dialog.btnPomoc, Qt::LeftButton);
  EXPECT_EQ(kFindHelpContext, 101);
  // With no message shown, a help window must be open at the find context. It is closed so it does
  // not outlive the test.
  if (runner.Shown.empty()) {
    ASSERT_NE(HelpWindowInstance(false), nullptr);
    EXPECT_EQ(HelpWindowInstance(false)->Context(), kFindHelpContext);
    HelpWindowInstance(false)->close();
  } else {
    // The help system names the context it has no topic for.
    EXPECT_TRUE(runner.Shown[0].Text.contains(QStringLiteral(" 101 "))) << runner.Shown[0].Text.toStdString();
  }
}

// Tab stops once at the disc group, on its checked button, and reaches every control; the arrow
// keys choose within the group.
TEST(FindDialog, TabLandsOnTheCheckedDiscAndReachesEveryControl) {
  TfrmFind dialog(QString{});
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  // With arch checked, Tab from the last check box must land on arch rather than on curr.
  dialog.arch->setChecked(true);
  dialog.chkOpcja2->setFocus();
  QTest::keyClick(dialog.chkOpcja2, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), dialog.arch);
  QTest::keyClick(dialog.arch, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), dialog.txtSzukany) << "the group is left in one Tab";
  QTest::keyClick(dialog.txtSzukany, Qt::Key_Backtab);
  EXPECT_EQ(QApplication::focusWidget(), dialog.arch);
  // Up moves within the group to curr and checks it, since the radio buttons exclude each other.
  QTest::keyClick(dialog.arch, Qt::Key_Up);
  EXPECT_EQ(QApplication::focusWidget(), dialog.curr);
  EXPECT_TRUE(dialog.curr->isChecked());

  dialog.txtSzukany->setFocus();
  // Starting from the text field, both keyboard-walk helpers are expected to report no controls.
  EXPECT_EQ(UnreachedByTab(dialog), QStringList());
  EXPECT_EQ(UnnamedControls(dialog), QStringList());
}

// F1 opens the find topic whatever control has the focus.
TEST(FindDialog, F1OpensItsHelp) {
  QTemporaryDir dir;
  const QString helpFile = dir.filePath(QStringLiteral("VEXAS.HLP"));
  std::ofstream(helpFile.toStdString()) << "help\n";
  TScriptedDialogRunner runner;
  TfrmFind dialog(helpFile);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  dialog.curr->setFocus();
  // F1 is sent to a radio button to show the help does not depend on the text field or a button
  // having focus.
  QTest::keyClick(dialog.curr, Qt::Key_F1);
  // No message is expected here, so the one-line file must have opened as a help window.
  EXPECT_TRUE(runner.Shown.empty());
  ASSERT_NE(HelpWindowInstance(false), nullptr);
  EXPECT_EQ(HelpWindowInstance(false)->Context(), kFindHelpContext);
  HelpWindowInstance(false)->close();
  // Opening help leaves the find dialog open.
  EXPECT_TRUE(dialog.isVisible());
}

}  // namespace
