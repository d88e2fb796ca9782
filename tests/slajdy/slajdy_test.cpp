// The slide show's window over INI files and pictures made in a temporary directory. The timer is
// driven directly (TimerTimer) or given a few milliseconds; no test waits for a real delay.
#include "browser/ui/dialog_runner.h"
#include "browser/ui/image_control.h"
#include "slajdy/main.h"
#include "slajdy/show_list.h"
#include "slajdy/windows_color.h"
#include "tests/open_counter.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

// Each test gets its own empty temporary directory FDir, into which the helpers write pictures,
// plain files and slajdy.ini before a form is built over it; FRunner stands in for the dialogs, so
// error reports are recorded instead of waiting for a user.
class Slajdy : public ::testing::Test {
 protected:
  // Joins a name to FDir; a name with a subfolder works only once the test has made that folder
  // with mkpath.
  QString Path(const QString& name) const { return FDir.filePath(name); }

  // A one-colour picture, so a test can tell which one is shown.
  void Picture(const QString& name, QColor color, QSize size = QSize(40, 30)) {
    // The whole picture has one colour, so Shown can read its colour from the pixel at (0, 0).
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    ASSERT_TRUE(image.save(Path(name), "PNG")) << name.toStdString();
  }
  // Writes the bytes as given; empty content makes an empty file, which the tests use as a
  // placeholder picture or a disc marker.
  void File(const QString& name, const QByteArray& content) {
    QFile file(Path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
    file.write(content);
  }
  // Always slajdy.ini, the name Start hands the form, so every test's INI is the one the form
  // reads.
  void Ini(const QByteArray& text) { File("slajdy.ini", text); }
  // Each call builds a new form that reads the INI as it is now, so a test can change files
  // between calls and start again.
  std::unique_ptr<TfSplash> Start() {
    return std::make_unique<TfSplash>(FDir.path(), QStringLiteral("slajdy.ini"));
  }
  // Looks the timer up by its object name, so a renamed timer makes this return nullptr.
  static QTimer* TimerOf(TfSplash& form) { return form.findChild<QTimer*>("Timer"); }
  // An empty picture gives an invalid QColor, which compares unequal to every colour a test
  // expects.
  static QColor Shown(TfSplash& form) {
    const QImage& image = form.findChild<TImage*>("Img")->Picture().Image;
    return image.isNull() ? QColor() : QColor(image.pixel(0, 0));
  }
  static void ClickPicture(TfSplash& form) {
    QTest::mouseClick(form.findChild<TImage*>("Img"), Qt::LeftButton);
  }
  // Turns the form's absolute picture paths into paths relative to FDir, with "/" between folders,
  // so expectations do not depend on where the temporary directory lies.
  QStringList Names(const TfSplash& form) const {
    QStringList names;
    for (const QString& path : form.Images()) names << QDir(FDir.path()).relativeFilePath(path);
    return names;
  }

  QTemporaryDir FDir;
  TScriptedDialogRunner FRunner;  // records every error report
};

// A bad or missing value falls back to its default: black window, blue link, no delay; a delay of
// 0 leaves the timer stopped.
TEST_F(Slajdy, IniRulesDefaultsHexadecimalAndLetterCase) {
  struct TCase {
    const char* Global;
    QColor Background;
    QColor Link;
    int Interval;
  };
  // Colours are Windows BGR numbers: LnkColor=255 is 0x0000FF, so red; 8421504 is 0x808080, grey
  // 128. "0x2" reads as 2 seconds, so 2000 ms; "zzz", "0x" and -4 fall back to the defaults; the
  // last row also checks that spaces and letter case in keys and hex prefixes do not matter.
  const TCase cases[] = {
      {"", Qt::black, Qt::blue, 0},
      {"BkgColor=0x00FF00\nLnkColor=255\nImgDelay=3\n", QColor(0, 255, 0), QColor(255, 0, 0), 3000},
      {"BkgColor=zzz\nLnkColor=0x\nImgDelay=0x2\n", Qt::black, Qt::blue, 2000},
      {"  bkgcolor =  0X0000FF \nlnkCOLOR=8421504\nimgdelay=-4\n", QColor(255, 0, 0),
       QColor(128, 128, 128), 0},
  };
  Picture("a.png", Qt::white);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Global);
    // "[global]" and "IMGCOUNT" in other letter cases check that section and key names ignore
    // case; the one picture keeps the form from ending.
    Ini(QByteArray("[global]\n") + c.Global + "IMGCOUNT=1\n[IMGS]\n1=a.png\n");
    auto form = Start();
    ASSERT_FALSE(form->Terminated());
    EXPECT_EQ(form->palette().color(QPalette::Window), c.Background);
    EXPECT_EQ(form->findChild<QLabel*>("lblSkip")->palette().color(QPalette::WindowText), c.Link);
    EXPECT_EQ(TimerOf(*form)->interval(), c.Interval);
    EXPECT_EQ(TimerOf(*form)->isActive(), c.Interval > 0);
  }
}

