/*
 * Drives ExtMessageDlg and ShowErrorReport without a user. Each call's dialog goes to a
 * TScriptedDialogRunner, whose queued answer either copies the dialog's texts, buttons and
 * geometry into a TSeen through Inspect, or, through RunWith, shows the dialog, lets keys or
 * clicks act and returns the result the dialog set itself. The checks run on what was seen after
 * the call returns. The runner must be filled before the call, with one answer per dialog in the
 * order the dialogs open.
 */
#include "browser/ui/app_help.h"
#include "browser/ui/dialog_runner.h"
#include "browser/ui/ext_dial.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

// What a test saw of one dialog while it was open.
struct TSeen {
  QString Caption;
  QSize Client;
  bool HasImage = false;
  QRect Message;
  QString MessageText;
  QStringList ButtonNames;
  QStringList ButtonCaptions;
  QList<QRect> Buttons;
  QString DefaultButton;
  QString FocusButton;
};

// Buttons are listed in findChildren order, which the tests expect to match the order they were
// asked for, e.g. Yes then No.
TSeen Inspect(QDialog& d) {
  TSeen seen;
  seen.Caption = d.windowTitle();
  seen.Client = d.size();
  seen.HasImage = d.findChild<QLabel*>("Image") != nullptr;
  if (auto* message = d.findChild<QLabel*>("Message")) {
    seen.Message = message->geometry();
    seen.MessageText = message->text();
  }
  for (auto* button : d.findChildren<QPushButton*>()) {
    seen.ButtonNames << button->objectName();
    seen.ButtonCaptions << button->text();
    seen.Buttons << button->geometry();
    if (button->isDefault()) seen.DefaultButton = button->objectName();
    if (d.focusWidget() == button) seen.FocusButton = button->objectName();
  }
  return seen;
}

// Runs one dialog: Work acts on it while it is shown, the return value is what the dialog itself
// set as its result.
int RunWith(TScriptedDialogRunner& runner, const std::function<void(QDialog&)>& work,
            const std::function<int()>& call) {
  // The answer has to be queued before call opens the dialog. Its result comes from the dialog
  // itself, set by the keys or clicks of work, not from a scripted number.
  runner.Push([work](QDialog& d) {
    d.show();
    work(d);
    const int result = d.result();
    d.hide();
    return result;
  });
  return call();
}

int YesNo() {
  // Yes is passed as the default button and No as the cancel button, which is why Enter answers 6
  // and Esc answers 7 below.
  return ExtMessageDlg("Czy na pewno chcesz zakończyć aplikacje ?", "", kDlgInformation,
                       MsgButtons({kMbYes, kMbNo}), kMbYes, kMbNo, 0);
}

}  // namespace

TEST(ExtMessageDlg, QuestionLayoutCaptionAndFlags) {
  TScriptedDialogRunner runner;
  TSeen seen;
  runner.Push([&](QDialog& d) {
    seen = Inspect(d);
    return 6;
  });
  EXPECT_EQ(YesNo(), 6);
  ASSERT_EQ(runner.Shown.size(), 1u);
  // An empty caption with kDlgInformation gives the type's own caption.
  EXPECT_EQ(runner.Shown[0].Caption, "Informacja");
  EXPECT_EQ(runner.Shown[0].Text, "Czy na pewno chcesz zakończyć aplikacje ?");
  EXPECT_EQ(runner.Shown[0].ObjectName, "MessageForm");

  EXPECT_TRUE(seen.HasImage);
  EXPECT_EQ(seen.ButtonNames, QStringList({"Yes", "No"}));
  EXPECT_EQ(seen.ButtonCaptions, QStringList({"&Tak", "&Nie"}));
  EXPECT_EQ(seen.DefaultButton, "Yes");
  EXPECT_EQ(seen.FocusButton, "Yes");
  // Equal buttons, centred, on one row under the text, inside the dialog.
  ASSERT_EQ(seen.Buttons.size(), 2);
  EXPECT_EQ(seen.Buttons[0].size(), seen.Buttons[1].size());
  EXPECT_EQ(seen.Buttons[0].top(), seen.Buttons[1].top());
  EXPECT_GT(seen.Buttons[0].top(), seen.Message.bottom());
  // The gap on each side of the button row; right() is inclusive in QRect, hence the width minus
  // 1. The row counts as centred if the two gaps differ by at most one pixel.
  const int leftGap = seen.Buttons[0].left();
  const int rightGap = seen.Client.width() - 1 - seen.Buttons[1].right();
  EXPECT_LE(std::abs(leftGap - rightGap), 1);
  EXPECT_LT(seen.Buttons[1].bottom(), seen.Client.height());
  // The message's rectangle holds the whole text, right of the 32-pixel icon.
  const QFontMetrics fm(QApplication::font());
  EXPECT_GE(seen.Message.width(), fm.horizontalAdvance(seen.MessageText));
  EXPECT_GT(seen.Message.left(), 32);
}

