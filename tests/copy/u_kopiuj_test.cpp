#include "browser/copy/u_kopiuj.h"

#include "browser/copy/password_dialog.h"
#include "browser/ui/dialog_runner.h"
#include "browser/ui/ext_dial.h"
#include "tests/copy/copy_test_support.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextDocument>
#include <QTimer>
#include <QApplication>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Every call is a second later: the ZIP unit calls the progress procedure at every refill.
uint32_t FastClock() {
  static uint32_t now = 0;
  return now += 1000;
}

struct TCopyRun {
  int Result = 0;
  std::vector<TShownDialog> Shown;
};

// Runs the copy window as the copy command does and answers its messages with OK.
TCopyRun RunCopy(const TCopyParams& params, const std::function<void(TfrmKopiuj&)>& prepare = {},
                 const std::vector<int>& answers = {kMrOk, kMrOk, kMrOk}) {
  TScriptedDialogRunner runner;
  for (int answer : answers) runner.PushResult(answer);
  TfrmKopiuj form(params);
  if (prepare) prepare(form);
  TCopyRun run;
  run.Result = form.exec();
  run.Shown = runner.Shown;
  return run;
}

class CopyWindow : public ::testing::Test {
 protected:
  TTempTree Disc;
  TTempTree Home;
  TCopyParams Params;

  void SetUp() override {
    Params.CopySource = Disc.Path("GRA/");
    Params.CopyTarget = Home.Path("VEXA/GRA/");
  }
};

TEST_F(CopyWindow, CopiesTheTreeAsTheDiscHoldsIt) {
  Disc.File("GRA/GRA.EXE", std::string(1001, 'x'));
  Disc.File("GRA/.konfig", "ukryty plik");
  Disc.File("GRA/DANE/POZIOMY/1.LVL", "poziom 1");
  Disc.File("GRA/.ukryty/SEKRET.TXT", "nie kopiować");
  Disc.Dir("GRA/PUSTY");
  Disc.File("GRA/CZYTAJ.TXT", "tylko do odczytu");
  fs::permissions(Disc.Path("GRA/CZYTAJ.TXT"), fs::perms::owner_read);
  fs::create_directory_symlink("..", Disc.Path("GRA/DANE/PETLA"));  // a loop back into the tree
  Params.CopySize = 1001 + 11 + 8 + 16;

  const TCopyRun run = RunCopy(Params);

  EXPECT_EQ(run.Result, kMrOk);
  EXPECT_TRUE(run.Shown.empty());
  const std::vector<std::string> expected = {".konfig", "CZYTAJ.TXT", "DANE/", "DANE/POZIOMY/",
                                             "DANE/POZIOMY/1.LVL", "GRA.EXE", "PUSTY/"};
  EXPECT_EQ(TreeOf(Params.CopyTarget), expected);
  EXPECT_EQ(ReadFileText(Params.CopyTarget + "CZYTAJ.TXT"), "tylko do odczytu");
  EXPECT_EQ(ModeOf(Params.CopyTarget + "CZYTAJ.TXT") & 0200, 0200) << "arrives writable";
  EXPECT_EQ(ModeOf(Params.CopyTarget + "DANE") & 0700, 0700);
}

// A crafted disc: links to the user's own files or to /proc lead off the disc and are not
// followed, a fifo is never opened; each is named in the warning after the copy. A link to
// another file of the disc is copied as that file.
TEST_F(CopyWindow, LinksOffTheDiscAndSpecialFilesAreLeftOutAndNamed) {
  Disc.File("GRA/GRA.EXE", "gra");
  Disc.File("INNE/WSPOLNY.DLL", "wspólny");
  const std::string secret = Home.File("tajne/haslo.txt", "moje hasło");
  Disc.Dir("GRA/DANE");
  fs::create_symlink(secret, Disc.Path("GRA/CZYTAJ.TXT"));
  fs::create_symlink("/proc/self/environ", Disc.Path("GRA/DANE/ENV.DAT"));
  fs::create_symlink("../INNE/WSPOLNY.DLL", Disc.Path("GRA/WSPOLNY.DLL"));
  ASSERT_EQ(mkfifo(Disc.Path("GRA/KOLEJKA").c_str(), 0644), 0);
  Params.DiscRoot = Disc.Root();
  Params.CopySize = 3 + 8;

  const TCopyRun run = RunCopy(Params);

  EXPECT_EQ(run.Result, kMrOk);
  EXPECT_EQ(TreeOf(Params.CopyTarget),
            (std::vector<std::string>{"DANE/", "GRA.EXE", "WSPOLNY.DLL"}));
  EXPECT_EQ(ReadFileText(Params.CopyTarget + "WSPOLNY.DLL"), "wspólny");
  ASSERT_EQ(run.Shown.size(), 1u);
  EXPECT_EQ(run.Shown[0].Caption, "Uwaga");
  EXPECT_EQ(run.Shown[0].Text,
            "Uwaga: nie skopiowano następujących plików:\r"
            "CZYTAJ.TXT – dowiązanie do pliku spoza płyty\r"
            "KOLEJKA – plik specjalny (kolejka, gniazdo lub urządzenie)\r"
            "DANE/ENV.DAT – dowiązanie do pliku spoza płyty");
}

