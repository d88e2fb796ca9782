// Programs that mounted a disc image themselves and are ended from outside while they run: the
// image is unmounted all the same. vexa-disc whose reader went away (`dump IMAGE | head -1`) or
// that got Ctrl+C, kill or a closed terminal; slajdy whose X server went away under the show.
// The FUSE way, as on a machine without the kernel's ISO filesystem.
#include "tests/platform/disc_image_fixture.h"
#include "tests/platform/run_command.h"
#include "tests/platform/temp_tree.h"

#include <QImage>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

namespace {

// A copy of the demo disc whose archive index lists enough programs for a dump far larger than a
// pipe holds: the dump still writes when the reader has gone.
std::string DiscWithALargeDump(const TTempTree& tree) {
  const std::string disc = tree.Path("disc/");
  std::filesystem::copy(DemoDiscDir(), disc, std::filesystem::copy_options::recursive);
  // Each field "VEXA" scrambled with the archive key 144; TABs and line ends stay as they are.
  std::string field;
  for (const char c : std::string("VEXA")) field += static_cast<char>(c ^ 144);
  const std::string line = field + "\t" + field + "\t" + field + "\t" + field + "\t\r\n";
  std::string index;
  for (int i = 0; i < 50000; ++i) index += line;
  std::filesystem::remove(disc + "snd.dll");
  tree.File("disc/snd.dll", index);
  return disc;
}

QProcessEnvironment FuseOnly() {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/vexa-test-bus");
  return env;
}

bool WaitForMount(const std::string& image) {
  for (int i = 0; i < 100 && !ImageMounted(image); ++i) QThread::msleep(100);
  return ImageMounted(image);
}

class ImageEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = FuseUnavailableReason(); !why.empty()) GTEST_SKIP() << why;
  }
  TTempTree FTree;
};

TEST_F(ImageEnd, VexaDiscWhoseReaderWentAwayUnmountsTheImage) {
  const std::string image = FTree.Path("duza.iso");
  ASSERT_EQ(MakeIsoImage(DiscWithALargeDump(FTree), image, "DUZA"), "");
  setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/vexa-test-bus", 1);
  const TCommandResult run =
      RunCommand({"sh", "-c", std::string("\"$0\" dump \"$1\" | head -1"), VEXA_DISC, image});
  unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  EXPECT_EQ(run.Output.rfind("layout 1 categories ", 0), 0u) << run.Output;
  EXPECT_EQ(run.Output.find('\n'), run.Output.size() - 1) << run.Output;  // head's one line
  EXPECT_FALSE(ImageMounted(image));
}

TEST_F(ImageEnd, VexaDiscEndedBySignalUnmountsTheImageAndTellsTheSignal) {
  const std::string image = FTree.Path("duza.iso");
  ASSERT_EQ(MakeIsoImage(DiscWithALargeDump(FTree), image, "DUZA"), "");
  for (const int signo : {SIGINT, SIGTERM, SIGHUP}) {
    // Nobody reads its output: the dump waits at a full pipe, its image mounted.
    QProcess dump;
    dump.setProcessEnvironment(FuseOnly());
    dump.start(QStringLiteral(VEXA_DISC), {QStringLiteral("dump"), QString::fromStdString(image)});
    ASSERT_TRUE(dump.waitForStarted());
    ASSERT_TRUE(WaitForMount(image)) << signo;
    QThread::msleep(300);
    kill(static_cast<pid_t>(dump.processId()), signo);
    ASSERT_TRUE(dump.waitForFinished(10000)) << signo;
    EXPECT_EQ(dump.exitStatus(), QProcess::NormalExit) << signo;
    EXPECT_EQ(dump.exitCode(), 128 + signo);
    EXPECT_FALSE(ImageMounted(image)) << signo;
  }
}

// A checked run under a real X server (Xvfb), which is then killed under the show.
TEST_F(ImageEnd, SlajdyWhoseXServerWentAwayUnmountsTheImage) {
  QProcess xserver;
  xserver.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                         QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                         QStringLiteral("-screen"), QStringLiteral("0"),
                                         QStringLiteral("800x600x24")});
  if (!xserver.waitForStarted()) GTEST_SKIP() << "Xvfb is not installed";
  ASSERT_TRUE(xserver.waitForReadyRead(10000)) << "Xvfb gave no display";
  const QString display = QStringLiteral(":") + QString::fromLatin1(xserver.readLine()).trimmed();

  FTree.File("show/slajdy.ini", "[Global]\r\nImgCount=1\r\nImgDelay=600\r\n[Imgs]\r\n1=a.png\r\n");
  QImage picture(64, 48, QImage::Format_RGB32);
  picture.fill(Qt::darkGreen);
  ASSERT_TRUE(picture.save(QString::fromStdString(FTree.Path("show/a.png"))));
  const std::string image = FTree.Path("pokaz.iso");
  ASSERT_EQ(MakeIsoImage(FTree.Path("show"), image, "POKAZ"), "");

  QProcessEnvironment env = FuseOnly();
  env.insert("DISPLAY", display);
  env.insert("QT_QPA_PLATFORM", "xcb");
  QProcess show;
  show.setProcessEnvironment(env);
  show.start(QStringLiteral(SLAJDY), {QString::fromStdString(image)});
  ASSERT_TRUE(show.waitForStarted());
  ASSERT_TRUE(WaitForMount(image));
  QThread::msleep(1000);  // the show is on the screen
  ASSERT_EQ(show.state(), QProcess::Running) << show.readAll().toStdString();

  xserver.kill();
  xserver.waitForFinished(10000);
  ASSERT_TRUE(show.waitForFinished(10000));
  EXPECT_FALSE(ImageMounted(image)) << show.readAll().toStdString();
}

}  // namespace