TEST(ExtMessageDlg, ShortMessageGivesRowWideDialogWithButtonsAtTheMargin) {
  TScriptedDialogRunner runner;
  TSeen seen;
  runner.Push([&](QDialog& d) {
    seen = Inspect(d);
    return 1;
  });
  ExtMessageDlg("x", "", kDlgCustom, MsgButtons({kMbYes, kMbNo, kMbOK, kMbCancel}), kMbOK,
                kMbCancel, 0);
  ASSERT_EQ(seen.Buttons.size(), 4);
  // Without an icon the block is the one-character text: the row decides the width, and the
  // first button starts at the horizontal margin, which is also the message's left.
  EXPECT_EQ(seen.Buttons[0].left(), seen.Message.left());
  // The right margin equals the left one, so the row spans the dialog between two equal margins.
  EXPECT_EQ(seen.Client.width() - seen.Buttons[3].right() - 1, seen.Buttons[0].left());
  EXPECT_FALSE(seen.HasImage);
}

TEST(ExtMessageDlg, LongMessageWrapsAtHalfTheScreenAndLineBreaksShow) {
  const int halfScreen = QGuiApplication::primaryScreen()->geometry().width() / 2;
  const QFontMetrics fm(QApplication::font());
  QString longText;
  // Forty numbered words form one long paragraph, which must wrap.
  for (int i = 0; i < 40; ++i) longText += QStringLiteral("słowo%1 ").arg(i);

  TScriptedDialogRunner runner;
  TSeen wrapped;
  TSeen broken;
  runner.Push([&](QDialog& d) {
    wrapped = Inspect(d);
    return 1;
  });
  runner.Push([&](QDialog& d) {
    broken = Inspect(d);
    return 1;
  });
  ShowErrorReport(longText);
  // The dialog shows each CR as a line break, while the runner records the text exactly as passed,
  // CRs included. The caption is the error one.
  ShowErrorReport("D:/GRY/SETUP.EXE\r\rNie znaleziono pliku");

  EXPECT_LE(wrapped.Message.width(), halfScreen);
  // A message more than two lines high shows the text wrapped instead of running on one line.
  EXPECT_GT(wrapped.Message.height(), 2 * fm.height());
  EXPECT_GT(wrapped.Client.height(), wrapped.Message.height());
  // Two CRs: the path, an empty line, the reason.
  EXPECT_EQ(broken.Message.height(), 3 * fm.height());
  EXPECT_EQ(broken.MessageText, "D:/GRY/SETUP.EXE\n\nNie znaleziono pliku");
  EXPECT_EQ(runner.Shown[1].Text, "D:/GRY/SETUP.EXE\r\rNie znaleziono pliku");
  EXPECT_EQ(runner.Shown[1].Caption, "Błąd");
}

TEST(ExtMessageDlg, EscEnterAndCloseBoxAnswers) {
  TScriptedDialogRunner runner;
  // Esc answers with the cancel button's 7, Enter with the default button's 6, and the close box
  // with 2, whatever the buttons are.
  EXPECT_EQ(RunWith(runner, [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, YesNo), 7);
  EXPECT_EQ(RunWith(runner, [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Return); }, YesNo), 6);
  EXPECT_EQ(RunWith(runner, [](QDialog& d) { d.close(); }, YesNo), 2);
  // A button click gives that button's result.
  EXPECT_EQ(RunWith(runner, [](QDialog& d) { d.findChild<QPushButton*>("No")->click(); }, YesNo), 7);
}