TEST_F(CopyWindow, ReplacesAnEarlierCopyWithoutAsking) {
  Disc.File("GRA/GRA.EXE", "nowa wersja");
  WriteTextFile(Params.CopyTarget + "GRA.EXE", "stara wersja, dłuższa");
  fs::permissions(Params.CopyTarget + "GRA.EXE", fs::perms::owner_read);
  WriteTextFile(Params.CopyTarget + "WLASNY.TXT", "plik użytkownika");
  Params.CopySize = 11;

  EXPECT_EQ(RunCopy(Params).Result, kMrOk);
  EXPECT_EQ(ReadFileText(Params.CopyTarget + "GRA.EXE"), "nowa wersja");
  EXPECT_EQ(ReadFileText(Params.CopyTarget + "WLASNY.TXT"), "plik użytkownika");
}

TEST_F(CopyWindow, ProgressAndTextsFollowTheCopy) {
  Disc.File("GRA/A.TXT", std::string(7, 'a'));  // odd: the bar loses one byte
  Disc.File("GRA/B.TXT", std::string(10, 'b'));
  Params.CopySize = 17;
  QStringList names;
  QStringList places;
  const TCopyRun run = RunCopy(Params, [&](TfrmKopiuj& form) {
    QObject::connect(&form, &TfrmKopiuj::CopyingFile, [&](const QString& name) {
      names << name;
      places << form.lblLokalV->text();
    });
    QObject::connect(&form, &QDialog::finished, [&] {
      EXPECT_EQ(form.ProgressFile->maximum(), 17);
      EXPECT_EQ(form.ProgressFile->value(), 16);
    });
  });
  EXPECT_EQ(run.Result, kMrOk);
  EXPECT_EQ(names, QStringList({"A.TXT", "B.TXT"}));
  ASSERT_EQ(places.size(), 2);
  EXPECT_TRUE(places[0].startsWith("Z ")) << places[0].toStdString();
  EXPECT_TRUE(places[0].contains(" Do ")) << places[0].toStdString();
}

// Long paths are shortened in their middle to the label's width: the end of the target (the
// folder written to) stays in sight, and the whole line is in the tool tip and for a screen
// reader.
TEST_F(CopyWindow, LongPathsKeepTheirEndsInTheLabel) {
  const std::string deep = "GLEBOKI/" + std::string(60, 'k') + "/";
  Disc.File("GRA/" + deep + "A.TXT", "a");
  Params.CopyTarget = Home.Path("VEXA/" + std::string(70, 'c') + "/KONIEC_CELU/");
  Params.CopySize = 1;
  QString shown;
  QString description;
  bool fits = false;
  const TCopyRun run = RunCopy(Params, [&](TfrmKopiuj& form) {
    QObject::connect(&form, &TfrmKopiuj::CopyingFile, [&] {
      shown = form.lblLokalV->text();
      description = form.lblLokalV->accessibleDescription();
      fits = form.lblLokalV->fontMetrics().horizontalAdvance(shown) <= form.lblLokalV->width();
    });
  });
  EXPECT_EQ(run.Result, kMrOk);
  const QString target = QString::fromStdString(Params.CopyTarget + deep);
  EXPECT_TRUE(fits) << shown.toStdString();
  EXPECT_TRUE(shown.startsWith("Z /")) << shown.toStdString();
  EXPECT_TRUE(shown.contains(" Do /")) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith(target.right(6))) << shown.toStdString();
  EXPECT_EQ(description, "Z " + QString::fromStdString(Disc.Path("GRA/" + deep)) + " Do " + target);
}

