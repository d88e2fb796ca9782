/*
 * Tests the copy-target dialog TfrmStuct: how it proposes a target folder under the base
 * directory, how it sizes a source folder or ZIP archive on its first timer tick, how it shows the
 * free space before and after copying, and how it accepts or refuses a typed target when Kopiuj is
 * pressed. Each test lays out a fake disc and home folder through the TargetDialog fixture, builds
 * the dialog from the copy parameters, and drives it by calling FirstSTimer, clicking buttons or
 * sending keys. The fixture's scripted runner answers any message box with a queued result and
 * records its text in Shown, where the tests check it.
 */
#include "browser/copy/u_struct.h"

#include "browser/copy/directory_list.h"
#include "browser/copy/format_bytes.h"
#include "browser/ui/dialog_runner.h"
#include "browser/ui/ext_dial.h"
#include "browser/ui/help_window.h"
#include "browser/zip/tsunzip.h"
#include "tests/copy/copy_test_support.h"
#include "tests/keyboard_walk.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

class TargetDialog : public ::testing::Test {
 protected:
  TTempTree Disc;
  TTempTree Home;
  TCopyParams Params;
  TScriptedDialogRunner Runner;

  // The source folder's sizable files total 1500 + 5 + 2000 = 3505 bytes. The dot file .ukryty
  // counts, but the files inside the hidden .cache folder do not. CopyTarget is a bare folder name
  // that the dialog puts under the base directory.
  void SetUp() override {
    Disc.File("WINAMP/WINAMP.EXE", std::string(1500, 'w'));
    Disc.File("WINAMP/.ukryty", "12345");
    Disc.File("WINAMP/SKINS/BASE.WSZ", std::string(2000, 's'));
    Disc.File("WINAMP/.cache/X.TMP", std::string(999, 'x'));  // hidden: not copied
    Home.Dir("VEXA");
    Params.CopySource = Disc.Path("WINAMP/");
    Params.CopyTarget = "WINAMP";
  }
};

TEST_F(TargetDialog, OpensAtTheBaseDirectoryWithTheDefaultTarget) {
  const struct {
    std::string Sciezka;
    std::string ListedDirectory;
  } cases[] = {
      {Home.Path("VEXA/"), Home.Path("VEXA/")},
      {Home.Path("VEXA"), Home.Path("VEXA/")},
      {Home.Path("NIE/MA/TAKIEGO/"), Home.Root()},  // the nearest existing folder above it
  };
  for (const auto& c : cases) {
    TfrmStuct form(Params, c.Sciezka, Disc.Root());
    EXPECT_EQ(form.windowTitle(), "Kopiowanie - wybór katalogu");
    // Mirrors how the dialog joins the base and the target: ".../VEXA" becomes ".../VEXA/WINAMP/".
    std::string expected = c.Sciezka;
    if (expected.back() != '/') expected += '/';
    EXPECT_EQ(form.txtKatalog->text(), Text(expected + "WINAMP/")) << c.Sciezka;
    EXPECT_EQ(form.StructDirectory->Directory(), c.ListedDirectory);
    EXPECT_EQ(form.lblCopyV->text(), "???");
    EXPECT_EQ(form.lblFreeAfterV->text(), "???");
    EXPECT_EQ(form.lblFreeV->text(), Text(FormatBytes(form.FreeSpace())));
    EXPECT_FALSE(form.btnKopiuj->isEnabled());
  }
}

// The first tick replaces whatever was typed with the default target. It sizes the source at 3505
// bytes, shown as "3,505", and shows the remaining free space in black.
TEST_F(TargetDialog, FirstTickSizesTheProgramAndEnablesCopying) {
  TfrmStuct form(Params, Home.Path("VEXA/"), Disc.Root());
  form.txtKatalog->setText("/edytowany/");
  form.FirstSTimer();
  EXPECT_EQ(Params.CopySize, 1500 + 5 + 2000);
  EXPECT_EQ(form.lblCopyV->text(), "3,505");
  EXPECT_EQ(form.FreeAfter(), form.FreeSpace() - 3505);
  EXPECT_EQ(form.lblFreeAfterV->text(), Text(FormatBytes(form.FreeAfter())));
  EXPECT_EQ(form.lblFreeAfterV->palette().color(QPalette::WindowText), QColor(0, 0, 0));
  EXPECT_TRUE(form.btnKopiuj->isEnabled());
  EXPECT_EQ(form.txtKatalog->text(), Text(Home.Path("VEXA/WINAMP/")));
  // Later ticks do nothing.
  Params.CopySize = 1;
  form.FirstSTimer();
  EXPECT_EQ(Params.CopySize, 1);
  EXPECT_TRUE(Runner.Shown.empty());
}

