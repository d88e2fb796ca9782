// The archive results window: the grid after a search (order, hidden columns, current row, no
// empty row), header-click sorting, the Polish collation, key jumps, the armed Enter, double
// clicks, and the detail view with its text control.
#include "base/code_page.h"
#include "browser/search/arch.h"
#include "browser/search/arch_grid.h"
#include "browser/search/arch_writer.h"
#include "browser/search/display_memo.h"
#include "browser/search/info.h"
#include "browser/search/u_show_find_arch.h"
#include "browser/ui/dialog_runner.h"
#include "tests/scratch_dir.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Fields are written here in UTF-8 and stored in code page 1250, as the index holds them.
struct TEntry {
  const char* ProgramName;
  const char* DiscName;
  const char* Directory;
  const char* Description;
};

std::string Cp(const char* utf8) { return Utf8ToCp1250(utf8).value(); }

TArchive MakeArchive(const std::vector<TEntry>& entries) {
  std::vector<std::string> texts;
  texts.reserve(entries.size() * 4);
  std::vector<TArchiveRec> recs;
  for (const TEntry& e : entries) {
    texts.push_back(Cp(e.ProgramName));
    texts.push_back(Cp(e.DiscName));
    texts.push_back(Cp(e.Directory));
    texts.push_back(Cp(e.Description));
  }
  for (std::size_t i = 0; i < entries.size(); ++i) {
    recs.push_back({texts[4 * i + 1], texts[4 * i + 2], texts[4 * i], texts[4 * i + 3]});
  }
  TResult<std::string> bytes = WriteArchiveIndex(recs, kDefaultArchiveKey);
  EXPECT_TRUE(bytes.Ok()) << bytes.Error().Message;
  TArchive archive;
  archive.LoadArchiveBytes(bytes.Value(), kDefaultArchiveKey);
  return archive;
}

const std::vector<TEntry> kEntries = {
    {"Mapa świata", "CD 5/98", "MAPA", "atlas GRA edukacyjna"},
    {"Łódź podwodna", "CD 1/99", "LODZ", "symulator, gra"},
    {"Lampa", "CD 2/99", "LAMPA", "gra logiczna"},
    {"Edytor gra", "CD 3/99", "EDYT", "edytor"},
    {"Lampa", "CD 1/98", "LAMPA98", "gra logiczna, wersja 1"},
    {"lato", "CD 4/99", "LATO", "gra letnia"},
    {"Cena", "CD 6/99", "CENA", "gra o cenach"},
    {"ćma", "CD 7/99", "CMA", "gra o ćmie"},
    {"!Wykrzyknik gra", "CD 8/99", "WYKR", "opis"},
    {"Lampa", "CD 9/97", "LAMPA97", "gra logiczna, wersja 0"},
    {"Bez płyty gra", "", "BEZ", "never listed"},
    {"", "CD 1/00", "PUSTA", "gra without a name"},
    {"Inny edytor", "CD 2/00", "INNY", "nic"},
};

std::vector<std::string> Column(const TArchGrid& grid, int column) {
  std::vector<std::string> cells;
  for (int row = 0; row < grid.RowCount(); ++row) {
    cells.push_back(Cp1250ToUtf8(grid.Model().Cell(column, row)));
  }
  return cells;
}

class ArchZnalezTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Archive = MakeArchive(kEntries);
    Form = std::make_unique<TfrmArchZnalez>();
  }

  bool Search(const char* pattern, bool caseSensitive = false) {
    const bool found =
        SearchArchive(Archive, &MainWindow, true, true, caseSensitive, *Form, Cp(pattern));
    if (found) Form->show();
    return found;
  }

  TArchGrid& Grid() { return *Form->lstArchFind; }

  void ClickHeader(int column, bool twice = false) {
    QHeaderView* header = Grid().horizontalHeader();
    const QPoint at(header->sectionViewportPosition(column) + 4, header->height() / 2);
    if (twice) {
      QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, at);
    } else {
      QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }
  }

  // A key released on the grid, pressed in its window (the grid's own moves on the press stay out
  // of it); sent as such, since QTest cannot type keys outside ASCII.
  void Release(int key, Qt::KeyboardModifiers modifiers = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(Form.get(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(&Grid(), &release);
  }

  QWidget MainWindow;
  TArchive Archive;
  std::unique_ptr<TfrmArchZnalez> Form;
};

TEST_F(ArchZnalezTest, FreshWindowHasTheHeaderOneEmptyRowAndTwoVisibleColumns) {
  EXPECT_EQ(Form->windowTitle(), "Znalezione w archiwum");
  EXPECT_EQ(Grid().RowCount(), 1);
  const QStringList headers = {"Nazwa programu", "Nazwa płyty", "Katalog", "Opis"};
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(Grid().model()->headerData(c, Qt::Horizontal).toString(), headers[c]);
  }
  EXPECT_FALSE(Grid().isColumnHidden(0));
  EXPECT_FALSE(Grid().isColumnHidden(1));
  EXPECT_TRUE(Grid().isColumnHidden(2));
  EXPECT_TRUE(Grid().isColumnHidden(3));
  EXPECT_EQ(Grid().rowHeight(0), 18);
  EXPECT_EQ(Grid().selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_TRUE(Grid().horizontalHeader()->isSortIndicatorShown());
  EXPECT_EQ(Grid().horizontalHeader()->sortIndicatorSection(), 0);
  EXPECT_EQ(Grid().horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
  EXPECT_FALSE(Form->Desc->isVisibleTo(Form.get()));
}

TEST_F(ArchZnalezTest, SearchFillsSortsAndSizesTheGridKeepingHiddenColumnsWithTheirRows) {
  ASSERT_TRUE(Search("gra"));
  // Polish order: ć after c, ł after l and before m; equal names keep the index order.
  EXPECT_EQ(Column(Grid(), 0),
            (std::vector<std::string>{"!Wykrzyknik gra", "Cena", "ćma", "Edytor gra", "Lampa",
                                      "Lampa", "Lampa", "lato", "Łódź podwodna", "Mapa świata"}));
  EXPECT_EQ(Column(Grid(), 1)[4], "CD 2/99");
  EXPECT_EQ(Column(Grid(), 1)[5], "CD 1/98");
  EXPECT_EQ(Column(Grid(), 1)[6], "CD 9/97");
  EXPECT_EQ(Column(Grid(), 2)[5], "LAMPA98");
  EXPECT_EQ(Column(Grid(), 3)[8], "symulator, gra");
  EXPECT_EQ(Grid().CurrentRow(), 0);
  EXPECT_TRUE(Grid().selectionModel()->isRowSelected(0, {}));

  // Columns 0 and 1 hold their widest text whole: the text and the style's margins, which it
  // applies twice on each side of a cell's text.
  const QFontMetrics metrics(Grid().font());
  const int margins = 4 * (Grid().style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
  EXPECT_GE(Grid().columnWidth(0),
            metrics.horizontalAdvance(QStringLiteral("Łódź podwodna")) + margins);
  EXPECT_GE(Grid().columnWidth(1), metrics.horizontalAdvance(QStringLiteral("CD 1/99")) + margins);
  // The last visible column reaches the grid's right edge.
  EXPECT_GE(Grid().columnWidth(0) + Grid().columnWidth(1), Grid().viewport()->width());

  // The progress window is gone and the main window has its cursor back.
  EXPECT_TRUE(Form->findChildren<TfrmInfo*>().isEmpty());
  EXPECT_TRUE(MainWindow.findChildren<TfrmInfo*>().isEmpty());
  EXPECT_EQ(MainWindow.cursor().shape(), Qt::ArrowCursor);
}

// The index may still be being read when the search starts: the progress window is up while the
// search waits for it, and no index at all finds nothing.
TEST_F(ArchZnalezTest, TheProgressWindowShowsWhileTheSearchWaitsForTheIndex) {
  bool asked = false;
  const bool found = SearchArchive(
      [&]() -> const TArchive* {
        asked = true;
        const QList<TfrmInfo*> info = MainWindow.findChildren<TfrmInfo*>();
        EXPECT_EQ(info.size(), 1);
        if (!info.isEmpty()) {
          EXPECT_TRUE(info.front()->isVisible());
          EXPECT_EQ(info.front()->Label1->text(), "Wyszukiwanie w archiwum trwa...");
        }
        return &Archive;
      },
      &MainWindow, true, true, false, *Form, Cp("lampa"));
  EXPECT_TRUE(asked);
  EXPECT_TRUE(found);
  EXPECT_TRUE(MainWindow.findChildren<TfrmInfo*>().isEmpty());
  EXPECT_FALSE(SearchArchive([]() -> const TArchive* { return nullptr; }, &MainWindow, true, true,
                             false, *Form, Cp("lampa")));
}

// An index file that could not be read (here one that answers every read with EIO): each
// search reports the read error, never a search without hits, and the grid stays empty.
TEST_F(ArchZnalezTest, AnIndexThatCouldNotBeReadGivesTheReadErrorAtEverySearch) {
  TScratchDir scratch("arch-unreadable");
  const std::filesystem::path file = scratch.Path() / "snd.dll";
  std::filesystem::create_symlink("/proc/self/mem", file);
  TArchive unreadable;
  ASSERT_FALSE(unreadable.LoadArchive(scratch.Path(), kDefaultArchiveKey));
  ASSERT_TRUE(unreadable.ReadError());

  TScriptedDialogRunner runner;
  for (int search = 0; search < 2; ++search) {
    runner.PushResult(1);
    EXPECT_FALSE(SearchArchive(unreadable, &MainWindow, true, true, false, *Form, Cp("lampa")));
    ASSERT_EQ(runner.Shown.size(), static_cast<std::size_t>(search + 1));
    EXPECT_TRUE(runner.Shown.back().Text.startsWith(
        QString::fromStdString("Błąd: Nie mogę odczytać pliku " + file.string() + "\r\r")))
        << runner.Shown.back().Text.toStdString();
    EXPECT_EQ(Grid().RowCount(), 1);
    EXPECT_TRUE(MainWindow.findChildren<TfrmInfo*>().isEmpty());
  }
}

TEST_F(ArchZnalezTest, NoHitLeavesTheEmptyRow) {
  EXPECT_FALSE(Search("nie ma takiego"));
  EXPECT_EQ(Grid().RowCount(), 1);
  EXPECT_EQ(Column(Grid(), 0), std::vector<std::string>{""});
  // Entries without a program name or a disc name never show.
  EXPECT_FALSE(Search("never listed"));
  EXPECT_FALSE(Search("without a name"));
}

TEST_F(ArchZnalezTest, HeaderClickSortsAndASecondClickReverses) {
  ASSERT_TRUE(Search("gra"));
  Grid().SetCurrentRow(5);
  ClickHeader(0);  // already sorted by column 0: reversed
  EXPECT_EQ(Grid().horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
  EXPECT_EQ(Column(Grid(), 0).front(), "Mapa świata");
  EXPECT_EQ(Column(Grid(), 0).back(), "!Wykrzyknik gra");
  EXPECT_EQ(Grid().CurrentRow(), 0);

  ClickHeader(1);  // another column: ascending by disc name
  EXPECT_EQ(Grid().horizontalHeader()->sortIndicatorSection(), 1);
  EXPECT_EQ(Grid().horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
  EXPECT_EQ(Column(Grid(), 1).front(), "CD 1/98");
  EXPECT_EQ(Column(Grid(), 2).front(), "LAMPA98");  // the hidden column moved with its row
  Grid().SetCurrentRow(3);
  ClickHeader(1);
  EXPECT_EQ(Column(Grid(), 1).front(), "CD 9/97");
  EXPECT_EQ(Column(Grid(), 3).front(), "gra logiczna, wersja 0");
  EXPECT_EQ(Grid().CurrentRow(), 0);
}

TEST_F(ArchZnalezTest, DoubleClickOpensTheRowsDetailsButNotOnTheHeader) {
  ASSERT_TRUE(Search("gra"));
  ClickHeader(1);
  ClickHeader(1, /*twice=*/true);
  EXPECT_TRUE(Grid().isVisibleTo(Form.get()));
  EXPECT_EQ(Form->windowTitle(), "Znalezione w archiwum");

  const QString name = Grid().model()->index(2, 0).data().toString();
  const QRect cell = Grid().visualRect(Grid().model()->index(2, 1));
  // A double click: press and release, then the second press comes as the double click.
  QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(Grid().viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_TRUE(Form->Desc->isVisibleTo(Form.get()));
  EXPECT_TRUE(Form->Desc->toPlainText().contains(QStringLiteral("pełna nazwa :\t") + name));
}

TEST_F(ArchZnalezTest, EnterOpensTheDetailsOnlyWhenPressedInTheWindow) {
  ASSERT_TRUE(Search("gra"));
  // The release of the Enter that started the search in another window does nothing here.
  QWidget findDialog;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(&findDialog, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(&Grid(), &release);
  EXPECT_TRUE(Grid().isVisibleTo(Form.get()));
  Release(Qt::Key_Return);
  EXPECT_TRUE(Form->Desc->isVisibleTo(Form.get()));
  EXPECT_FALSE(Grid().isVisibleTo(Form.get()));
}

// A search started with the mouse: the first key released in the grid only arms Enter; the
// second Enter opens the details.
TEST_F(ArchZnalezTest, TheFirstEnterAfterAMouseStartedSearchOnlyArmsTheGrid) {
  ASSERT_TRUE(Search("gra"));
  Release(Qt::Key_Return);
  EXPECT_TRUE(Grid().isVisibleTo(Form.get()));
  EXPECT_FALSE(Form->Desc->isVisibleTo(Form.get()));
  Release(Qt::Key_Return);
  EXPECT_TRUE(Form->Desc->isVisibleTo(Form.get()));
}

TEST_F(ArchZnalezTest, DetailViewShowsTheSevenLinesAndReturnsOnEscapeOrClick) {
  ASSERT_TRUE(Search("gra"));
  Form->ShowDetails(8);  // Łódź podwodna
  EXPECT_EQ(Form->windowTitle(), "ESC lub lewy klawisz myszy - powrót do listy programów");
  EXPECT_EQ(Form->Desc->toPlainText(),
            "dysk :\t\tCD 1/99\nścieżka :\t\tLODZ\npełna nazwa :\tŁódź podwodna\n\n\nopis :\n"
            "symulator, gra");
  EXPECT_TRUE(Form->Desc->isReadOnly());
  EXPECT_EQ(Form->focusWidget(), Form->Desc);

  // Typed keys and the right button change nothing.
  QTest::keyClicks(Form->Desc, "abc");
  QTest::keyClick(Form->Desc, Qt::Key_Delete);
  QTest::mouseClick(Form->Desc->viewport(), Qt::RightButton);
  EXPECT_TRUE(Form->Desc->isVisibleTo(Form.get()));
  EXPECT_TRUE(Form->Desc->toPlainText().endsWith("symulator, gra"));

  QTest::keyClick(Form->Desc, Qt::Key_Escape);
  EXPECT_EQ(Form->windowTitle(), "Znalezione w archiwum");
  EXPECT_TRUE(Grid().isVisibleTo(Form.get()));
  EXPECT_FALSE(Form->Desc->isVisibleTo(Form.get()));
  EXPECT_TRUE(Form->Desc->toPlainText().isEmpty());

  Form->ShowDetails(-1);  // a negative row: the last row
  EXPECT_TRUE(Form->Desc->toPlainText().contains(QStringLiteral("Mapa świata")));
  QTest::mouseClick(Form->Desc->viewport(), Qt::LeftButton);
  EXPECT_EQ(Form->windowTitle(), "Znalezione w archiwum");
  EXPECT_TRUE(Grid().isVisibleTo(Form.get()));
}

TEST_F(ArchZnalezTest, EscapeInTheGridHidesTheWindow) {
  ASSERT_TRUE(Search("gra"));
  ASSERT_TRUE(Form->isVisible());
  Release(Qt::Key_Escape);
  EXPECT_FALSE(Form->isVisible());
  EXPECT_EQ(Grid().RowCount(), 10);
}

struct TJumpCase {
  const char* Name;
  int StartRow;
  int Key;
  Qt::KeyboardModifiers Modifiers;
  int ExpectedRow;
};

class ArchZnalezJump : public ArchZnalezTest, public ::testing::WithParamInterface<TJumpCase> {};

TEST_P(ArchZnalezJump, TypedKeyJumpsToTheNextNameBeginningWithIt) {
  ASSERT_TRUE(Search("gra"));
  // 0 !Wykrzyknik, 1 Cena, 2 ćma, 3 Edytor, 4-6 Lampa, 7 lato, 8 Łódź, 9 Mapa
  Grid().SetCurrentRow(GetParam().StartRow);
  Release(GetParam().Key, GetParam().Modifiers);
  EXPECT_EQ(Grid().CurrentRow(), GetParam().ExpectedRow);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ArchZnalezJump,
    ::testing::Values(TJumpCase{"LetterFromTheTop", 0, Qt::Key_M, {}, 9},
                      TJumpCase{"LowerAndUpperCaseAlike", 0, Qt::Key_L, {}, 4},
                      TJumpCase{"FromTheCurrentRowOn", 5, Qt::Key_L, {}, 5},
                      TJumpCase{"NothingAfterTheCurrentRow", 9, Qt::Key_C, {}, 9},
                      TJumpCase{"AltLGivesLStroke", 0, Qt::Key_L, Qt::AltModifier, 8},
                      TJumpCase{"AltCGivesCAcute", 0, Qt::Key_C, Qt::AltModifier, 2},
                      TJumpCase{"ShiftOneGivesExclamation", 3, Qt::Key_1, Qt::ShiftModifier, 3},
                      TJumpCase{"ShiftOneFromTheTop", 0, Qt::Key_1, Qt::ShiftModifier, 0},
                      TJumpCase{"PolishKeyItself", 0, 0x141 /* Ł */, {}, 8},
                      TJumpCase{"ArrowKeysDoNotJump", 1, Qt::Key_Down, {}, 1}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ArchJumpCharacter, FollowsTheShiftAndAltTables) {
  const char* shifted = ")!@#$%^&*(";
  for (int digit = 0; digit <= 9; ++digit) {
    EXPECT_EQ(ArchJumpCharacter(Qt::Key_0 + digit, Qt::ShiftModifier), shifted[digit]) << digit;
    EXPECT_EQ(ArchJumpCharacter(Qt::Key_0 + digit, {}), '0' + digit);
  }
  const std::pair<int, unsigned char> alt[] = {{Qt::Key_A, 0xB9}, {Qt::Key_C, 0xE6},
                                               {Qt::Key_E, 0xEA}, {Qt::Key_L, 0xB3},
                                               {Qt::Key_O, 0xF3}, {Qt::Key_S, 0x9C},
                                               {Qt::Key_X, 0xBF}, {Qt::Key_Z, 0xBF}};
  for (const auto& [key, byte] : alt) {
    EXPECT_EQ(ArchJumpCharacter(key, Qt::AltModifier), byte);
    EXPECT_EQ(ArchJumpCharacter(key, Qt::GroupSwitchModifier), byte);
  }
  EXPECT_EQ(ArchJumpCharacter(Qt::Key_B, Qt::AltModifier), 'B');
  EXPECT_EQ(ArchJumpCharacter(Qt::Key_Space, {}), ' ');
  EXPECT_EQ(ArchJumpCharacter(Qt::Key_Home, {}), 0);
  EXPECT_EQ(ArchJumpCharacter(Qt::Key_Escape, {}), 0);
  EXPECT_EQ(ArchJumpCharacter(0x4E2D /* a character code page 1250 lacks */, {}), 0);
}

TEST(DisplayMemo, ScrollsWithTheTableKeysAndConsumesTheRest) {
  TDisplayMemo memo;
  memo.resize(200, 100);
  QStringList lines;
  for (int i = 0; i < 200; ++i) lines << QStringLiteral("wiersz %1 ").arg(i).repeated(8);
  memo.setPlainText(lines.join('\n'));
  memo.show();
  QScrollBar* v = memo.verticalScrollBar();
  QScrollBar* h = memo.horizontalScrollBar();
  ASSERT_GT(v->maximum(), 0);
  const QString text = memo.toPlainText();

  QTest::keyClick(&memo, Qt::Key_PageDown);
  EXPECT_EQ(v->value(), v->pageStep());
  QTest::keyClick(&memo, Qt::Key_Down);
  EXPECT_EQ(v->value(), v->pageStep() + v->singleStep());
  QTest::keyClick(&memo, Qt::Key_Up);
  QTest::keyClick(&memo, Qt::Key_PageUp);
  EXPECT_EQ(v->value(), 0);
  QTest::keyClick(&memo, Qt::Key_End);
  EXPECT_EQ(v->value(), v->maximum());
  QTest::keyClick(&memo, Qt::Key_Home);
  EXPECT_EQ(v->value(), 0);
  if (h->maximum() > 0) {
    QTest::keyClick(&memo, Qt::Key_Right);
    EXPECT_EQ(h->value(), h->singleStep());
    QTest::keyClick(&memo, Qt::Key_Left);
    EXPECT_EQ(h->value(), 0);
  }
  QTest::keyClicks(&memo, "xyz");
  QTest::keyClick(&memo, Qt::Key_Backspace);
  QTest::keyClick(&memo, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(memo.toPlainText(), text);
  EXPECT_TRUE(memo.textCursor().selectedText().isEmpty());
  EXPECT_EQ(memo.contextMenuPolicy(), Qt::NoContextMenu);
}

}  // namespace