TEST_F(CopyWindow, ALongFileNameIsShortenedToTheLabel) {
  const std::string name(120, 'n');
  Disc.File("GRA/" + name + ".TXT", "x");
  Params.CopySize = 1;
  QString shown;
  QString tip;
  int fits = -1;
  const TCopyRun run = RunCopy(Params, [&](TfrmKopiuj& form) {
    QObject::connect(&form, &TfrmKopiuj::CopyingFile, [&] {
      shown = form.lblNazwa->text();
      tip = form.lblNazwa->toolTip();
      fits = form.lblNazwa->fontMetrics().horizontalAdvance(shown) <= form.lblNazwa->width();
    });
  });
  EXPECT_EQ(run.Result, kMrOk);
  QTextDocument shownTip;
  shownTip.setHtml(tip);
  EXPECT_EQ(shownTip.toPlainText(), QString::fromStdString(name + ".TXT"));
  EXPECT_TRUE(shown.endsWith(".TXT"));
  EXPECT_TRUE(shown.contains(QChar(0x2026)));  // the ellipsis
  EXPECT_EQ(fits, 1);
}

TEST_F(CopyWindow, AProgressOverTwoGibibytesIsScaledIntoTheBar) {
  Disc.File("GRA/A.TXT", "a");
  Params.CopySize = 5'000'000'000LL;
  int maximum = 0;
  const TCopyRun run = RunCopy(Params, [&](TfrmKopiuj& form) {
    QObject::connect(&form, &QDialog::finished, [&] { maximum = form.ProgressFile->maximum(); });
  });
  EXPECT_EQ(run.Result, kMrOk);
  EXPECT_GT(maximum, 1'000'000'000);  // neither negative nor wrapped
}

// Counts the events of one kind that an object receives.
class TEventCount : public QObject {
 public:
  explicit TEventCount(QEvent::Type type) : FType(type) {}
  int Count = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == FType) ++Count;
    return false;
  }

 private:
  QEvent::Type FType;
};

// The copy starts once the window is on the screen and painted, from the timer's tick.
TEST_F(CopyWindow, TheCopyStartsOnceTheWindowIsOnTheScreen) {
  Disc.File("GRA/GRA.EXE", "x");
  Params.CopySize = 1;
  TEventCount paints(QEvent::Paint);
  TEventCount ticks(QEvent::Timer);
  bool visible = false;
  int paintsBefore = 0;
  int ticksBefore = -1;
  const TCopyRun run = RunCopy(Params, [&](TfrmKopiuj& form) {
    form.installEventFilter(&paints);
    form.TimerCopy->installEventFilter(&ticks);
    QObject::connect(&form, &TfrmKopiuj::CopyingFile, [&] {
      visible = form.isVisible();
      paintsBefore = paints.Count;
      ticksBefore = ticks.Count;
    });
  });
  EXPECT_EQ(run.Result, kMrOk);
  EXPECT_TRUE(visible);
  EXPECT_GT(paintsBefore, 0);
  EXPECT_GE(ticksBefore, 1);
  EXPECT_EQ(ReadFileText(Params.CopyTarget + "GRA.EXE"), "x");
}

TEST_F(CopyWindow, EscapeBeforeTheFirstTickCopiesNothing) {
  Disc.File("GRA/GRA.EXE", "x");
  Params.CopySize = 1;
  const TCopyRun run = RunCopy(Params, [](TfrmKopiuj& form) {
    QTimer::singleShot(0, &form, [&form] {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(form.btnAnuluj, &press);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(form.btnAnuluj, &release);
    });
  });
  EXPECT_EQ(run.Result, kMrCancel);
  EXPECT_FALSE(Exists(Params.CopyTarget));
}

TEST_F(CopyWindow, CancelDuringTheCopyStopsBeforeTheNextFile) {
  for (const char* name : {"A.TXT", "B.TXT", "C.TXT"}) Disc.File(std::string("GRA/") + name, name);
  Disc.File("GRA/POD/D.TXT", "d");
  Params.CopySize = 16;
  const TCopyRun run = RunCopy(Params, [](TfrmKopiuj& form) {
    QObject::connect(&form, &TfrmKopiuj::CopyingFile, [&form](const QString& name) {
      if (name == "B.TXT") form.btnAnuluj->click();
    });
  });
  EXPECT_EQ(run.Result, kMrCancel);
  EXPECT_TRUE(run.Shown.empty());
  EXPECT_EQ(TreeOf(Params.CopyTarget), std::vector<std::string>({"A.TXT"}));
}