// An archive's size is the total of its entries, 3345 bytes for this one, and not the size of the
// ZIP file.
TEST_F(TargetDialog, AnArchiveIsSizedByItsEntries) {
  Params.CopySource = Disc.Path("WINAMP/winamp.ZIP");
  CopyArchive("rozmiar.zip", Params.CopySource);
  TfrmStuct form(Params, Home.Path("VEXA/"), Disc.Root());
  form.FirstSTimer();
  EXPECT_EQ(Params.CopySize, 3345);
  EXPECT_TRUE(form.btnKopiuj->isEnabled());
}

// Each source that cannot be found brings up one message naming the path, which the queued kMrOk
// answers. The dialog then ends with kMrCancel and Kopiuj stays disabled.
TEST_F(TargetDialog, NothingToCopyIsReportedAndCancels) {
  const std::string sources[] = {
      Disc.Path("BRAK/"),            // no such directory
      Disc.Path("WINAMP/brak.zip"),  // no such archive
  };
  for (const auto& source : sources) {
    Runner.PushResult(kMrOk);
    Params.CopySource = source;
    TfrmStuct form(Params, Home.Path("VEXA/"), Disc.Root());
    form.FirstSTimer();
    EXPECT_EQ(form.result(), kMrCancel) << source;
    EXPECT_FALSE(form.btnKopiuj->isEnabled());
    ASSERT_FALSE(Runner.Shown.empty());
    EXPECT_EQ(Runner.Shown.back().Text,
              "Błąd: Nie mogę znaleźć plików do kopiowania w katalogu " + Text(source));
  }
}

// An archive that is there but cannot be opened (not a ZIP, cut short, needing ZIP64) is
// reported as such, with the ZIP unit's reason, when the dialog sizes it.
TEST_F(TargetDialog, AnUnopenableArchiveIsReportedWithItsReason) {
  const std::string archive = Disc.Path("WINAMP/zepsuty.zip");
  CopyArchive("gra.zip", archive);
  // Taken from the intact copy once, so the cut-short case can trim 30 bytes from the full length.
  const auto whole = fs::file_size(archive);
  const struct {
    const char* Name;
    std::function<void()> Damage;
    std::string Reason;
  } cases[] = {
      {"not a ZIP", [&] { WriteTextFile(archive, "to nie jest archiwum"); },
       "This is not a ZIP file or the structure of ZIP file is damaged!"},
      {"cut short",
       [&] {
         // Each case copies the archive again, because the previous case left it damaged.
         CopyArchive("gra.zip", archive);
         fs::resize_file(archive, whole - 30);  // into the end record
       },
       "This is not a ZIP file or the structure of ZIP file is damaged!"},
      {"needs ZIP64",
       [&] {
         CopyArchive("gra.zip", archive);
         std::FILE* f = std::fopen(archive.c_str(), "r+b");
         // With no archive comment, the last 6 bytes of the end record are the 4-byte central
         // directory offset and the 2-byte comment length. An offset of all 0xFF bytes is the ZIP
         // standard's marker that the real value lies in a ZIP64 record.
         std::fseek(f, -6, SEEK_END);  // the end record's directory offset
         std::fputs("\xFF\xFF\xFF\xFF", f);
         std::fclose(f);
       },
       std::string(kZip64Message)},
  };
  Params.CopySource = archive;
  for (const auto& c : cases) {
    c.Damage();
    // Cleared for every case, so the check for exactly one message sees only this case's message.
    Runner.Shown.clear();
    Runner.PushResult(kMrOk);
    TfrmStuct form(Params, Home.Path("VEXA/"), Disc.Root());
    form.FirstSTimer();
    EXPECT_EQ(form.result(), kMrCancel) << c.Name;
    EXPECT_FALSE(form.btnKopiuj->isEnabled()) << c.Name;
    ASSERT_EQ(Runner.Shown.size(), 1u) << c.Name;
    // The message gives the path, two carriage returns, and then the ZIP unit's reason.
    EXPECT_EQ(Runner.Shown[0].Text.toStdString(),
              "Błąd: Nie mogę otworzyć archiwa " + archive + "\r\r" + c.Reason)
        << c.Name;
  }
}

