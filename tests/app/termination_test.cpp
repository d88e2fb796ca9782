// The browser ended from outside (logout, kill, Ctrl+C) while it runs on a disc image it mounted
// itself: the image is unmounted as at a normal end, and the exit code tells the signal.
#include "tests/platform/disc_image_fixture.h"
#include "tests/platform/temp_tree.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace {

const QString kBrowser = QStringLiteral(VEXA_BINARY_DIR "/browser/app/vexa_cds");

TEST(TerminationSignals, EndTheBrowserAsWyjscieDoesAndUnmountItsImage) {
  if (const std::string why = FuseUnavailableReason(); !why.empty()) GTEST_SKIP() << why;
  TTempTree images;
  const std::string image = images.Path("vexa-2001.iso");
  ASSERT_EQ(MakeIsoImage(DemoDiscDir(), image, "VEXA_2001"), "");

  for (const int signo : {SIGTERM, SIGHUP, SIGINT}) {
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_RUNTIME_DIR", home.path());
    env.insert("XDG_CONFIG_HOME", home.path());
    env.insert("XDG_DATA_HOME", home.path());
    env.insert("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/vexa-test-bus");
    QProcess browser;
    browser.setProcessEnvironment(env);
    browser.start(kBrowser, {QString::fromStdString(image)});
    ASSERT_TRUE(browser.waitForStarted());
    for (int i = 0; i < 100 && !ImageMounted(image); ++i) QThread::msleep(100);
    ASSERT_TRUE(ImageMounted(image)) << signo;
    QThread::msleep(300);  // the window is up and the event loop runs

    kill(static_cast<pid_t>(browser.processId()), signo);
    ASSERT_TRUE(browser.waitForFinished(10000)) << signo;
    EXPECT_EQ(browser.exitStatus(), QProcess::NormalExit) << signo;
    EXPECT_EQ(browser.exitCode(), 128 + signo);
    EXPECT_FALSE(ImageMounted(image)) << signo;
  }
}

}  // namespace