// The window handles its events between files at most 25 times a second: an Escape that
// waits in the queue still stops the walk before the next file once that time has passed.
TEST_F(CopyWindow, AnEscapeWaitingInTheQueueStopsTheWalk) {
  for (const char* name : {"A.TXT", "B.TXT", "C.TXT", "D.TXT"}) Disc.File(std::string("GRA/") + name, name);
  Params.CopySize = 20;
  const TCopyRun run = RunCopy(Params, [](TfrmKopiuj& form) {
    QObject::connect(&form, &TfrmKopiuj::CopyingFile, [&form](const QString& name) {
      if (name != "C.TXT") return;
      QCoreApplication::postEvent(form.btnAnuluj,
                                  new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
      QCoreApplication::postEvent(form.btnAnuluj,
                                  new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
      std::this_thread::sleep_for(std::chrono::milliseconds(45));
    });
  });
  EXPECT_EQ(run.Result, kMrCancel);
  EXPECT_EQ(TreeOf(Params.CopyTarget), std::vector<std::string>({"A.TXT", "B.TXT"}));
}

// A bar position and the file name shown beside it.
struct TShownStep {
  int Value = 0;
  QString Name;
};

// Records every bar position with the name beside it. From SlowFrom on each change waits a
// little over the window's event interval, so the next piece of a large file finds its events
// due.
void RecordSteps(TfrmKopiuj& form, std::vector<TShownStep>& steps, int slowFrom) {
  QObject::connect(form.ProgressFile, &QProgressBar::valueChanged,
                   [&form, &steps, slowFrom](int value) {
                     QTextDocument tip;  // the hint holds the whole name, escaped
                     tip.setHtml(form.lblNazwa->toolTip());
                     steps.push_back({value, tip.toPlainText()});
                     if (value >= slowFrom) std::this_thread::sleep_for(std::chrono::milliseconds(42));
                   });
}

// A small file and then a large one: the large one is named before its copy starts, and the bar
// moves while it is copied.
TEST_F(CopyWindow, ALargeFileIsNamedFirstAndMovesTheBarAsItIsCopied) {
  constexpr int kLarge = 8 << 20;
  Disc.File("GRA/A.TXT", "aaaaa");
  Disc.File("GRA/POD/B.BIN", std::string(kLarge, 'b'));
  Params.CopySize = 5 + kLarge;
  std::vector<TShownStep> steps;
  const TCopyRun run =
      RunCopy(Params, [&](TfrmKopiuj& form) { RecordSteps(form, steps, kLarge / 2); });
  EXPECT_EQ(run.Result, kMrOk);
  EXPECT_EQ(fs::file_size(Params.CopyTarget + "POD/B.BIN"), static_cast<uintmax_t>(kLarge));
  const auto first = std::find_if(steps.begin(), steps.end(),
                                  [](const TShownStep& step) { return step.Value > 4; });
  ASSERT_NE(first, steps.end());
  EXPECT_EQ(first->Value, 4 + kLarge / 2) << "B.BIN's first half shows before its copy";
  int inside = 0;
  for (auto step = first; step != steps.end(); ++step) {
    EXPECT_EQ(step->Name.toStdString(), "B.BIN") << "at " << step->Value;
    if (step->Value > 4 + kLarge / 2 && step->Value < 4 + kLarge) ++inside;
  }
  EXPECT_GE(inside, 3) << "the bar moves inside the large file";
}

TEST_F(CopyWindow, CancelInsideALargeFileRemovesItsPartialCopy) {
  constexpr int kLarge = 8 << 20;
  Disc.File("GRA/A.TXT", "a");
  Disc.File("GRA/B.BIN", std::string(kLarge, 'b'));
  Disc.File("GRA/C.TXT", "c");
  Params.CopySize = 2 + kLarge;
  const TCopyRun run = RunCopy(Params, [&](TfrmKopiuj& form) {
    QObject::connect(form.ProgressFile, &QProgressBar::valueChanged, [&form](int value) {
      if (value > kLarge / 2) form.btnAnuluj->click();  // B.BIN's second half is under way
      std::this_thread::sleep_for(std::chrono::milliseconds(42));
    });
  });
  EXPECT_EQ(run.Result, kMrCancel);
  EXPECT_TRUE(run.Shown.empty());
  EXPECT_EQ(TreeOf(Params.CopyTarget), std::vector<std::string>({"A.TXT"}));
}

TEST_F(CopyWindow, AMissingSourceIsACopyErrorNotSuccess) {
  Params.CopySize = 10;
  const TCopyRun run = RunCopy(Params);
  EXPECT_EQ(run.Result, kMrCancel);
  ASSERT_EQ(run.Shown.size(), 1u);
  EXPECT_TRUE(run.Shown[0].Text.startsWith("Błąd: Błąd podczas kopiowania.")) << run.Shown[0].Text.toStdString();
}

TEST_F(CopyWindow, AFullDiskStopsTheCopyWithTheCopyError) {
  TSmallTmpfs small(64 * 1024);
  if (!small.Mounted()) GTEST_SKIP() << small.Reason();
  Disc.File("GRA/A.TXT", std::string(16 * 1024, 'a'));
  Disc.File("GRA/B.BIN", std::string(256 * 1024, 'b'));
  Disc.File("GRA/C.TXT", "c");
  Params.CopyTarget = small.Root() + "GRA/";
  Params.CopySize = 16 * 1024 + 256 * 1024 + 1;
  const TCopyRun run = RunCopy(Params);
  EXPECT_EQ(run.Result, kMrCancel);
  ASSERT_EQ(run.Shown.size(), 1u);
  EXPECT_EQ(run.Shown[0].Caption, "Błąd");
  EXPECT_TRUE(run.Shown[0].Text.startsWith("Błąd: Błąd podczas kopiowania."));
  // What was copied stays, the file that did not fit leaves nothing behind, nothing follows it.
  EXPECT_EQ(TreeOf(Params.CopyTarget), std::vector<std::string>({"A.TXT"}));
}

// A disc copy on the full disk itself: there the kernel copies the data, and its error is the
// copy error all the same.
TEST_F(CopyWindow, AFullDiskStopsACopyWithinItsOwnFileSystem) {
  TSmallTmpfs small(64 * 1024);
  if (!small.Mounted()) GTEST_SKIP() << small.Reason();
  Params.CopySource = small.Root() + "CD/GRA/";
  Params.CopyTarget = small.Root() + "GRA/";
  WriteTextFile(Params.CopySource + "A.TXT", std::string(8 * 1024, 'a'));
  WriteTextFile(Params.CopySource + "B.BIN", std::string(40 * 1024, 'b'));
  WriteTextFile(Params.CopySource + "C.TXT", "c");
  Params.CopySize = 8 * 1024 + 40 * 1024 + 1;
  const TCopyRun run = RunCopy(Params);
  EXPECT_EQ(run.Result, kMrCancel);
  ASSERT_EQ(run.Shown.size(), 1u);
  EXPECT_TRUE(run.Shown[0].Text.startsWith("Błąd: Błąd podczas kopiowania.\r\r"));
  EXPECT_NE(run.Shown[0].Text.indexOf("Brak wolnego miejsca na dysku"), -1) << run.Shown[0].Text.toStdString();
  EXPECT_EQ(TreeOf(Params.CopyTarget), std::vector<std::string>({"A.TXT"}));
}

class UnpackWindow : public CopyWindow {
 protected:
  void SetUp() override {
    CopyWindow::SetUp();
    Disc.Dir("GRA");
    Params.CopySource = Disc.Path("GRA/gra.zip");
  }
};

TEST_F(UnpackWindow, UnpacksEveryEntryIntoTheTarget) {
  CopyArchive("gra.zip", Params.CopySource);
  int progressValue = -1;
  const TCopyRun run = RunCopy(Params, [&](TfrmKopiuj& form) {
    form.SetZipTickSource(FastClock);
    QObject::connect(&form, &QDialog::finished, [&] { progressValue = form.ProgressFile->value(); });
  });
  EXPECT_EQ(run.Result, kMrOk);
  EXPECT_TRUE(run.Shown.empty());
  const std::vector<std::string> expected = {"dane/", "dane/mapa.dat", "dane/opis.txt", "gra.exe",
                                             "puste/"};
  EXPECT_EQ(TreeOf(Params.CopyTarget), expected);
  EXPECT_EQ(fs::file_size(Params.CopyTarget + "dane/mapa.dat"), 70000u);
  EXPECT_GT(progressValue, 0);
  EXPECT_LE(progressValue, 100);
}

TEST_F(UnpackWindow, CancelDuringUnpackingRemovesThePartialEntry) {
  CopyArchive("duzy.zip", Params.CopySource);
  const TCopyRun run = RunCopy(Params, [](TfrmKopiuj& form) {
    form.SetZipTickSource(FastClock);
    // The first progress call comes in the middle of the first entry.
    QObject::connect(form.ProgressFile, &QProgressBar::valueChanged, [&form](int value) {
      if (value > 0) form.btnAnuluj->click();
    });
  });
  EXPECT_EQ(run.Result, kMrCancel);
  EXPECT_TRUE(run.Shown.empty());
  EXPECT_TRUE(Exists(Params.CopyTarget)) << "the unpacking had started";
  EXPECT_EQ(TreeOf(Params.CopyTarget), std::vector<std::string>());
}

TEST_F(UnpackWindow, AFailedRunIsReportedAndNotSuccess) {
  CopyArchive("stara_metoda.zip", Params.CopySource);
  const TCopyRun run = RunCopy(Params);
  EXPECT_EQ(run.Result, kMrCancel);
  ASSERT_EQ(run.Shown.size(), 1u);
  EXPECT_EQ(run.Shown[0].Text,
            "Błąd: Błąd podczas rozpakowywania archiwum.\r\r"
            "stary.exe is compressed with not supported old method!");
}

// Each entry not unpacked is listed with its reason: damaged data, no password, a name that
// differs from an unpacked one only in letter case (the first file stays), a name leading out
// of the target (nothing is written there).
TEST_F(UnpackWindow, EntriesNotUnpackedAreListedWithTheirReasonsBeforeTheCopyCountsAsDone) {
  CopyArchive("pominiete.zip", Params.CopySource);
  const TCopyRun run = RunCopy(Params, {}, {kMrCancel, kMrOk});
  EXPECT_EQ(run.Result, kMrOk);
  ASSERT_EQ(run.Shown.size(), 2u);
  EXPECT_EQ(run.Shown[0].ObjectName, "frmHaslo");
  EXPECT_EQ(run.Shown[1].Caption, "Uwaga");
  EXPECT_EQ(run.Shown[1].Text,
            "Uwaga: nie rozpakowano następujących plików:\r"
            "zly/crc.txt – uszkodzone dane\r"
            "tajny.txt – nie podano hasła\r"
            "dobry.txt – plik o tej samej nazwie (różnej tylko wielkością liter) już rozpakowano\r"
            "../poza.txt – nazwa wskazuje poza katalog docelowy");
  EXPECT_EQ(TreeOf(Params.CopyTarget), std::vector<std::string>({"dobry.txt", "zly/"}));
  EXPECT_EQ(fs::file_size(Params.CopyTarget + "dobry.txt"), 100u);
  EXPECT_FALSE(Exists(Params.CopyTarget + "../poza.txt"));
}

// Types a password into the password dialog and presses OK; Shown records the dialog.
TScriptedDialogRunner::TAnswer TypePassword(const QString& password) {
  return [password](QDialog& dialog) {
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("txtHaslo"));
    EXPECT_NE(edit, nullptr);
    if (edit == nullptr) return int(kMrCancel);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    edit->setText(password);
    dialog.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    return dialog.result();
  };
}

// An archive whose entries are skipped for their password: the window asks for it, asks again
// after a wrong one, and unpacks them with the right one; the password is shown nowhere.
TEST_F(UnpackWindow, AskedForThePasswordOfAnEncryptedArchive) {
  Params.CopySource = Disc.Path("GRA/HASLO.ZIP");
  CopyArchive("haslo.zip", Params.CopySource);
  TScriptedDialogRunner runner;
  runner.Push(TypePassword("zle haslo"));
  runner.Push(TypePassword("vexa"));
  TfrmKopiuj form(Params);
  form.SetZipTickSource(FastClock);
  EXPECT_EQ(form.exec(), kMrOk);
  ASSERT_EQ(runner.Shown.size(), 2u);
  const QString prompt = "Archiwum HASLO.ZIP jest zabezpieczone hasłem. Podaj hasło:";
  EXPECT_EQ(runner.Shown[0].ObjectName, "frmHaslo");
  EXPECT_EQ(runner.Shown[0].Text, prompt);
  EXPECT_EQ(runner.Shown[1].Text, "Podane hasło jest błędne.\n" + prompt);
  EXPECT_EQ(runner.Unanswered, 0);
  const std::vector<std::string> expected = {"jawny.txt", "tajne/", "tajne/mapa.bin",
                                             "tajne/plan.txt"};
  EXPECT_EQ(TreeOf(Params.CopyTarget), expected);
  EXPECT_EQ(fs::file_size(Params.CopyTarget + "tajne/mapa.bin"), 70000u);
  EXPECT_EQ(fs::file_size(Params.CopyTarget + "tajne/plan.txt"), 3000u);
}

// Anuluj in the password dialog keeps what a run without a password gives: the encrypted
// entries are listed as not unpacked, the rest is copied. Their reason tells whether a password
// was given at all.
TEST_F(UnpackWindow, DecliningThePasswordListsTheEntries) {
  Params.CopySource = Disc.Path("GRA/HASLO.ZIP");
  CopyArchive("haslo.zip", Params.CopySource);
  struct TCase {
    std::vector<QString> Typed;  // the passwords given before Anuluj
    QString Reason;
  };
  const TCase cases[] = {{{}, " – nie podano hasła"}, {{"zle", "gorsze"}, " – złe hasło"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Reason.toStdString());
    fs::remove_all(Params.CopyTarget);
    TScriptedDialogRunner runner;
    for (const QString& password : c.Typed) runner.Push(TypePassword(password));
    runner.PushResult(kMrCancel);
    runner.PushResult(kMrOk);
    TfrmKopiuj form(Params);
    EXPECT_EQ(form.exec(), kMrOk);
    ASSERT_EQ(runner.Shown.size(), c.Typed.size() + 2);
    EXPECT_EQ(runner.Shown[0].ObjectName, "frmHaslo");
    EXPECT_EQ(runner.Shown.back().Text, "Uwaga: nie rozpakowano następujących plików:\r"
                                        "tajne/plan.txt" + c.Reason + "\r"
                                        "tajne/mapa.bin" + c.Reason);
    EXPECT_EQ(TreeOf(Params.CopyTarget), std::vector<std::string>({"jawny.txt"}));
  }
}

// Escape closes the password dialog as Cancel when released, and only when its press came to the
// dialog: the release of an Escape that closed a window above it does nothing.
TEST(PasswordDialog, EscapeCancelsOnlyWhenItsPressWasSeen) {
  TfrmHaslo form("A.ZIP", false, nullptr);
  form.show();
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(form.txtHaslo, &release);
  EXPECT_TRUE(form.isVisible());
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(form.txtHaslo, &press);
  EXPECT_TRUE(form.isVisible()) << "closes on the release, not on the press";
  QApplication::sendEvent(form.txtHaslo, &release);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.result(), kMrCancel);
}