// With ImgCount=3 and no key 2, entry 2 reads as brak.ddd; while no such file exists it is dropped
// and two names remain.
TEST_F(Slajdy, MissingKeysReadAsBrakDdd) {
  Picture("a.png", Qt::red);
  Picture("b.png", Qt::green);
  Ini("[Global]\nImgCount=3\n[Imgs]\n1=a.png\n3=b.png\n");
  EXPECT_EQ(Names(*Start()), QStringList({"a.png", "b.png"}));

  File("brak.ddd", "a file of that name");
  auto form = Start();
  // Once brak.ddd exists it is kept in its key's place, between a.png and b.png.
  EXPECT_EQ(Names(*form), QStringList({"a.png", "brak.ddd", "b.png"}));
  // The click moves on to entry 2, and its extension is no known picture type, so exactly one
  // report is recorded.
  ClickPicture(*form);  // brak.ddd is no picture
  ASSERT_EQ(FRunner.Shown.size(), 1u);
  EXPECT_TRUE(FRunner.Shown[0].Text.contains("Nieznane rozszerzenie pliku obrazu (.ddd)"));
}

TEST_F(Slajdy, MissingEntriesAreSkippedAndTheRestShownInKeyOrder) {
  Picture("p1.png", Qt::red);
  Picture("p3.png", Qt::green);
  Picture("p5.png", Qt::blue);
  // The keys stand out of order in the file; entries 2 and 4 name no file.
  Ini("[Global]\nImgCount=5\nImgDelay=2\n[Imgs]\n5=p5.png\n2=p2.png\n3=p3.png\n1=p1.png\n4=p4.png\n");
  auto form = Start();
  ASSERT_EQ(Names(*form), QStringList({"p1.png", "p3.png", "p5.png"}));
  EXPECT_EQ(form->Count(), 3);
  // Current counts from 1: the first picture shown is 1.
  EXPECT_EQ(form->Current(), 1);
  EXPECT_EQ(Shown(*form), QColor(Qt::red));
  // Calling the timer's slot directly advances one picture without waiting the two-second delay.
  form->TimerTimer();
  EXPECT_EQ(Shown(*form), QColor(Qt::green));
  form->TimerTimer();
  EXPECT_EQ(Shown(*form), QColor(Qt::blue));
  EXPECT_EQ(form->Current(), 3);
  EXPECT_TRUE(FRunner.Shown.empty());
}

TEST_F(Slajdy, PictureNamesMatchLikeDiscPaths) {
  ASSERT_TRUE(QDir(FDir.path()).mkpath("Obrazy/Stare"));
  Picture("Obrazy/Stare/Zima.png", Qt::white);
  Picture("lato.png", Qt::white);
  QTemporaryDir outside;
  QImage(4, 4, QImage::Format_RGB32).save(outside.filePath("obcy.png"));
  const QByteArray absolute = outside.filePath("obcy.png").toUtf8();
  // Entry 1 is found despite its letter case and backslashes; the absolute path (2), the path
  // climbing out of FDir (3) and the drive-letter path are not; only one lato.png appears, so one
  // of entries 4 and 5 is dropped.
  Ini("[Global]\nImgCount=5\n[Imgs]\n1=OBRAZY\\stare\\ZIMA.PNG\n2=" + absolute +
      "\n3=..\\" + QFileInfo(outside.path()).fileName().toUtf8() + "\\obcy.png\n4=C:\\lato.png\n" +
      "5=Lato.Png\n");
  EXPECT_EQ(Names(*Start()), QStringList({"Obrazy/Stare/Zima.png", "lato.png"}));
}

