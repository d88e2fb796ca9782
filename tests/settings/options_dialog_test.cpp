// The options dialog and its command: what the dialog shows, the enabling rule of the interface
// buttons, Escape per kind of control, and the command's outcomes in the settings file and the
// launcher for each answer.
#include "browser/settings/directory_edit.h"
#include "browser/settings/ini_tools.h"
#include "browser/settings/options_command.h"
#include "browser/settings/u_option.h"
#include "browser/ui/dialog_runner.h"
#include "browser/ui/ext_dial.h"
#include "browser/ui/help_window.h"
#include "tests/keyboard_walk.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Records how the command treated the main window, and saves into a real settings file.
struct THostProbe {
  // The probe keeps a reference to the caller's options, so each save writes the options as the
  // command has changed them by that moment. The host's callbacks capture this, so the probe must
  // outlive every host it builds.
  explicit THostProbe(TOption& options) : Options(options) {}

  // The host only counts or flags what the command asks of the main window, so a test can read
  // from the counters which steps ran. The drive root is the one input passed through unchanged.
  TOptionsCommandHost Host(const std::string& driveRoot) {
    TOptionsCommandHost host;
    host.DriveRoot = driveRoot;
    host.HideHint = [this] { ++HintsHidden; };
    host.SaveOptions = [this] {
      ++Saves;
      // ASSERT_TRUE inside this lambda returns from the callback alone: a failed save marks the
      // test failed, but the command goes on running.
      ASSERT_TRUE(SaveOptions(Options, File()).Ok());
    };
    host.SetSwitchingInterface = [this] { Switching = true; };
    host.CloseMainWindow = [this] { ++Closes; };
    return host;
  }

  // Each probe has its own temporary directory, so every test starts with no settings file, and
  // the file is removed along with the probe.
  std::filesystem::path File() const { return (Dir.path() + "/PELTA.INI").toStdString(); }
  // Reads the file into a fresh TOption, so checks compare what was actually written rather than
  // the object in memory. The load result is not checked.
  TOption Saved() const {
    TOption saved;
    LoadOptions(saved, File());
    return saved;
  }

  TOption& Options;
  QTemporaryDir Dir;
  int HintsHidden = 0;
  int Saves = 0;
  int Closes = 0;
  bool Switching = false;
};

// Tests below read InterfejsN 2 back as rdiOption1 checked, and they expect Sciezka, which already
// ends in a separator, to appear unchanged in txtOption13.
TOption StartOptions() {
  TOption options;
  options.InterfejsN = 2;  // the browser always runs as the standard interface
  options.Koniec = true;
  options.Sciezka = "/home/ala/VEXA/";
  return options;
}

// Each row checks one interface button and expects the three hint controls to follow it. The order
// covers both directions: enabled to disabled, disabled back to enabled, and rdiOption3 again
// after rdiOption4. The directory controls must stay enabled in every row.
TEST(OptionsDialog, InterfaceButtonsEnableTheListControls) {
  struct TCase {
    const char* Button;
    bool Enabled;
  } const cases[] = {{"rdiOption3", false}, {"rdiOption1", true}, {"rdiOption4", true},
                     {"rdiOption3", false}, {"rdiOption4", true}};
  // An empty help path, since nothing in this test presses F1.
  TfrmOption dialog(QString{});
  for (const TCase& c : cases) {
    // The lookup goes by object name, so each row also proves that the name in the table exists; a
    // wrong name would dereference null.
    dialog.findChild<QRadioButton*>(c.Button)->setChecked(true);  // in code, as the command does
    EXPECT_EQ(dialog.chkOption2->isEnabled(), c.Enabled) << c.Button;
    EXPECT_EQ(dialog.rdiOption8->isEnabled(), c.Enabled) << c.Button;
    EXPECT_EQ(dialog.rdiOption9->isEnabled(), c.Enabled) << c.Button;
    EXPECT_TRUE(dialog.rdiOption13->isEnabled());
    EXPECT_TRUE(dialog.txtOption13->isEnabled());
  }
  // A click goes through the same rule.
  QTest::mouseClick(dialog.rdiOption3, Qt::LeftButton);
  // The click is checked only after the last row, rdiOption4, had left the controls enabled, so
  // this shows the click itself disabled them.
  EXPECT_FALSE(dialog.chkOption2->isEnabled());
}

