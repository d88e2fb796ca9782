// The find command's flow: which results windows exist after a search of either kind, with and
// without hits, which warning was shown, the freeing of old windows by the next search and by
// the tree layout switch, and windows freed while the search lets events through.
#include "browser/search/arch.h"
#include "browser/search/arch_grid.h"
#include "browser/search/arch_writer.h"
#include "browser/search/find_command.h"
#include "browser/search/u_find.h"
#include "browser/search/u_show_find_arch.h"
#include "browser/ui/dialog_runner.h"
#include "browser/ui/ext_dial.h"
#include "tests/scratch_dir.h"
#include "tests/search/fake_main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

const char* const kNothingFound = "Brak elementów spełniających ten warunek.";

TArchive MakeArchive() {
  const TArchiveRec entries[] = {
      {"CD 1/98", "GRY\\SZACHY", "Szachy 3D", "gra logiczna"},
      {"CD 2/98", "GRY\\WARCABY", "Warcaby", "gra planszowa"},
      {"CD 3/98", "NARZ", "Kompresor", "archiwizer plikow"},
  };
  TResult<std::string> bytes = WriteArchiveIndex(entries, kDefaultArchiveKey);
  EXPECT_TRUE(bytes.Ok());
  TArchive archive;
  archive.LoadArchiveBytes(bytes.Value(), kDefaultArchiveKey);
  return archive;
}

class FindCommandTest : public ::testing::Test {
 protected:
  FindCommandTest()
      : Main({{"root", "GRY", "Gry"}, {"root", "NARZ", "Narzędzia"}},
             {{"Szachy", "GRY", "gra w szachy"},
              {"Kalkulator", "NARZ", "liczy"},
              {"Szachy", "NARZ", "inne szachy"}}),
        Archive(MakeArchive()) {
    Context.MainWindow = &Main.Window;
    Context.Target = Main.Target();
    Context.Archive = [this] { return &Archive; };
    Context.HelpFile = QStringLiteral("/nonexistent/VEXAS.HLP");
  }

  // Answers the find dialog with a pattern and the kind of search, then runs the command.
  void Find(const QString& pattern, bool archive, int result = kMrOk) {
    Runner.Push([=](QDialog& d) {
      auto& dialog = static_cast<TfrmFind&>(d);
      dialog.txtSzukany->setText(pattern);
      (archive ? dialog.arch : dialog.curr)->setChecked(true);
      return result;
    });
    RunFindCommand(Context, FoundWindow, ArchWindow);
  }

  TfrmZnalezione* Found() const { return qobject_cast<TfrmZnalezione*>(FoundWindow.data()); }
  TfrmArchZnalez* ArchFound() const { return qobject_cast<TfrmArchZnalez*>(ArchWindow.data()); }

  std::vector<QString> Warnings() const {
    std::vector<QString> texts;
    for (const TShownDialog& shown : Runner.Shown) {
      if (shown.ObjectName != "frmFind") texts.push_back(shown.Text);
    }
    return texts;
  }

  TScriptedDialogRunner Runner;
  TFakeMainWindow Main;
  TArchive Archive;
  TFindContext Context;
  QPointer<QWidget> FoundWindow;
  QPointer<QWidget> ArchWindow;
};

TEST_F(FindCommandTest, CurrentDiscHitsShowOnlyTheCurrentDiscWindow) {
  Find(QStringLiteral("szachy"), false);
  ASSERT_NE(Found(), nullptr);
  EXPECT_EQ(ArchFound(), nullptr);
  EXPECT_TRUE(Found()->isVisible());
  EXPECT_EQ(Found()->FoundNames(), std::vector<std::string>{"Szachy"});
  EXPECT_EQ(Main.Catalogue.FoundCategoryKeys, std::vector<std::string>{"GRY"});
  EXPECT_TRUE(Warnings().empty());
  ASSERT_EQ(Runner.Shown.size(), 1u);
  EXPECT_EQ(Runner.Shown[0].Caption, "Wyszukiwanie");
}

// F1 in either results window opens the search's help (here: the message that the help file
// is missing, which names the file).
TEST_F(FindCommandTest, F1InAResultsWindowOpensTheSearchHelp) {
  for (const bool archive : {false, true}) {
    Find(archive ? QStringLiteral("gra") : QStringLiteral("szachy"), archive);
    QWidget* window = archive ? static_cast<QWidget*>(ArchFound()) : Found();
    ASSERT_NE(window, nullptr);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : window, Qt::Key_F1);
    EXPECT_EQ(Warnings(),
              std::vector<QString>{"Nie można otworzyć pliku pomocy /nonexistent/VEXAS.HLP"})
        << archive;
    Runner.Shown.clear();
  }
}

TEST_F(FindCommandTest, CurrentDiscWithoutHitsWarnsAndKeepsNoWindow) {
  Find(QStringLiteral("xyzzy"), false);
  EXPECT_EQ(Found(), nullptr);
  EXPECT_EQ(ArchFound(), nullptr);
  EXPECT_EQ(Warnings(), std::vector<QString>{kNothingFound});
  EXPECT_EQ(Runner.Shown.back().Caption, "Uwaga");
}