// A show in a folder of a disc copied into a folder (its root holds the catalogue) names pictures
// beside it with "..", but none above the disc's root, however the name is spelled.
TEST_F(Slajdy, DotsReachPicturesOnTheShowsDiscOnly) {
  ASSERT_TRUE(QDir(FDir.path()).mkpath("SLAJDY"));
  ASSERT_TRUE(QDir(FDir.path()).mkpath("ZRZUTY"));
  // VEXA.DAT in FDir marks it as the disc's root, the limit for "..".
  File("VEXA.DAT", "");
  Picture("ZRZUTY/A.PNG", Qt::red);
  Picture("SLAJDY/B.PNG", Qt::green);
  const QByteArray discName = QFileInfo(FDir.path()).fileName().toUtf8();
  File("SLAJDY/slajdy.ini", "[Global]\nImgCount=5\n[Imgs]\n1=..\\ZRZUTY\\A.PNG\n"
                            "2=..\\..\\" + discName + "\\ZRZUTY\\A.PNG\n3=.\\b.png\n"
                            "4=..\\SLAJDY\\..\\..\\x.png\n5=BRAK\\..\\B.PNG\n");
  // Built over the SLAJDY subfolder, so ".." names its parent, the disc's root.
  TfSplash form(Path("SLAJDY"), QStringLiteral("slajdy.ini"));
  // Entry 2 climbs above the root and comes back in by the disc's name, yet is dropped; entry 4
  // climbs above the root; entry 5 passes through a folder that does not exist and still yields
  // B.PNG, as does ".\b.png" in another letter case.
  EXPECT_EQ(Names(form), QStringList({"ZRZUTY/A.PNG", "SLAJDY/B.PNG", "SLAJDY/B.PNG"}));

  // On a mounted disc its mount point bounds the show, catalogue or not.
  QFile::remove(Path("VEXA.DAT"));
  const std::string dir = Path("SLAJDY").toStdString();
  const std::string disc = FDir.path().toStdString();
  // Without a catalogue and without a mount, the show's own folder, with a trailing "/", is the
  // limit.
  EXPECT_EQ(ShowDiscRoot(dir, {}), dir + "/");
  TMountEntry mount;
  mount.MountPoint = disc;
  mount.FsType = "iso9660";
  EXPECT_EQ(ShowDiscRoot(dir, {mount}), disc + "/");
}

// The show's list is read once, and a name it lists again (every missing key reads as brak.ddd)
// is looked for once: a count of 2000 costs no more reads of the disc than a count of 3.
TEST_F(Slajdy, TheListIsReadOnceAndEachNameLookedForOnce) {
  Picture("a.png", Qt::red);
  // Keys 4 to 2000 are missing and read as brak.ddd, so the same two missing names come up about
  // 2000 times.
  Ini("[Global]\nImgCount=2000\n[Imgs]\n1=a.png\n2=brak.png\n3=brak.png\n");
  const std::string dir = FDir.path().toStdString() + "/";
  TOpenCounter iniOpens(dir + "slajdy.ini");
  TOpenCounter dirOpens(dir);
  // The disc's root and the show's folder are the same here, both with a trailing "/".
  const std::optional<TShowSettings> show = ReadShow(dir, dir, "slajdy.ini");
  ASSERT_TRUE(show);
  EXPECT_EQ(show->Images, std::vector<std::string>({dir + "a.png"}));
  EXPECT_EQ(iniOpens.Opens(), 1);
  EXPECT_LE(dirOpens.Opens(), 2);  // brak.png and brak.ddd are looked for in any letter case
}

// ImgDelay=1 is a 1000 ms interval: after waiting 150 ms at most 900 ms remain, and more than 900
// after a click shows the countdown began again.
TEST_F(Slajdy, ClickShowsTheNextPictureAndRestartsTheFullDelay) {
  Picture("a.png", Qt::red);
  Picture("b.png", Qt::green);
  Ini("[Global]\nImgCount=2\nImgDelay=1\n[Imgs]\n1=a.png\n2=b.png\n");
  auto form = Start();
  QTimer* timer = TimerOf(*form);
  ASSERT_TRUE(timer->isActive());
  QTest::qWait(150);
  ASSERT_LE(timer->remainingTime(), 900);
  ClickPicture(*form);
  EXPECT_EQ(Shown(*form), QColor(Qt::green));
  EXPECT_TRUE(timer->isActive());
  EXPECT_GT(timer->remainingTime(), 900);
}