TEST_F(UnpackWindow, AtMostTwentyNamesAreListed) {
  CopyArchive("wiele_pominietych.zip", Params.CopySource);  // 23 encrypted entries
  const TCopyRun run = RunCopy(Params, {}, {kMrCancel, kMrOk});
  EXPECT_EQ(run.Result, kMrOk);
  ASSERT_EQ(run.Shown.size(), 2u);
  const QStringList lines = run.Shown[1].Text.split('\r');
  ASSERT_EQ(lines.size(), 22);
  EXPECT_EQ(lines[20], "plik119.txt – nie podano hasła");
  EXPECT_EQ(lines[21], "i 3 innych");
}

TEST_F(UnpackWindow, AMissingOrUnopenableArchiveIsReported) {
  const QString source = QString::fromStdString(Params.CopySource);
  TCopyRun run = RunCopy(Params);
  EXPECT_EQ(run.Result, kMrCancel);
  ASSERT_EQ(run.Shown.size(), 1u);
  EXPECT_EQ(run.Shown[0].Text, "Błąd: Nie mogę znaleźć archiwa. " + source);

  WriteTextFile(Params.CopySource, "to nie jest archiwum");
  run = RunCopy(Params);
  EXPECT_EQ(run.Result, kMrCancel);
  ASSERT_EQ(run.Shown.size(), 1u);
  EXPECT_EQ(run.Shown[0].Text, "Błąd: Nie mogę otworzyć archiwa " + source +
                                   "\r\rThis is not a ZIP file or the structure of ZIP file is "
                                   "damaged!");
  EXPECT_FALSE(Exists(Params.CopyTarget));
}

