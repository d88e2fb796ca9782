// The browser and the shelf: starting at a program (--program), putting the opened disc on the
// shelf after the first paint, and opening an archive row's disc from the shelf.
#include "base/code_page.h"
#include "browser/app/browser_state.h"
#include "browser/app/main_form.h"
#include "browser/app/shelf_adder.h"
#include "browser/search/shelf_open.h"
#include "browser/search/u_show_find_arch.h"
#include "browser/ui/dialog_runner.h"
#include "browser/ui/ext_dial.h"
#include "shelf/reopen_request.h"
#include "shelf/shelf_scan.h"
#include "shelf/shelf_store.h"
#include "shelf/shelf_texts.h"
#include "tests/app/test_disc.h"
#include "tests/shelf/shelf_test_discs.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Points XDG_CONFIG_HOME and XDG_DATA_HOME at fresh temporary directories for each test and
// removes both variables afterwards, so what one test writes under them is not seen by the next.
class ShelfBrowserTest : public ::testing::Test {
 protected:
  // As fields, the directories exist before SetUp sets the variables and are deleted only after
  // TearDown has removed them.
  QTemporaryDir FConfig, FData;
  void SetUp() override {
    qputenv("XDG_CONFIG_HOME", FConfig.path().toUtf8());
    qputenv("XDG_DATA_HOME", FData.path().toUtf8());
  }
  void TearDown() override {
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DATA_HOME");
  }
};

// Szachy is filed under "gry-akc", which differs from the category key GRY-AKC only in letter
// case, so it must still be found under Akcja. "Nie ma takiego" names no program in the catalogue.
TEST_F(ShelfBrowserTest, StartsAtTheNamedProgramInItsCategory) {
  TTestDisc disc;
  struct TCase {
    const char* Program;
    const char* Category;  // empty: nothing is selected
  } cases[] = {{"Sudoku", "Logiczne"}, {"Szachy", "Akcja"}, {"Nie ma takiego", ""}};
  // Each case builds a fresh form on the same disc, so no selection carries over from an earlier
  // case.
  for (const auto& c : cases) {
    TfrmMain form;
    // FormCreate reports a failure as a value, and none is expected for the standard disc.
    ASSERT_FALSE(form.FormCreate(disc.Root()));
    form.show();
    form.StartAtProgram(c.Program);
    QTreeWidgetItem* current = form.TreeKategorie->currentItem();
    // For an unknown program only the list's selection is checked; the tree's current item is not
    // examined.
    if (c.Category[0] == '\0') {
      EXPECT_TRUE(form.lstProgramy->selectedItems().isEmpty()) << c.Program;
    } else {
      ASSERT_NE(current, nullptr) << c.Program;
      EXPECT_EQ(current->text(0).toStdString(), c.Category);
      ASSERT_EQ(form.lstProgramy->selectedItems().size(), 1) << c.Program;
      EXPECT_EQ(form.lstProgramy->selectedItems()[0]->text().toStdString(), c.Program);
    }
    form.FormDestroy();
  }
}

TEST_F(ShelfBrowserTest, TheOpenedDiscGoesOnTheShelfAfterTheFirstPaint) {
  TTestDisc disc;
  {
    // The form and the adder live in a block, so both are destroyed before the store is opened
    // below.
    TfrmMain form;
    ASSERT_FALSE(form.FormCreate(disc.Root()));
    TShelfAdder adder(form, disc.Root(), Browser().AppDir, Browser().DriveRoot);
    form.show();
    QElapsedTimer waited;
    waited.start();
    // Painted and queued; the adder's end waits for its thread.
    while (waited.elapsed() < 500) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    form.FormDestroy();
  }
  auto store = TShelfStore::Open(ShelfDataDir());
  ASSERT_TRUE(store) << store.Error().Message;
  const auto places = store.Value()->Places().Value();
  ASSERT_EQ(places.size(), 1u);
  // The stored path has no trailing '/', while Root() has one.
  EXPECT_EQ(places[0].Path + "/", disc.Root());
  EXPECT_EQ(places[0].Kind, TPlaceKind::Folder);
  EXPECT_NE(places[0].DiscId, 0);
}

