// The real browser as processes: while one copy runs on a disc, a second copy ends at once with
// exit code 0 and the first keeps running. And the browser's run in this process: closing the main
// window ends it, whatever other windows are open, and the lock goes with it.
#include "browser/app/browser_start.h"
#include "browser/app/browser_state.h"
#include "browser/app/main_form.h"
#include "browser/ui/dialog_runner.h"
#include "browser/ui/help_window.h"
#include "platform/single_instance.h"
#include "tests/app/test_disc.h"

#include <QApplication>
#include <QTimer>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

const QString kBrowser = QStringLiteral(VEXA_BINARY_DIR "/browser/app/vexa_cds");

QProcessEnvironment BrowserEnvironment(const QTemporaryDir& home) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  // The lock and the settings of this test, away from any other run.
  env.insert("XDG_RUNTIME_DIR", home.path());
  env.insert("XDG_CONFIG_HOME", home.path());
  env.insert("XDG_DATA_HOME", home.path());
  return env;
}

}  // namespace

TEST(SingleCopy, ASecondCopyEndsAtOnceWithCodeZero) {
  TTestDisc disc;
  QTemporaryDir home;
  QProcess first;
  first.setProcessEnvironment(BrowserEnvironment(home));
  first.start(kBrowser, {QString::fromStdString(disc.Root())});
  ASSERT_TRUE(first.waitForStarted(10000));
  // The first copy takes the lock before anything else; give it a moment to get there.
  const QString lock = home.path() + "/VEXA-CDS.EXE.lock";
  for (int i = 0; i < 100 && !QFile::exists(lock); ++i) QThread::msleep(50);
  ASSERT_TRUE(QFile::exists(lock));
  QThread::msleep(100);  // the lock follows the file's creation at once

  QProcess second;
  second.setProcessEnvironment(BrowserEnvironment(home));
  second.start(kBrowser, {QString::fromStdString(disc.Root())});
  ASSERT_TRUE(second.waitForFinished(10000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(first.state(), QProcess::Running);

  first.terminate();
  if (!first.waitForFinished(5000)) {
    first.kill();
    first.waitForFinished(5000);
  }
}

TEST(SingleCopy, ClosingTheMainWindowEndsTheRunWithTheHelpOpen) {
  TTestDisc disc;
  disc.WriteFile("VEXAS.HLP", "");
  QTemporaryDir home;
  qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
  qputenv("XDG_DATA_HOME", home.path().toUtf8());
  TScopedBrowserState state;
  TScriptedDialogRunner runner;  // nothing is asked on the way out

  bool helpShown = false;
  QTimer::singleShot(0, [&] {
    TfrmMain* frmMain = Browser().frmMain;
    frmMain->btnHelpClick();
    helpShown = HelpWindowInstance(false) != nullptr && HelpWindowInstance(false)->isVisible();
    frmMain->btnExitClick();
  });
  // Should the run go on after that, this ends it with a code the test reports.
  QTimer stillRunning;
  stillRunning.setSingleShot(true);
  QObject::connect(&stillRunning, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  stillRunning.start(10000);

  const int code = RunBrowser(*static_cast<QApplication*>(QCoreApplication::instance()), disc.Root());
  EXPECT_TRUE(helpShown);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(runner.Shown.size(), 0u);
  EXPECT_EQ(HelpWindowInstance(false), nullptr);
  // The tear-down saved the settings, and the lock is free for the next copy.
  EXPECT_TRUE(QFile::exists(home.path() + "/vexa/PELTA.INI"));
  TSingleInstance next;
  EXPECT_EQ(next.Acquire(), TInstanceState::First);
  qunsetenv("XDG_RUNTIME_DIR");
  qunsetenv("XDG_CONFIG_HOME");
  qunsetenv("XDG_DATA_HOME");
}