// With no buttons, Esc does nothing and the dialog stays open; only the close box ends it, with 2.
TEST(ExtMessageDlg, EmptyButtonSetAnswersOnlyTheCloseBox) {
  TScriptedDialogRunner runner;
  bool visibleAfterEsc = false;
  const int result = RunWith(
      runner,
      [&](QDialog& d) {
        QTest::keyClick(&d, Qt::Key_Escape);
        visibleAfterEsc = d.isVisible();
        d.close();
      },
      [] { return ExtMessageDlg("Bez przycisków", "", kDlgWarning, 0, kMbOK, kMbCancel, 0); });
  EXPECT_TRUE(visibleAfterEsc);
  EXPECT_EQ(result, 2);
}

TEST(ExtMessageDlg, CaptionsByTypeAndTheCustomCaption) {
  struct TCase {
    int Type;
    const char* Expected;
  };
  const TCase cases[] = {{kDlgWarning, "Uwaga"},
                         {kDlgError, "Błąd"},
                         {kDlgInformation, "Informacja"},
                         {kDlgConfirmation, "Potwierdź"},
                         {kDlgCustom, "Mój tytuł"}};
  TScriptedDialogRunner runner;
  for (const TCase& c : cases) {
    // The custom caption argument is passed every time but shown only for kDlgCustom; every other
    // type shows its own caption.
    runner.PushResult(1);
    ExtMessageDlg("tekst", "Mój tytuł", c.Type, MsgButtons({kMbOK}), kMbOK, kMbOK, 0);
  }
  ASSERT_EQ(runner.Shown.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(runner.Shown[i].Caption, QString::fromUtf8(cases[i].Expected)) << i;
  }
}

TEST(ExtMessageDlg, AllButtonsTheirCaptionsResultsAndFittingWidth) {
  TScriptedDialogRunner runner;
  QList<QPushButton*> buttons;
  QStringList names;
  QList<int> results;
  QList<bool> fits;
  runner.Push([&](QDialog& d) {
    for (auto* b : d.findChildren<QPushButton*>()) {
      names << b->objectName() + "=" + b->text();
      results << b->property("modalResult").toInt();
      fits << (b->sizeHint().width() <= b->width());
    }
    return 2;
  });
  // Indices 0 to 10 ask for every button. The answer collects each button's name, caption,
  // modalResult property and whether its text fits, then closes with 2.
  const TMsgButtons all = MsgButtons({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  ExtMessageDlg("wszystkie", "", kDlgConfirmation, all, kMbYes, kMbNo, 0);
  EXPECT_EQ(names, QStringList({"Yes=&Tak", "No=&Nie", "OK=OK", "Cancel=Anuluj",
                                "Abort=&Przerwij", "Retry=P&onów próbę", "Ignore=&Ignoruj",
                                "All=&Wszystko", "NoToAll=Nie dla &wszystkich",
                                "YesToAll=Tak dla ws&zystkich", "Help=Pomoc"}));
  // Help's modalResult is 0: it does not close the dialog, as the next test shows.
  EXPECT_EQ(results, QList<int>({6, 7, 1, 2, 3, 4, 5, 8, 9, 10, 0}));
  for (int i = 0; i < fits.size(); ++i) EXPECT_TRUE(fits[i]) << names[i].toStdString();
}

TEST(ExtMessageDlg, HelpButtonOpensHelpAndKeepsTheDialog) {
  // A help file that cannot exist makes the help system show its own message, and the second
  // queued answer takes that message.
  SetApplicationHelpFile("/nonexistent-disc/VEXAS.HLP");
  TScriptedDialogRunner runner;
  bool stillOpen = false;
  runner.Push([&](QDialog& d) {
    d.show();
    // Help is clicked while the dialog is shown. Its message is answered, and the dialog must
    // still be visible before OK ends it with 1.
    d.findChild<QPushButton*>("Help")->click();
    stillOpen = d.isVisible();
    d.findChild<QPushButton*>("OK")->click();
    return d.result();
  });
  runner.PushResult(1);  // the help system's own message
  const int result = ExtMessageDlg("z pomocą", "", kDlgInformation,
                                   MsgButtons({kMbOK, kMbHelp}), kMbOK, kMbOK, 100);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(result, 1);
  ASSERT_EQ(runner.Shown.size(), 2u);
  // The help message ends first, so it is recorded first.
  EXPECT_EQ(runner.Shown[0].Text, "Nie można otworzyć pliku pomocy /nonexistent-disc/VEXAS.HLP");
  // Clears the help file again so later tests do not inherit it.
  SetApplicationHelpFile("");
}