// Captions are compared character for character as they stand. The size is only a lower bound, so
// the layout may grow but not shrink.
TEST(OptionsDialog, TextsAsTheUserSeesThem) {
  TfrmOption dialog(QString{});
  EXPECT_EQ(dialog.windowTitle(), "Opcje");
  EXPECT_EQ(dialog.grbOption4->title(), " Dymki podpowiedzi w panelu \"Programy\" ");
  EXPECT_EQ(dialog.GroupBox1->title(), " Domyśny katalog na kopiowane materiały ");
  EXPECT_EQ(dialog.rdiOption13->text(), "Wyłączone ");
  EXPECT_EQ(dialog.btnZnajdz->text(), "&Zastosuj");
  EXPECT_GE(dialog.width(), 301);
  EXPECT_GE(dialog.height(), 305);
}

// Each control gets its own freshly shown dialog, because a successful check hides the dialog. On
// every control listed, the key press keeps the dialog open and the release closes it as
// kMrCancel.
TEST(OptionsDialog, EscapeReleasedClosesAsCancelExceptOnTheDirectoryEdit) {
  for (const char* name : {"chkOption2", "rdiOption3", "rdiOption1", "rdiOption4", "rdiOption8",
                           "rdiOption9", "rdiOption13", "btnZnajdz", "btnAnuluj", "btnPomoc"}) {
    TfrmOption dialog(QString{});
    dialog.show();
    QWidget* control = dialog.findChild<QWidget*>(name);
    // ASSERT stops the whole test at the first missing name, rather than dereferencing null in
    // findChild's result.
    ASSERT_NE(control, nullptr) << name;
    QTest::keyPress(control, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible()) << name << ": the press alone does not close";
    QTest::keyRelease(control, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible()) << name;
    EXPECT_EQ(dialog.result(), kMrCancel) << name;
  }
  TfrmOption dialog(QString{});
  dialog.show();
  // keyClick sends both press and release. Even so, the dialog stays visible, so the directory
  // edit's text field handles Escape itself.
  QTest::keyClick(dialog.txtOption13->Edit, Qt::Key_Escape);
  EXPECT_TRUE(dialog.isVisible());
}

// Tab stops once in each radio group, on its checked button, and reaches every control, the
// folder button "…" included; F1 opens the options topic.
TEST(OptionsDialog, TabLandsOnTheCheckedButtonsAndReachesEveryControl) {
  TfrmOption dialog(QString{});
  // The buttons checked before show decide which button in each radio group takes the group's
  // single tab stop.
  dialog.rdiOption1->setChecked(true);  // "Standardowy"
  dialog.rdiOption9->setChecked(true);
  dialog.show();
  // Focus moves only inside an active window, so the walk waits for activation first.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  dialog.chkOption2->setFocus();
  // The expected order is the checkbox, one stop per radio group on its checked button, the edit
  // and its "…" button, then the three push buttons.
  const std::vector<QWidget*> expected = {
      dialog.chkOption2, dialog.rdiOption1,       dialog.rdiOption9, dialog.txtOption13->Edit,
      dialog.txtOption13->Button, dialog.btnZnajdz, dialog.btnAnuluj, dialog.btnPomoc};
  EXPECT_EQ(TabStops(), expected);
  EXPECT_EQ(UnreachedByTab(dialog), QStringList());
  EXPECT_EQ(UnnamedControls(dialog), QStringList());

  // With "HTML" the hint buttons are greyed out: the hint group's stop moves to the one left.
  dialog.rdiOption3->setChecked(true);
  dialog.txtOption13->Edit->setFocus();
  QTest::keyClick(dialog.txtOption13->Edit, Qt::Key_Backtab);
  // The first Backtab from the edit lands in the hint group on rdiOption13. The second reaches the
  // interface group's checked rdiOption3.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  EXPECT_EQ(QApplication::focusWidget(), dialog.rdiOption3);
  // Tab from the interface group skips the disabled hint buttons and stops on rdiOption13, even
  // though rdiOption9 is the checked one.
  QTest::keyClick(dialog.rdiOption3, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), dialog.rdiOption13);
}