TEST_F(UnpackWindow, AFullDiskGivesTheUnpackingError) {
  TSmallTmpfs small(64 * 1024);
  if (!small.Mounted()) GTEST_SKIP() << small.Reason();
  CopyArchive("pelny_dysk.zip", Params.CopySource);
  Params.CopyTarget = small.Root() + "GRA/";
  const TCopyRun run = RunCopy(Params);
  EXPECT_EQ(run.Result, kMrCancel);
  ASSERT_EQ(run.Shown.size(), 1u);
  EXPECT_TRUE(run.Shown[0].Text.startsWith("Błąd: Błąd podczas rozpakowywania archiwum.\r\r"))
      << run.Shown[0].Text.toStdString();
  EXPECT_FALSE(Exists(Params.CopyTarget + "duzy.bin"));
  EXPECT_FALSE(Exists(Params.CopyTarget + "z.txt"));
}

// A copy or an unpacking that fails names the path that failed, with '/' separators, and the
// system's reason in Polish: a full disk, a folder that cannot be made under a file or on a
// read-only disk (not the "no such file" of the first file copied into it).
TEST_F(UnpackWindow, FailuresNameThePathAndTheRealReason) {
  TSmallTmpfs full(64 * 1024);
  TSmallTmpfs readOnly(64 * 1024, true);
  if (!full.Mounted() || !readOnly.Mounted()) GTEST_SKIP() << full.Reason() << readOnly.Reason();
  const std::string file = Home.File("plik.txt", "x");
  Disc.File("GRA/A.TXT", "a");
  CopyArchive("pelny_katalog.zip", Disc.Path("pelny_katalog.zip"));
  const std::string archive = Disc.Path("pelny_katalog.zip");
  const struct {
    const char* Name;
    std::string Source;
    std::string Target;
    std::string Expected;
  } cases[] = {
      {"unpacking into a full disk", archive, full.Root() + "GRA/",
       "Error writing to file dane/pomoc.txt !\rBrak wolnego miejsca na dysku"},
      {"unpacking under a file", archive, file + "/GRA/",
       "Nie można utworzyć katalogu " + file + "/GRA/: Część ścieżki nie jest katalogiem"},
      {"unpacking onto a read-only disk", archive, readOnly.Root() + "GRA/",
       "Nie można utworzyć katalogu " + readOnly.Root() + "GRA/: Dysk jest tylko do odczytu"},
      {"copying onto a read-only disk", Disc.Path("GRA/"), readOnly.Root() + "GRA/",
       "Nie można utworzyć katalogu " + readOnly.Root() + "GRA/: Dysk jest tylko do odczytu"},
      {"copying under a file", Disc.Path("GRA/"), file + "/GRA/",
       "Nie można utworzyć katalogu " + file + "/GRA/: Część ścieżki nie jest katalogiem"},
  };
  for (const auto& c : cases) {
    const TCopyRun run = RunCopy({c.Source, c.Target, 1});
    EXPECT_EQ(run.Result, kMrCancel) << c.Name;
    ASSERT_EQ(run.Shown.size(), 1u) << c.Name;
    const QString text = run.Shown[0].Text;
    EXPECT_TRUE(text.endsWith("\r\r" + QString::fromStdString(c.Expected)))
        << c.Name << ": " << text.toStdString();
    EXPECT_FALSE(text.contains('\\')) << c.Name;
  }
}

}  // namespace

