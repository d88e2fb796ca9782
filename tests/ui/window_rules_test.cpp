// The rules between the program's windows: every window inside the screen's available area (its
// designed place where it fits), a message above the window it serves, and the focus back on the
// window under one that closes.
#include "browser/ui/dialog_runner.h"
#include "browser/ui/ext_dial.h"
#include "browser/ui/window_rules.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(FitInsideTest, TheDesignedPlaceWhereItFitsMovedInWhereItDoesNot) {
  const QRect area(0, 0, 800, 570);  // 800 x 600 with a panel of 30 at the bottom
  const struct {
    QRect Frame;
    QRect Fitted;
  } cases[] = {
      {{100, 50, 300, 200}, {100, 50, 300, 200}},  // fits: kept
      {{329, 226, 521, 389}, {279, 181, 521, 389}},  // the archive results window with its frame
      {{-20, -5, 300, 200}, {0, 0, 300, 200}},
      {{600, 500, 300, 200}, {500, 370, 300, 200}},
      {{10, 10, 900, 700}, {0, 0, 800, 570}},  // larger than the area: cut to it
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FitInside(c.Frame, area), c.Fitted) << c.Frame.x() << "," << c.Frame.y();
  }
  EXPECT_EQ(FitInside({50, 50, 100, 100}, QRect(1024, 0, 800, 600)), QRect(1024, 50, 100, 100));
}

class WindowRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallWindowRules();
    FMain.setObjectName(QStringLiteral("frmMain"));
    FMain.resize(640, 480);
    FMain.show();
    FMain.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&FMain));
  }

  QWidget FMain;
};

// A window placed beyond the screen's edge (designed for a larger screen) is moved in.
TEST_F(WindowRulesTest, AWindowPlacedPartlyOffTheScreenIsMovedIn) {
  const QRect area = FMain.screen()->availableGeometry();
  QWidget window(&FMain, Qt::Window);
  window.move(area.right() - 200, area.bottom() - 100);
  window.resize(400, 300);
  window.show();
  EXPECT_TRUE(area.contains(window.frameGeometry())) << window.frameGeometry().x();
  EXPECT_EQ(window.size(), QSize(400, 300));

  QWidget fits(&FMain, Qt::Window);
  fits.move(area.left() + 20, area.top() + 30);
  fits.resize(200, 100);
  fits.show();
  EXPECT_EQ(fits.pos(), QPoint(area.left() + 20, area.top() + 30));
}

// The question, a warning: above the window they serve. A message shown while a modal dialog
// runs belongs to that dialog; one shown from a child window of the main window belongs to the
// main window.
TEST_F(WindowRulesTest, AMessageBelongsToTheWindowItServes) {
  TScriptedDialogRunner runner;
  QWidget* owner = reinterpret_cast<QWidget*>(1);
  runner.Push([&](QDialog& d) {
    owner = d.parentWidget();
    return kMrOk;
  });
  QWidget results(&FMain, Qt::Window);
  results.show();
  results.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&results));
  ShowErrorReport(QStringLiteral("Błąd"));
  EXPECT_EQ(owner, &FMain);

  QDialog options(&FMain);
  QWidget* inDialog = nullptr;
  QTimer::singleShot(0, &options, [&] {
    runner.Push([&](QDialog& d) {
      inDialog = d.parentWidget();
      return kMrOk;
    });
    ShowErrorReport(QStringLiteral("Błąd"));
    options.reject();
  });
  options.exec();
  EXPECT_EQ(inDialog, &options);
}

// A window of the program that closes leaves the focus to the window under it.
TEST_F(WindowRulesTest, TheWindowUnderAClosedOneGetsTheFocus) {
  for (const Qt::WindowType type : {Qt::Window, Qt::Dialog}) {
    QWidget window(&FMain, type);
    window.resize(200, 100);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.close();
    QTRY_VERIFY(FMain.isActiveWindow());
  }
}

// A modal window (the copy window) that shows an error box and then closes: the main window has
// the focus again, not no window at all.
TEST_F(WindowRulesTest, AfterAnErrorBoxAndItsDialogTheMainWindowHasTheFocus) {
  QDialog copy(&FMain);
  copy.resize(300, 200);
  bool boxShown = false;
  QTimer::singleShot(0, &copy, [&] {
    QTimer::singleShot(50, [&] {
      auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      boxShown = box && box->objectName() == QStringLiteral("MessageForm");
      if (box) box->done(kMrOk);
    });
    ShowErrorReport(QStringLiteral("Błąd: Nie mogę skopiować pliku."));
    copy.reject();
  });
  copy.exec();
  EXPECT_TRUE(boxShown);
  QTRY_VERIFY(FMain.isActiveWindow());
  EXPECT_EQ(QApplication::activeWindow(), &FMain);
}

}  // namespace