TEST(OptionsDialog, F1OpensItsHelp) {
  QTemporaryDir dir;
  // An empty file is enough; it only has to exist at the path the dialog is given.
  const QString helpFile = dir.filePath(QStringLiteral("VEXAS.HLP"));
  QFile file(helpFile);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  // The runner is installed so that any dialog shown on the F1 path is recorded rather than run.
  // The test expects none.
  TScriptedDialogRunner runner;
  TfrmOption dialog(helpFile);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  dialog.txtOption13->Edit->setFocus();
  QTest::keyClick(dialog.txtOption13->Edit, Qt::Key_F1);
  EXPECT_TRUE(runner.Shown.empty());
  ASSERT_NE(HelpWindowInstance(false), nullptr);
  EXPECT_EQ(HelpWindowInstance(false)->Context(), kOptionsHelpContext);
  // Closed at the end so that later tests do not find this help window still open.
  HelpWindowInstance(false)->close();
}

// SetChooser swaps in a chooser that records its start folder and returns a fixed path. The edit's
// text names folders that do not exist, so the start falls back to the nearest existing ancestor,
// here the temporary directory.
TEST(OptionsDialog, DirectoryButtonPutsTheChosenFolderBackWithASeparator) {
  QString startedAt;
  TDirectoryEdit::SetChooser([&](QWidget*, const QString& start) {
    startedAt = start;
    return QStringLiteral("/tmp/wybrany");
  });
  TDirectoryEdit edit;
  edit.setText(QDir::tempPath() + "/nie-ma-takiego/podkatalogu/");
  edit.ChooseDirectory();
  EXPECT_EQ(startedAt, QDir::tempPath());  // the nearest existing folder above the text
  EXPECT_EQ(edit.text(), "/tmp/wybrany/");
  // An empty answer counts as cancel and leaves the text as it was.
  TDirectoryEdit::SetChooser([](QWidget*, const QString&) { return QString(); });
  edit.ChooseDirectory();
  EXPECT_EQ(edit.text(), "/tmp/wybrany/");  // cancelled: unchanged
  // The chooser is static, so it is reset here to keep the replacement from leaking into other
  // tests.
  TDirectoryEdit::SetChooser({});
}

// The dialog opens filled from StartOptions. The change made before Cancel is discarded: Dymki
// stays 1 both in memory and in the file. The hint is hidden and the options are saved exactly
// once, even on Cancel.
TEST(OptionsCommand, CancelShowsTheSettingsAndStillSaves) {
  TOption options = StartOptions();
  THostProbe probe(options);
  TScriptedDialogRunner runner;
  // Push queues a callback that receives the dialog when the runner shows it; the value it returns
  // becomes the dialog's result.
  runner.Push([](QDialog& d) {
    auto& dialog = static_cast<TfrmOption&>(d);
    EXPECT_TRUE(dialog.rdiOption1->isChecked());  // "Standardowy" right after start
    EXPECT_TRUE(dialog.chkOption2->isChecked());
    EXPECT_TRUE(dialog.rdiOption8->isChecked());
    EXPECT_EQ(dialog.txtOption13->text(), "/home/ala/VEXA/");
    dialog.rdiOption13->setChecked(true);  // changed, then cancelled
    return kMrCancel;
  });
  // A drive root that does not exist; the Cancel path never reaches it.
  RunOptionsCommand(options, probe.Host("/nonexistent/"));

  EXPECT_EQ(probe.HintsHidden, 1);
  EXPECT_EQ(probe.Saves, 1);
  EXPECT_EQ(options.Dymki, 1);
  EXPECT_EQ(probe.Saved().Dymki, 1);
  EXPECT_EQ(probe.Saved().InterfejsN, 2);
  EXPECT_EQ(runner.Shown.size(), 1u);
}

