// The real browser as processes: while one copy runs on a disc, a second copy ends at once with
// exit code 0 and the first keeps running.
#include "tests/shell/test_disc.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

const QString kBrowser = QStringLiteral(VEXA_BINARY_DIR "/browser/shell/vexa_cds");

QProcessEnvironment BrowserEnvironment(const QTemporaryDir& home) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  // The lock and the settings of this test, away from any other run.
  env.insert("XDG_RUNTIME_DIR", home.path());
  env.insert("XDG_CONFIG_HOME", home.path());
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