namespace {

TEST(CopyWindowAsUser, AnUnwritableTargetIsReportedNotSuccess) {
  if (geteuid() == 0) {
    const int status = RunCurrentTestAsNobody();
    if (status < 0) GTEST_SKIP() << "setpriv could not run this test as user 65534";
    EXPECT_EQ(status, 0) << "the test failed as user 65534 (its output is above)";
    return;
  }
  TTempTree disc;
  TTempTree home;
  disc.File("GRA/A.TXT", "a");
  CopyArchive("gra.zip", disc.Path("gra.zip"));
  const std::string locked = home.Dir("ZABLOKOWANY");
  ASSERT_EQ(chmod(locked.c_str(), 0555), 0);

  const TCopyRun copied = RunCopy({disc.Path("GRA/"), locked + "GRA/", 1});
  EXPECT_EQ(copied.Result, kMrCancel);
  ASSERT_EQ(copied.Shown.size(), 1u);
  EXPECT_TRUE(copied.Shown[0].Text.startsWith("Błąd: Błąd podczas kopiowania.\r\r"));

  const TCopyRun unpacked = RunCopy({disc.Path("gra.zip"), locked + "GRA/", 1});
  EXPECT_EQ(unpacked.Result, kMrCancel);
  ASSERT_EQ(unpacked.Shown.size(), 1u);
  EXPECT_TRUE(unpacked.Shown[0].Text.startsWith("Błąd: Błąd podczas rozpakowywania archiwum.\r\r"))
      << unpacked.Shown[0].Text.toStdString();
  EXPECT_EQ(TreeOf(locked), std::vector<std::string>());
}

}  // namespace