// The test is skipped when no 64 KiB tmpfs can be mounted. A 200 KiB file overfills it, so the
// free space after copying goes negative, starts with '-' and turns red. Even so, Kopiuj accepts,
// and the target becomes the tmpfs root plus "WINAMP/".
TEST_F(TargetDialog, TooLittleSpaceIsShownInRedAndStillCopies) {
  TSmallTmpfs small(64 * 1024);
  if (!small.Mounted()) GTEST_SKIP() << small.Reason();
  Disc.File("WINAMP/DUZY.BIN", std::string(200 * 1024, 'd'));
  TfrmStuct form(Params, small.Root(), Disc.Root());
  form.FirstSTimer();
  EXPECT_LT(form.FreeAfter(), 0);
  EXPECT_TRUE(form.lblFreeAfterV->text().startsWith('-'));
  EXPECT_EQ(form.lblFreeAfterV->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  form.btnKopiuj->click();
  EXPECT_EQ(form.result(), kMrOk);
  EXPECT_EQ(Params.CopyTarget, small.Root() + "WINAMP/");
}

// The free space is that of the file system the typed target will be made on (its nearest
// existing folder), whichever volume the drive box shows.
TEST_F(TargetDialog, FreeSpaceIsThatOfTheTypedTargetsFileSystem) {
  // The free space follows the edit's text rather than the listed directory. A folder that does
  // not yet exist on the tmpfs reports at most 64 KiB, while a new folder under the home again
  // reports more. The label and FreeAfter change with the text.
  TSmallTmpfs small(64 * 1024);
  if (!small.Mounted()) GTEST_SKIP() << small.Reason();
  TfrmStuct form(Params, Home.Path("VEXA/"), Disc.Root());
  form.FirstSTimer();
  const std::int64_t homeFree = form.FreeSpace();
  ASSERT_GT(homeFree, 64 * 1024);
  form.txtKatalog->setText(Text(small.Root() + "NOWY/PODKATALOG/"));
  EXPECT_LE(form.FreeSpace(), 64 * 1024);
  EXPECT_EQ(form.lblFreeV->text(), Text(FormatBytes(form.FreeSpace())));
  EXPECT_EQ(form.FreeAfter(), form.FreeSpace() - Params.CopySize);
  form.txtKatalog->setText(Text(Home.Path("VEXA/NOWY/")));
  EXPECT_GT(form.FreeSpace(), 64 * 1024);
}

// F1 opens the copy target's help, and Tab reaches every control.
TEST_F(TargetDialog, F1OpensItsHelpAndTabReachesEveryControl) {
  // An empty help file at the disc root is enough for F1 to open the help window at context 105
  // without a message box. The window must be shown and active so that focus and key clicks reach
  // it, and UnreachedByTab starts its Tab walk from the edit that has the focus.
  Disc.File("VEXA.HLP", "");
  TfrmStuct form(Params, Home.Path("VEXA/"), Disc.Root());
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  form.FirstSTimer();
  form.txtKatalog->setFocus();
  EXPECT_EQ(UnreachedByTab(form), QStringList());
  EXPECT_EQ(UnnamedControls(form), QStringList());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
  EXPECT_TRUE(Runner.Shown.empty());
  ASSERT_NE(HelpWindowInstance(false), nullptr);
  EXPECT_EQ(HelpWindowInstance(false)->Context(), 105);
  HelpWindowInstance(false)->close();
  EXPECT_TRUE(form.isVisible());
}

// A catalogue's TargetDir that climbs out of the base folder: the proposed target stays in it, and
// Kopiuj pressed at once copies there.
TEST_F(TargetDialog, TheDefaultTargetStaysInTheBaseFolder) {
  // The ".." in the catalogue's target is dropped, so the proposal becomes
  // VEXA/.config/autostart/. The first tick keeps it, and Kopiuj accepts it as it stands. By
  // contrast, a ".." that the user types is refused, as the next test shows.
  Params.CopyTarget = "../.config/autostart";
  TfrmStuct form(Params, Home.Path("VEXA/"), Disc.Root());
  EXPECT_EQ(form.txtKatalog->text(), Text(Home.Path("VEXA/.config/autostart/")));
  form.FirstSTimer();
  EXPECT_EQ(form.txtKatalog->text(), Text(Home.Path("VEXA/.config/autostart/")));
  form.btnKopiuj->click();
  EXPECT_EQ(form.result(), kMrOk);
  EXPECT_EQ(Params.CopyTarget, Home.Path("VEXA/.config/autostart/"));
  EXPECT_TRUE(Runner.Shown.empty());
}

// An absolute path is accepted, with a slash added when missing. A relative path, an empty path, a
// name with a forbidden character or a path with ".." is refused with one message. On a refusal
// the result stays 0, CopyTarget keeps its old value, and the whole text is selected for retyping.
TEST_F(TargetDialog, KopiujAcceptsOnlyAValidTarget) {
  const struct {
    const char* Typed;
    const char* Accepted;  // nullptr: refused with Message
    const char* Message;
  } cases[] = {
      {"/home/ala/NOWY", "/home/ala/NOWY/", nullptr},
      {"/home/ala/GRY/", "/home/ala/GRY/", nullptr},
      {"NOWY", nullptr, "Błędna ścieżka"},
      {"", nullptr, "Błędna ścieżka"},
      {"/home/a*b", nullptr, "Nazwa katalogu nie może zawierać następujących znaków : \\/:*?\"<>|"},
      {"/home/ala/VEXA/../.config/autostart", nullptr, "Błędna ścieżka"},
  };
  for (const auto& c : cases) {
    Params.CopyTarget = "WINAMP";
    TfrmStuct form(Params, Home.Path("VEXA/"), Disc.Root());
    form.FirstSTimer();
    // The result is reset, so a refusal, which leaves it alone, can be told apart from an
    // acceptance.
    form.setResult(0);
    form.txtKatalog->setText(QString::fromUtf8(c.Typed));
    Runner.Shown.clear();
    // A message box is expected, and given an answer, only when the target is refused.
    if (!c.Accepted) Runner.PushResult(kMrOk);
    form.btnKopiuj->click();
    if (c.Accepted) {
      EXPECT_EQ(form.result(), kMrOk) << c.Typed;
      EXPECT_EQ(Params.CopyTarget, c.Accepted);
      EXPECT_TRUE(Runner.Shown.empty());
    } else {
      EXPECT_EQ(form.result(), 0) << c.Typed;
      EXPECT_EQ(Params.CopyTarget, "WINAMP");
      ASSERT_EQ(Runner.Shown.size(), 1u);
      EXPECT_EQ(Runner.Shown[0].Text, QString::fromUtf8(c.Message));
      EXPECT_EQ(form.txtKatalog->selectedText(), form.txtKatalog->text());
    }
  }
}

// Choosing a directory in the list rewrites the target as that directory plus "WINAMP/".
TEST_F(TargetDialog, TheDirectoryListAndTheDriveBoxSetTheTarget) {
  TfrmStuct form(Params, Home.Path("VEXA/"), Disc.Root());
  ASSERT_TRUE(form.StructDirectory->SetDirectory(Disc.Root()));
  EXPECT_EQ(form.txtKatalog->text(), Text(Disc.Path("WINAMP/")));
  // A volume that cannot be read leaves the box and the list where they were.
  const int before = form.cmbDrive->currentIndex();
  form.cmbDrive->addItem("/nie-ma-takiego-dysku/", QByteArray("/nie-ma-takiego-dysku/"));
  form.cmbDrive->setCurrentIndex(form.cmbDrive->count() - 1);
  // Called directly because setCurrentIndex alone is not relied on to trigger it. When the volume
  // cannot be read, the box's index and the list's directory go back to what they were.
  form.cmbDriveChange();
  EXPECT_EQ(form.cmbDrive->currentIndex(), before);
  EXPECT_EQ(form.StructDirectory->Directory(), Disc.Root());
}

// The dialog is cancelled by the release of Escape, not by the press.
TEST_F(TargetDialog, EscapeReleasedOnAControlCancels) {
  TfrmStuct form(Params, Home.Path("VEXA/"), Disc.Root());
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(form.txtKatalog, &press);
  EXPECT_EQ(form.result(), 0) << "pressing alone does not close";
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(form.txtKatalog, &release);
  EXPECT_EQ(form.result(), kMrCancel);
}

// A count that takes long (a large folder, a slow disc) runs beside the dialog: the figure so far
// shows, and Anuluj or Escape closes the dialog at once, stops the count and reports nothing.
TEST_F(TargetDialog, ALongCountShowsHowFarItGotAndEndsWithTheDialog) {
  // Each pass replaces the size count with one that keeps reporting 123456 until goOn returns
  // false. The one-minute deadline keeps its thread from spinning forever should the stop never
  // come.
  for (const bool byEscape : {false, true}) {
    TfrmStuct form(Params, Home.Path("VEXA/"), Disc.Root());
    form.show();
    // Shared with the counting lambda, so the flag outlives the form that the count may outlast.
    auto stopped = std::make_shared<std::atomic<bool>>(false);
    form.SizeCount = [stopped](const std::string&, const TSizeProgress& goOn) {
      // Goes on until it is told to stop (for at most a minute, should that never come).
      const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
      while (goOn(123456) && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      *stopped = true;
      return TResult<std::int64_t>(std::int64_t{123456});
    };
    QString shown;
    // Polls every 5 ms while FirstSTimer processes events. Once the label shows the figure so far,
    // marked by the trailing "…", it cancels with Escape or Anuluj.
    QTimer user;  // the user, who acts once the figure shows
    QObject::connect(&user, &QTimer::timeout, [&] {
      if (form.lblCopyV->text() != QStringLiteral("123,456…")) return;
      shown = form.lblCopyV->text();
      user.stop();
      if (byEscape) {
        QTest::keyPress(form.txtKatalog, Qt::Key_Escape);
        QTest::keyRelease(form.txtKatalog, Qt::Key_Escape);
      } else {
        QTest::mouseClick(form.btnAnuluj, Qt::LeftButton);
      }
    });
    user.start(5);
    form.FirstSTimer();
    EXPECT_EQ(shown, QStringLiteral("123,456…")) << byEscape;
    EXPECT_EQ(form.result(), kMrCancel) << byEscape;
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.btnKopiuj->isEnabled());
    EXPECT_TRUE(Runner.Shown.empty());
    // The count runs on past the dialog's close, so the test waits up to 5 s for it to notice the
    // stop.
    QTRY_VERIFY_WITH_TIMEOUT(stopped->load(), 5000);
  }
}

// An Escape whose press closed a message box or the drive list must not cancel the dialog when its
// release lands on a control. Only a press and a release that both happen in the dialog cancel it.
TEST_F(TargetDialog, TheEscThatClosedAMessageOrTheDriveListLeavesTheDialogOpen) {
  TfrmStuct form(Params, Home.Path("VEXA/"), Disc.Root());
  form.show();
  form.FirstSTimer();

  // "Błędna ścieżka" closes on the press of Esc; the release reaches the path's edit.
  form.txtKatalog->setText("NOWY");
  // The message box closes on the press of Esc, so the release below arrives at the edit on its
  // own.
  Runner.Push([](QDialog& message) {
    QTest::keyPress(&message, Qt::Key_Escape);
    return kMrOk;
  });
  form.btnKopiujClick();
  ASSERT_EQ(Runner.Shown.size(), 1u);
  EXPECT_EQ(Runner.Shown[0].Text, "Błędna ścieżka");
  QTest::keyRelease(form.txtKatalog, Qt::Key_Escape);
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.result(), 0);
  EXPECT_EQ(form.txtKatalog->selectedText(), "NOWY");

  // The drive box's list closes on the press; the release reaches the drive box.
  form.cmbDrive->showPopup();
  QTest::keyPress(form.cmbDrive->view(), Qt::Key_Escape);
  EXPECT_FALSE(form.cmbDrive->view()->isVisible());
  QTest::keyRelease(form.cmbDrive, Qt::Key_Escape);
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.result(), 0);

  // An Esc pressed and released in the dialog itself still cancels it.
  QTest::keyClick(form.cmbDrive, Qt::Key_Escape);
  EXPECT_EQ(form.result(), kMrCancel);
}

}  // namespace