// OK with rdiOption3 leads to a confirmation question. Answering kMrNo leaves the interface at 2
// and neither closes nor switches. The hint and directory changes made in the same dialog are
// still applied and saved.
TEST(OptionsCommand, HtmlAnsweredNoKeepsTheBrowserAndTheOtherChanges) {
  TOption options = StartOptions();
  THostProbe probe(options);
  TScriptedDialogRunner runner;
  runner.Push([](QDialog& d) {
    auto& dialog = static_cast<TfrmOption&>(d);
    dialog.rdiOption13->setChecked(true);
    dialog.txtOption13->setText("/srv/programy");
    QTest::mouseClick(dialog.rdiOption3, Qt::LeftButton);
    return kMrOk;
  });
  // PushResult answers the second dialog shown, which is the confirmation question.
  runner.PushResult(kMrNo);
  RunOptionsCommand(options, probe.Host("/nonexistent/"));

  // Two dialogs: the options and the question. No error message follows a No.
  ASSERT_EQ(runner.Shown.size(), 2u);
  EXPECT_EQ(runner.Shown[1].Text, "Czy na pewno chcesz zmienić interfejs na HTML-owy ?");
  EXPECT_EQ(probe.Closes, 0);
  EXPECT_FALSE(probe.Switching);
  EXPECT_EQ(options.InterfejsN, 2);
  EXPECT_EQ(options.Dymki, 0);
  EXPECT_EQ(options.Sciezka, "/srv/programy");  // taken unchecked, no separator added
  EXPECT_EQ(probe.Saved().InterfejsN, 2);
  EXPECT_EQ(probe.Saved().Dymki, 0);
}

// An emptied directory field is replaced by DefaultSciezka() both in memory and in the saved file.
TEST(OptionsCommand, EmptyDirectoryStoresTheDefault) {
  TOption options = StartOptions();
  THostProbe probe(options);
  TScriptedDialogRunner runner;
  runner.Push([](QDialog& d) {
    static_cast<TfrmOption&>(d).txtOption13->setText(QString());
    return kMrOk;
  });
  RunOptionsCommand(options, probe.Host("/nonexistent/"));
  EXPECT_EQ(options.Sciezka, DefaultSciezka());
  EXPECT_EQ(probe.Saved().Sciezka, DefaultSciezka());
}

// rdiOption4 with Yes maps to InterfejsN 0. With the disc root missing, an error report is shown
// as the third dialog. Nothing is closed or switched, no save happens now, and the working
// directory is left as it was.
TEST(OptionsCommand, MissingDiscRootLaunchesNothingAndSavesNothingNow) {
  TOption options = StartOptions();
  THostProbe probe(options);
  TScriptedDialogRunner runner;
  runner.Push([](QDialog& d) {
    static_cast<TfrmOption&>(d).rdiOption4->setChecked(true);
    return kMrOk;
  });
  runner.PushResult(kMrYes);
  runner.PushResult(kMrOk);  // the error report
  // Recorded so the test can prove the failed attempt leaves the working directory where it was.
  const QString before = QDir::currentPath();
  RunOptionsCommand(options, probe.Host("/nonexistent-disc-root/"));

  ASSERT_EQ(runner.Shown.size(), 3u);
  EXPECT_EQ(runner.Shown[1].Text, "Czy na pewno chcesz zmienić interfejs na multimedialny ?");
  EXPECT_EQ(probe.Closes, 0);
  EXPECT_FALSE(probe.Switching);
  EXPECT_EQ(probe.Saves, 0);
  EXPECT_EQ(options.InterfejsN, 0);  // kept; the exit saves it
  EXPECT_EQ(QDir::currentPath(), before);
}