// The second fixture disc is written to the folder "nr2" and recorded as a Folder place; the store
// is released at the block's end, before the browser's functions read the shelf.
TEST_F(ShelfBrowserTest, AnArchiveRowOpensItsDiscFromTheShelf) {
  QTemporaryDir discs;
  const fs::path second = fs::path(discs.path().toStdString()) / "nr2";
  WriteFixtureDisc(second, SecondDisc());
  {
    auto store = TShelfStore::Open(ShelfDataDir());
    ASSERT_TRUE(store);
    ASSERT_TRUE(AddDiscPlace(*store.Value(), second.string(), TPlaceKind::Folder));
  }
  // Every character is ASCII, so the conversion always yields a value here.
  const std::string discName = *Utf8ToCp1250("VEXA CD nr 2/2001");
  EXPECT_TRUE(ArchiveDiscOnShelf(discName));
  EXPECT_FALSE(ArchiveDiscOnShelf("VEXA CD nr 12/2000"));

  int ended = 0;
  // With a null parent, the callback counts how often the caller is told to end. On success it
  // runs once, and a reopen request names the place's folder and the program reached by the row's
  // path.
  ASSERT_TRUE(OpenArchiveRowFromShelf(nullptr, discName, "PROGRAMY\\EDYTOR\\", [&] { ++ended; }));
  EXPECT_EQ(ended, 1);
  auto request = TakeReopenRequest();
  ASSERT_TRUE(request);
  EXPECT_EQ(request->Place, second.string());
  EXPECT_EQ(request->Program, "Edytor Tekstu");

  // Each pushed result answers the next dialog shown, in order.
  TScriptedDialogRunner runner;
  runner.PushResult(kMrOk);
  // The disc is not on the shelf: one message is shown, answered OK, and the call returns false.
  EXPECT_FALSE(OpenArchiveRowFromShelf(nullptr, "VEXA CD nr 12/2000", "X\\", [&] { ++ended; }));
  ASSERT_EQ(runner.Shown.size(), 1u);
  EXPECT_EQ(runner.Shown[0].Text.toStdString(), NotOnShelfText("VEXA CD nr 12/2000"));
  // Not present: asked for until it is there, or the user gives up.
  fs::rename(second, second.string() + "-schowana");
  // With the folder renamed away, the first insert prompt is answered OK and the repeat is
  // answered Cancel, so Shown grows from 1 to 3, the callback does not run and no request is left.
  runner.PushResult(kMrOk);
  runner.PushResult(kMrCancel);
  EXPECT_FALSE(OpenArchiveRowFromShelf(nullptr, discName, "PROGRAMY\\EDYTOR\\", [&] { ++ended; }));
  ASSERT_EQ(runner.Shown.size(), 3u);
  EXPECT_EQ(runner.Shown[1].Text.toStdString(), InsertDiscText("nr2"));
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(TakeReopenRequest());
  // This handler restores the folder before answering OK, so the next check finds the disc, ended
  // becomes 2 and a request is made.
  runner.Push([&](QDialog&) {
    fs::rename(second.string() + "-schowana", second);
    return kMrOk;
  });
  EXPECT_TRUE(OpenArchiveRowFromShelf(nullptr, discName, "PROGRAMY\\EDYTOR\\", [&] { ++ended; }));
  EXPECT_EQ(ended, 2);
  EXPECT_TRUE(TakeReopenRequest());

  // The results window offers it in its context menu and on Ctrl+O.
  TfrmArchZnalez results;
  // The action is found by its object name, without showing the window.
  const auto* action = results.findChild<QAction*>(QStringLiteral("OtworzZPolki"));
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->text(), QString::fromUtf8("Otwórz płytę z półki"));
  EXPECT_EQ(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
}

}  // namespace