TEST_F(Slajdy, TheShowEndsAfterTheLastPictureByTimerOrByClick) {
  Picture("a.png", Qt::red);
  Picture("b.png", Qt::green);
  Ini("[Global]\nImgCount=2\nImgDelay=5\n[Imgs]\n1=a.png\n2=b.png\n");
  {
    auto form = Start();
    form->show();
    // Shortens the five-second delay to 5 ms so both ticks happen within the two-second limit.
    TimerOf(*form)->setInterval(5);  // the real timer, quicker
    TimerOf(*form)->start();
    QTRY_VERIFY_WITH_TIMEOUT(form->Closed(), 2000);
    EXPECT_FALSE(form->isVisible());
    // After the last picture Current goes one past the count: 3 for two pictures.
    EXPECT_EQ(form->Current(), 3);
  }
  {
    auto form = Start();
    form->show();
    ClickPicture(*form);
    EXPECT_FALSE(form->Closed());
    // The first click showed b.png; a click on the last picture ends the show without waiting for
    // the timer.
    ClickPicture(*form);  // on the last picture: the end at once
    EXPECT_TRUE(form->Closed());
    EXPECT_FALSE(TimerOf(*form)->isActive());
  }
}

TEST_F(Slajdy, SkipLinkStaysInTheBottomRightCornerAndEndsTheShow) {
  // The picture is wider and taller than both window sizes tried below.
  Picture("a.png", Qt::red, QSize(2000, 1000));
  Ini("[Global]\nImgCount=1\n[Imgs]\n1=a.png\n");
  auto form = Start();
  EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
  auto* link = form->findChild<QLabel*>("lblSkip");
  EXPECT_EQ(link->text(), "Pomiń pokaz");
  EXPECT_TRUE(link->font().underline());
  EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
  form->show();
  for (QSize screen : {QSize(800, 600), QSize(1280, 1024)}) {
    form->resize(screen);
    // The link's right and bottom edges stay 7 pixels inside the window at every size.
    EXPECT_EQ(link->x() + link->width(), screen.width() - 7);
    EXPECT_EQ(link->y() + link->height(), screen.height() - 7);
    // The picture is larger than the screen: centred and cut at the edges.
    auto* img = form->findChild<TImage*>("Img");
    EXPECT_EQ(img->geometry(), QRect(QPoint(0, 0), screen));
    EXPECT_EQ(img->PictureRect().center(), QRect(QPoint(0, 0), screen).center());
  }
  QTest::mouseClick(link, Qt::LeftButton);
  EXPECT_TRUE(form->Closed());
}

// Each key in the first list makes QTest send a character with it (Tab and Backspace included),
// and that alone closes the form; keys with no character leave it open.
TEST_F(Slajdy, KeysThatTypeACharacterEndTheShowOthersDoNot) {
  Picture("a.png", Qt::red);
  Picture("b.png", Qt::green);
  Ini("[Global]\nImgCount=2\n[Imgs]\n1=a.png\n2=b.png\n");
  for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_A,
                      Qt::Key_5, Qt::Key_Tab, Qt::Key_Backspace}) {
    auto form = Start();
    form->show();
    QTest::keyClick(form.get(), key);
    EXPECT_TRUE(form->Closed()) << key;
  }
  {
    auto form = Start();
    form->show();
    // Shift turns Z into an upper-case letter, which still counts as a character.
    QTest::keyClick(form.get(), Qt::Key_Z, Qt::ShiftModifier);  // "Z"
    EXPECT_TRUE(form->Closed());
  }
  auto form = Start();
  form->show();
  for (Qt::Key key : {Qt::Key_Left, Qt::Key_Down, Qt::Key_F1, Qt::Key_F5, Qt::Key_Shift,
                      Qt::Key_PageDown, Qt::Key_Home}) {
    QTest::keyClick(form.get(), key);
    EXPECT_FALSE(form->Closed()) << key;
  }
  // Delete ("\x7f") produces no character where the show was made: it does nothing.
  QTest::sendKeyEvent(QTest::Click, form.get(), Qt::Key_Delete, QStringLiteral("\x7f"),
                      Qt::NoModifier);
  EXPECT_FALSE(form->Closed());
  // The show neither closed nor moved on: still on the first picture.
  EXPECT_EQ(form->Current(), 1);
  // Ctrl with a letter produces a control character: it ends the show like any other.
  for (const auto& [key, text] : {std::pair{Qt::Key_C, QStringLiteral("\x03")},
                                  std::pair{Qt::Key_W, QStringLiteral("\x17")}}) {
    // A new form for each key, since a closed form cannot be tried again.
    auto ctrl = Start();
    ctrl->show();
    QTest::sendKeyEvent(QTest::Click, ctrl.get(), key, text, Qt::ControlModifier);
    EXPECT_TRUE(ctrl->Closed()) << key;
  }
}