// The other interface's start file is not on the disc: the browser says so and stays open (the
// user is never left without an interface), and the disc is not held as the working directory.
TEST(OptionsCommand, AStartFileThatCannotBeOpenedKeepsTheBrowser) {
  // Unlike the missing root above, this root exists and only the start file is absent.
  QTemporaryDir disc;  // no index.htm
  TOption options = StartOptions();
  THostProbe probe(options);
  TScriptedDialogRunner runner;
  runner.Push([](QDialog& d) {
    static_cast<TfrmOption&>(d).rdiOption3->setChecked(true);
    return kMrOk;
  });
  runner.PushResult(kMrYes);
  runner.PushResult(kMrOk);  // the error report
  const QString before = QDir::currentPath();
  RunOptionsCommand(options, probe.Host(disc.path().toStdString() + "/"));

  ASSERT_EQ(runner.Shown.size(), 3u);
  EXPECT_EQ(runner.Shown[1].Text, "Czy na pewno chcesz zmienić interfejs na HTML-owy ?");
  // Only the end of the message is fixed; what comes before it may vary.
  EXPECT_TRUE(runner.Shown[2].Text.endsWith("Nie znaleziono pliku")) << runner.Shown[2].Text.toStdString();
  EXPECT_EQ(probe.Closes, 0);
  EXPECT_FALSE(probe.Switching);
  EXPECT_EQ(QDir::currentPath(), before);
}

TEST(OptionsCommand, MultimediaAnsweredYesStartsTheDiscProgramAndCloses) {
  QTemporaryDir disc;
  QTemporaryDir bin;
  ASSERT_TRUE(QDir(disc.path()).mkpath("BROWSER"));
  QFile exe(disc.path() + "/BROWSER/Vexa-CD.EXE");  // found in any letter case
  ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
  exe.close();
  // A stand-in wine that records its arguments.
  const QString record = bin.path() + "/wine.args";
  QFile wine(bin.path() + "/wine");
  ASSERT_TRUE(wine.open(QIODevice::WriteOnly));
  // Written under another name first, so the record appears whole.
  wine.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.part' && mv '%1.part' '%1'\n")
                 .arg(record)
                 .toUtf8());
  wine.close();
  // Owner execute permission is what lets the shell find and run the script through PATH.
  wine.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QByteArray oldPath = qgetenv("PATH");
  // The fake wine is put first on PATH so it is found before any real one. PATH is restored right
  // after the command, before any ASSERT can end the test early.
  qputenv("PATH", bin.path().toUtf8() + ":" + oldPath);
  // Success leaves the working directory on the disc, so the old one is restored at the end.
  const QString oldCurrent = QDir::currentPath();

  TOption options = StartOptions();
  THostProbe probe(options);
  {
    // The runner exists only inside this block, so it is gone before the checks below run.
    TScriptedDialogRunner runner;
    runner.Push([](QDialog& d) {
      static_cast<TfrmOption&>(d).rdiOption4->setChecked(true);
      return kMrOk;
    });
    runner.PushResult(kMrYes);
    RunOptionsCommand(options, probe.Host(disc.path().toStdString() + "/"));
    EXPECT_EQ(runner.Shown.size(), 2u);  // no error shown
  }
  qputenv("PATH", oldPath);

  // Unlike the failed launches above, success flags the switch, closes the main window once, and
  // saves once.
  EXPECT_TRUE(probe.Switching);
  EXPECT_EQ(probe.Closes, 1);
  EXPECT_EQ(probe.Saves, 1);
  EXPECT_EQ(probe.Saved().InterfejsN, 0);
  // Both sides are compared in resolved form, because the temporary path may reach the disc
  // through a symlink.
  EXPECT_EQ(QDir::currentPath(), QDir(disc.path()).canonicalPath());
  // wine is started without waiting for it, so the test polls for up to five seconds until the
  // record file appears.
  QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 5000);
  QFile args(record);
  ASSERT_TRUE(args.open(QIODevice::ReadOnly));
  // The script writes one argument per line. SkipEmptyParts drops the empty piece after the final
  // newline.
  const QStringList lines = QString::fromUtf8(args.readAll()).split('\n', Qt::SkipEmptyParts);
  ASSERT_GE(lines.size(), 3);
  EXPECT_EQ(lines[0], "start");
  EXPECT_EQ(lines[1], "/unix");
  // Only the tail is checked, since the disc prefix may be written in another form.
  EXPECT_TRUE(lines[2].endsWith("/BROWSER/Vexa-CD.EXE")) << lines[2].toStdString();
  QDir::setCurrent(oldCurrent);
}

}  // namespace