namespace {

// A sparse 3 GiB file, 3 << 30 = 3,221,225,472 bytes, plus the 3505 bytes gives 3,221,228,977.
// This checks that sizes, labels and the free space after copying use 64-bit arithmetic.
TEST_F(TargetDialog, SizesOverTwoGibibytesAreNeitherNegativeNorWrapped) {
  // A sparse file: its size counts, its blocks cost nothing.
  const std::string big = Disc.File("WINAMP/DANE.BIN", "");
  fs::resize_file(big, 3ull << 30);
  TfrmStuct form(Params, Home.Path("VEXA/"), Disc.Root());
  form.FirstSTimer();
  EXPECT_EQ(Params.CopySize, (3ll << 30) + 3505);
  EXPECT_EQ(form.lblCopyV->text(), "3,221,228,977");
  EXPECT_EQ(form.FreeAfter(), form.FreeSpace() - Params.CopySize);
}

// The archive's entries add up to 3,000,001,000 bytes, past 32 bits, and the whole figure must
// come through with no message shown.
TEST_F(TargetDialog, AnArchiveEntryOfThreeGigabytesCountsInFull) {
  Params.CopySource = Disc.Path("WINAMP/winamp.zip");
  CopyArchive("trzy_gb.zip", Params.CopySource);
  TfrmStuct form(Params, Home.Path("VEXA/"), Disc.Root());
  form.FirstSTimer();
  EXPECT_EQ(Params.CopySize, 3'000'001'000LL);
  EXPECT_EQ(form.lblCopyV->text(), "3,000,001,000");
  EXPECT_EQ(form.FreeAfter(), form.FreeSpace() - Params.CopySize);
  EXPECT_TRUE(Runner.Shown.empty());
}

}  // namespace