TEST_F(Slajdy, DamagedPictureInTheMiddleIsReportedAndTheShowGoesOn) {
  Picture("a.png", Qt::red);
  File("zly.png", "no picture here");
  Picture("c.png", Qt::blue);
  Ini("[Global]\nImgCount=3\nImgDelay=1\n[Imgs]\n1=a.png\n2=zly.png\n3=c.png\n");
  auto form = Start();
  QTimer* timer = TimerOf(*form);
  bool timerRanDuringReport = true;
  // The script answers the next dialog with 1 and notes whether the timer ran while the dialog was
  // up.
  FRunner.Push([&](QDialog&) {
    timerRanDuringReport = timer->isActive();
    return 1;
  });
  // The tick moves on to zly.png, which does not decode, so the report appears during this call.
  form->TimerTimer();
  ASSERT_EQ(FRunner.Shown.size(), 1u);
  EXPECT_EQ(FRunner.Shown[0].ObjectName, "ErrorReport");
  EXPECT_TRUE(FRunner.Shown[0].Text.contains(Path("zly.png"))) << FRunner.Shown[0].Text.toStdString();
  EXPECT_TRUE(FRunner.Shown[0].Text.contains("nie zawiera poprawnego obrazu PNG"));
  // The timer is stopped while the report is up and running again after, and the show stays on the
  // damaged entry (Current 2) until the next tick.
  EXPECT_FALSE(timerRanDuringReport);
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(form->Current(), 2);
  form->TimerTimer();
  EXPECT_EQ(Shown(*form), QColor(Qt::blue));
}

// When the first picture fails at start the form does not end; the report is shown and the timer
// stays stopped until a click moves on and starts it.
TEST_F(Slajdy, DamagedFirstPictureLeavesTheTimerStoppedAndClicksGoOn) {
  File("zly.jpg", "no picture here");
  Picture("b.png", Qt::green);
  Ini("[Global]\nImgCount=2\nImgDelay=1\n[Imgs]\n1=zly.jpg\n2=b.png\n");
  auto form = Start();
  EXPECT_FALSE(form->Terminated());
  ASSERT_EQ(FRunner.Shown.size(), 1u);
  EXPECT_TRUE(FRunner.Shown[0].Text.contains("nie zawiera poprawnego obrazu JPEG"));
  EXPECT_FALSE(TimerOf(*form)->isActive());
  ClickPicture(*form);
  EXPECT_EQ(Shown(*form), QColor(Qt::green));
  EXPECT_TRUE(TimerOf(*form)->isActive());
}

// Each INI lists nothing to show: a count of zero, a negative count, no count, a count that is no
// number, or entries whose files do not exist; each ends the form with no report.
TEST_F(Slajdy, NothingToShowEndsSilently) {
  Picture("a.png", Qt::red);
  const QByteArray inis[] = {
      "[Global]\nImgCount=0\n[Imgs]\n1=a.png\n",
      "[Global]\nImgCount=-3\n[Imgs]\n1=a.png\n",
      "[Global]\nImgDelay=1\n[Imgs]\n1=a.png\n",
      "[Global]\nImgCount=abc\n[Imgs]\n1=a.png\n",
      "[Global]\nImgCount=2\n[Imgs]\n1=b.png\n2=c.png\n",
  };
  {
    // Start before any Ini call: no INI file exists yet.
    auto form = Start();  // no INI file at all
    EXPECT_TRUE(form->Terminated());
  }
  for (const QByteArray& ini : inis) {
    Ini(ini);
    auto form = Start();
    EXPECT_TRUE(form->Terminated()) << ini.toStdString();
    EXPECT_EQ(form->Count(), 0);
  }
  EXPECT_TRUE(FRunner.Shown.empty());
}

TEST_F(Slajdy, IniFileIsFoundInAnyLetterCase) {
  Picture("a.png", Qt::red);
  // The INI in upper case is found though the form asks for slajdy.ini.
  File("SLAJDY.INI", "[Global]\nImgCount=1\n[Imgs]\n1=a.png\n");
  EXPECT_FALSE(Start()->Terminated());
}