TEST_F(FindCommandTest, ArchiveHitsShowOnlyTheArchiveWindowWithoutSearchingTheCatalogue) {
  Find(QStringLiteral("gra"), true);
  EXPECT_EQ(Found(), nullptr);
  ASSERT_NE(ArchFound(), nullptr);
  EXPECT_TRUE(ArchFound()->isVisible());
  EXPECT_EQ(ArchFound()->lstArchFind->RowCount(), 2);
  EXPECT_TRUE(Main.Catalogue.FoundCategoryKeys.empty());
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(FindCommandTest, ArchiveWithoutHitsWarnsOnceAndKeepsNoWindow) {
  Find(QStringLiteral("Kalkulator"), true);  // on the current disc only
  EXPECT_EQ(Found(), nullptr);
  EXPECT_EQ(ArchFound(), nullptr);
  EXPECT_EQ(Warnings(), std::vector<QString>{kNothingFound});
  EXPECT_TRUE(Main.Catalogue.FoundCategoryKeys.empty());
}

// An index file that could not be read (every read answers EIO): each search gives the read
// error as its one message, with no "nothing found" after it.
TEST_F(FindCommandTest, AnIndexThatCouldNotBeReadIsReportedAtEverySearchAndKeepsNoWindow) {
  TScratchDir scratch("find-unreadable");
  std::filesystem::create_symlink("/proc/self/mem", scratch.Path() / "snd.dll");
  ASSERT_FALSE(Archive.LoadArchive(scratch.Path(), kDefaultArchiveKey));

  for (std::size_t search = 1; search <= 2; ++search) {
    Find(QStringLiteral("szachy"), true);
    EXPECT_EQ(ArchFound(), nullptr);
    ASSERT_EQ(Warnings().size(), search);
    EXPECT_TRUE(Warnings().back().startsWith(QStringLiteral("Błąd: Nie mogę odczytać pliku ")))
        << Warnings().back().toStdString();
  }
}

TEST_F(FindCommandTest, TextCodePage1250CannotHoldMatchesNothing) {
  Find(QStringLiteral("szachy \u4E2D"), false);
  EXPECT_EQ(Found(), nullptr);
  EXPECT_EQ(Warnings(), std::vector<QString>{kNothingFound});
}

TEST_F(FindCommandTest, TheNextSearchFreesBothOldWindowsEvenWhenCancelled) {
  Find(QStringLiteral("szachy"), false);
  const QPointer<QWidget> first = FoundWindow;
  ASSERT_FALSE(first.isNull());
  Find(QStringLiteral("gra"), true);
  EXPECT_TRUE(first.isNull());
  const QPointer<QWidget> archive = ArchWindow;
  ASSERT_FALSE(archive.isNull());

  Find(QStringLiteral("gra"), true, kMrCancel);
  EXPECT_TRUE(archive.isNull());
  EXPECT_EQ(Found(), nullptr);
  EXPECT_EQ(ArchFound(), nullptr);
  EXPECT_TRUE(Warnings().empty());
}

// The results windows stay open while the user works on: above the main window only (its child
// windows), never above other programs or the dialogs the program opens.
TEST_F(FindCommandTest, ResultsWindowsAreChildWindowsOfTheMainWindow) {
  Find(QStringLiteral("szachy"), false);
  ASSERT_NE(Found(), nullptr);
  EXPECT_EQ(Found()->parentWidget(), &Main.Window);
  EXPECT_TRUE(Found()->isWindow());
  EXPECT_FALSE(Found()->windowFlags() & Qt::WindowStaysOnTopHint);
  // Freeing it from outside (the layout switch) leaves the pointer null, not dangling.
  delete Found();
  EXPECT_TRUE(FoundWindow.isNull());
  Find(QStringLiteral("gra"), true);
  ASSERT_NE(ArchFound(), nullptr);
  EXPECT_EQ(ArchFound()->parentWidget(), &Main.Window);
  EXPECT_FALSE(ArchFound()->windowFlags() & Qt::WindowStaysOnTopHint);
}

// The search lets events through (hiding the window of the other kind, painting the progress
// window); a results window freed there, as the main window's layout switch frees one, is not
// touched afterwards, and no warning follows for a search that was overtaken.
TEST_F(FindCommandTest, WindowsFreedWhileTheSearchLetsEventsThroughAreNotUsedAfterwards) {
  struct TCase {
    bool Archive;
    bool WhileProgressShown;  // freed during the progress window's painting, else at once
  };
  for (const TCase& c : {TCase{true, false}, TCase{true, true}, TCase{false, false}}) {
    SCOPED_TRACE(testing::Message() << c.Archive << c.WhileProgressShown);
    Runner.Shown.clear();
    int freed = 0;
    QTimer freer;
    freer.setInterval(0);
    QObject::connect(&freer, &QTimer::timeout, [&] {
      const bool progressShown = Main.Window.findChild<QWidget*>(QStringLiteral("frmInfo"));
      if (c.WhileProgressShown && !progressShown) return;
      freed += !FoundWindow.isNull() || !ArchWindow.isNull();
      delete FoundWindow.data();
      delete ArchWindow.data();
    });
    Runner.Push([&](QDialog& d) {
      auto& dialog = static_cast<TfrmFind&>(d);
      dialog.txtSzukany->setText(QStringLiteral("Szachy"));
      (c.Archive ? dialog.arch : dialog.curr)->setChecked(true);
      freer.start();
      return kMrOk;
    });
    RunFindCommand(Context, FoundWindow, ArchWindow);
    freer.stop();
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(Found(), nullptr);
    EXPECT_EQ(ArchFound(), nullptr);
    EXPECT_TRUE(Warnings().empty());
  }
}

}  // namespace