// Pictures 2 to 103 are empty files; they still count, so entries are kept for existing, not for
// decoding, and the list stops at the hundredth.
TEST_F(Slajdy, AtMostTheFirst100PicturesFound) {
  QByteArray ini = "[Global]\nImgCount=103\n[Imgs]\n";
  Picture("1.png", Qt::red);
  for (int i = 1; i <= 103; ++i) {
    if (i > 1) File(QString("%1.png").arg(i), "");
    ini += QByteArray::number(i) + "=" + QByteArray::number(i) + ".png\n";
  }
  Ini(ini);
  auto form = Start();
  EXPECT_EQ(form->Count(), 100);
  EXPECT_EQ(Names(*form).back(), "100.png");
}

TEST_F(Slajdy, ProgramWhoseFileListsNothingEndsAtOnceWithExitCode0) {
  Ini("[Global]\nImgCount=0\n");
  QProcess slajdy;
  // The real program, given the folder; with ImgCount=0 it must end by itself with code 0.
  slajdy.start(VEXA_BINARY_DIR "/slajdy/slajdy", {FDir.path()});
  ASSERT_TRUE(slajdy.waitForFinished(20000));
  EXPECT_EQ(slajdy.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(slajdy.exitCode(), 0);
}

// Started from the desktop there is no terminal: a folder without a show is said in a window
// (which waits for the user) as well as on the standard error.
TEST_F(Slajdy, AFolderWithoutAShowIsReportedInAWindow) {
  const std::string dir = FDir.path().toStdString();
  const std::string missing = dir + "/nie_ma";
  const struct {
    std::string Dir;
    std::optional<std::string> Message;
  } cases[] = {
      {dir, "Błąd: W katalogu " + dir + " nie ma pokazu slajdów (pliku slajdy.ini)."},
      {missing, "Błąd: Nie ma katalogu " + missing + "."},
  };
  // The message tells a folder that lacks the INI from a folder that does not exist; nullopt means
  // a show is there.
  for (const auto& c : cases) EXPECT_EQ(MissingShowMessage(c.Dir, "slajdy.ini"), c.Message);
  File("SLAJDY.INI", "[Global]\nImgCount=0\n");
  EXPECT_EQ(MissingShowMessage(dir, "slajdy.ini"), std::nullopt) << "any letter case";
  QFile::remove(Path("SLAJDY.INI"));

  QProcess slajdy;
  slajdy.start(VEXA_BINARY_DIR "/slajdy/slajdy", {FDir.path()});
  ASSERT_TRUE(slajdy.waitForStarted(20000));
  // Still running after 1.5 s shows it waits for its message window; the test then kills it and
  // reads the same text on the standard error.
  EXPECT_FALSE(slajdy.waitForFinished(1500)) << "ended without waiting for its message window";
  slajdy.kill();
  slajdy.waitForFinished(20000);
  EXPECT_TRUE(QString::fromUtf8(slajdy.readAllStandardError())
                  .contains(QString::fromStdString(*cases[0].Message)));
}

// Without the high bit the low three bytes are blue, green, red from high to low: 0x00336699 is
// red 0x99, green 0x66, blue 0x33. With the high bit set the low byte picks a palette colour: 0x0F
// the button face, 0x05 the window background.
TEST(WindowsColor, OwnColoursAreBgrAndSystemColoursComeFromThePalette) {
  EXPECT_EQ(ColorFromWindows(0x00336699), QColor(0x99, 0x66, 0x33));
  EXPECT_EQ(ColorFromWindows(0x7F0000FF), QColor(0xFF, 0, 0));  // the high byte is no colour
  EXPECT_EQ(ColorFromWindows(static_cast<int32_t>(0x8000000Fu)),
            QGuiApplication::palette().color(QPalette::Button));  // the button face
  EXPECT_EQ(ColorFromWindows(static_cast<int32_t>(0x80000005u)),
            QGuiApplication::palette().color(QPalette::Base));    // the window background
}

// The extension of the program's file name is replaced by ".ini", or ".ini" is added when there is
// none; the folder is dropped.
TEST(SlajdyIniName, IsTheProgramNameWithIni) {
  EXPECT_EQ(IniFileNameFor("/opt/cd/slajdy"), "slajdy.ini");
  EXPECT_EQ(IniFileNameFor("/opt/cd/pokaz.bin"), "pokaz.ini");
  EXPECT_EQ(IniFileNameFor("slajdy"), "slajdy.ini");
}

}  // namespace
