#include "browser/search/u_show_find_arch.h"

#include "browser/search/arch.h"
#include "browser/search/arch_grid.h"
#include "browser/search/arch_search.h"
#include "browser/search/display_memo.h"
#include "browser/search/info.h"
#include "browser/search/shelf_open.h"
#include "browser/ui/ext_dial.h"
#include "browser/ui/key_press_tracker.h"
#include "browser/ui/qt_text.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <memory>

namespace {

const char* const kListCaption = "Znalezione w archiwum";
const char* const kDetailsCaption = "ESC lub lewy klawisz myszy - powrót do listy programów";

// Designed place and size of the window.
constexpr int kLeft = 329;
constexpr int kTop = 226;
constexpr int kWidth = 511;
constexpr int kHeight = 359;
constexpr int kDescFontPixels = 11;

// Shift with the digit keys 1 to 9 and 0: the characters above them on a US keyboard.
constexpr std::array<unsigned char, 10> kShiftedDigits = {0x29, 0x21, 0x40, 0x23, 0x24,
                                                          0x25, 0x5E, 0x26, 0x2A, 0x28};

// Alt (or AltGr) with these letters: Polish letters, code page 1250.
struct TAltLetter {
  int Key;
  unsigned char Byte;
};
constexpr std::array<TAltLetter, 8> kAltLetters = {{{Qt::Key_A, 0xB9},
                                                    {Qt::Key_C, 0xE6},
                                                    {Qt::Key_E, 0xEA},
                                                    {Qt::Key_L, 0xB3},
                                                    {Qt::Key_O, 0xF3},
                                                    {Qt::Key_S, 0x9C},
                                                    {Qt::Key_X, 0xBF},
                                                    {Qt::Key_Z, 0xBF}}};

// The first character of a name, lower-cased as the locale does, by code page 1250 byte: the
// jump looks at every row after the current one.
QChar LowerCp1250(unsigned char byte) {
  static const std::array<QChar, 256> kLower = [] {
    std::array<QChar, 256> lower{};
    for (int b = 0; b < 256; ++b) {
      const char c = static_cast<char>(b);
      const QString text = Cp1250ToQString(std::string_view(&c, 1));
      lower[static_cast<std::size_t>(b)] = text.isEmpty() ? QChar() : text.toLower().front();
    }
    return lower;
  }();
  return kLower[byte];
}

// The lines of the detail view; the TAB characters line the values up.
QString DetailText(const TArchGridModel& model, int row) {
  const auto cell = [&](int column) { return Cp1250ToShownText(model.Cell(column, row)); };
  return QStringLiteral("dysk :\t\t") + cell(1) + QLatin1Char('\n') +
         QStringLiteral("ścieżka :\t\t") + cell(2) + QLatin1Char('\n') +
         QStringLiteral("pełna nazwa :\t") + cell(0) + QLatin1Char('\n') + QLatin1Char('\n') +
         QLatin1Char('\n') + QStringLiteral("opis :") + QLatin1Char('\n') + cell(3);
}

// A tab distance that puts the values of the first three detail lines under each other: wider
// than "dysk :" and "ścieżka :" (two tabs each) and narrower than "pełna nazwa :" (one tab).
qreal DetailTabDistance(const QFontMetrics& metrics) {
  const int shortWidth = std::max(metrics.horizontalAdvance(QStringLiteral("dysk : ")),
                                  metrics.horizontalAdvance(QStringLiteral("ścieżka : ")));
  const int longWidth = metrics.horizontalAdvance(QStringLiteral("pełna nazwa : "));
  const int preferred = 8 * metrics.averageCharWidth();
  const int low = std::max(shortWidth, (longWidth + 1) / 2) + 1;
  const int high = longWidth - 1;
  return low <= high ? std::clamp(preferred, low, high) : preferred;
}

}  // namespace

unsigned char ArchJumpCharacter(int key, Qt::KeyboardModifiers modifiers) {
  if (modifiers & (Qt::AltModifier | Qt::GroupSwitchModifier)) {
    for (const TAltLetter& letter : kAltLetters) {
      if (letter.Key == key) return letter.Byte;
    }
  }
  if ((modifiers & Qt::ShiftModifier) && key >= Qt::Key_0 && key <= Qt::Key_9) {
    return kShiftedDigits[static_cast<std::size_t>(key - Qt::Key_0)];
  }
  // Keys without a character (arrows, Home, F1, Shift, ...) have codes from 0x01000000 on.
  if (key <= 0 || key >= 0x01000000) return 0;
  const char32_t character = static_cast<char32_t>(key);
  const std::optional<std::string> bytes = QStringToCp1250(QString::fromUcs4(&character, 1));
  if (!bytes || bytes->size() != 1) return 0;
  return static_cast<unsigned char>(bytes->front());
}
// A tool window: the window manager keeps it above the main window (transient for it), and
// only above that window.
TfrmArchZnalez::TfrmArchZnalez(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmArchZnalez"));
  setWindowTitle(QString::fromUtf8(kListCaption));
  move(kLeft, kTop);
  resize(kWidth, kHeight);

  lstArchFind = new TArchGrid(this);
  lstArchFind->setObjectName(QStringLiteral("lstArchFind"));
  Desc = new TDisplayMemo(this);
  Desc->setObjectName(QStringLiteral("Desc"));
  QFont descFont = Desc->font();
  descFont.setPixelSize(kDescFontPixels);
  Desc->setFont(descFont);
  Desc->setTabStopDistance(DetailTabDistance(QFontMetrics(descFont)));
  QPalette colours = Desc->palette();
  colours.setColor(QPalette::Base, palette().color(QPalette::Window));
  colours.setColor(QPalette::Text, Qt::black);
  Desc->setPalette(colours);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(lstArchFind);
  layout->addWidget(Desc);

  lstArchFind->installEventFilter(this);
  WatchKeyPresses();
  connect(lstArchFind, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex& index) { lstArchFindDblClickCell(index.row()); });
  connect(lstArchFind, &TArchGrid::ClickSort, this, [this](int) { lstArchFindClickSort(); });
  connect(Desc, &TDisplayMemo::Clicked, this, &TfrmArchZnalez::DescClick);
  connect(Desc, &TDisplayMemo::KeyReleased, this, &TfrmArchZnalez::DescKeyUp);
  connect(Desc, &TDisplayMemo::Entered, this, &TfrmArchZnalez::DescEnter);
  AddOpenFromShelf();

  FormCreate();
}

void TfrmArchZnalez::AddOpenFromShelf() {
  // "Otwórz płytę z półki" (Ctrl+O, and in the grid's context menu): the row's disc, when the
  // shelf holds it, at the program of the row's directory.
  auto* open = new QAction(QStringLiteral("Otwórz płytę z półki"), lstArchFind);
  open->setObjectName(QStringLiteral("OtworzZPolki"));
  open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  open->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  lstArchFind->addAction(open);
  connect(open, &QAction::triggered, this, &TfrmArchZnalez::OpenFromShelfClick);
  lstArchFind->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(lstArchFind, &QWidget::customContextMenuRequested, this, [this, open](const QPoint& at) {
    const int row = lstArchFind->CurrentRow();
    open->setEnabled(row >= 0 && ArchiveDiscOnShelf(lstArchFind->Model().Cell(1, row)));
    QMenu menu(this);
    menu.addAction(open);
    menu.exec(lstArchFind->viewport()->mapToGlobal(at));
    open->setEnabled(true);
  });
}

void TfrmArchZnalez::OpenFromShelfClick() {
  const int row = lstArchFind->CurrentRow();
  if (row < 0 || lstArchFind->Model().Cell(0, row).empty()) return;
  OpenArchiveRowFromShelf(this, lstArchFind->Model().Cell(1, row), lstArchFind->Model().Cell(2, row));
}

void TfrmArchZnalez::FormCreate() {
  FEnterArmed = false;
  lstArchFind->Model().Clear();  // the header's one empty row
  lstArchFind->setColumnHidden(2, true);
  lstArchFind->setColumnHidden(3, true);
  lstArchFind->SetSortColumn(0, Qt::AscendingOrder);
  lstArchFind->StretchLastVisibleColumn();
  lstArchFind->show();
  Desc->hide();
}

void TfrmArchZnalez::lstArchFindKeyUp(int key, Qt::KeyboardModifiers shift) {
  if (key == Qt::Key_Escape) close();  // hides it; the steps below still run
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && FEnterArmed) {
    ShowDetails(lstArchFind->CurrentRow());
  }
  FEnterArmed = true;
  const unsigned char c = ArchJumpCharacter(key, shift);
  if (c == 0) return;
  const QChar wanted = LowerCp1250(c);
  const TArchGridModel& model = lstArchFind->Model();
  for (int row = std::max(lstArchFind->CurrentRow(), 0); row < model.rowCount(); ++row) {
    const std::string_view name = model.ScrambledCell(0, row);
    if (!name.empty() &&
        LowerCp1250(static_cast<unsigned char>(name.front() ^ model.Key())) == wanted) {
      lstArchFind->SetCurrentRow(row);
      return;
    }
  }
}

void TfrmArchZnalez::lstArchFindDblClickCell(int row) {
  if (row >= 0) ShowDetails(row);
}

void TfrmArchZnalez::lstArchFindClickSort() { lstArchFind->SetCurrentRow(0); }

void TfrmArchZnalez::ShowDetails(int row) {
  if (row < 0) row = lstArchFind->RowCount() - 1;
  Desc->show();
  setWindowTitle(QString::fromUtf8(kDetailsCaption));
  Desc->clear();
  lstArchFind->hide();
  Desc->setFocus();
  Desc->setPlainText(DetailText(lstArchFind->Model(), row));
}

void TfrmArchZnalez::HideDetails() {
  Desc->hide();
  Desc->clear();
  lstArchFind->show();
  lstArchFind->setFocus();
}

void TfrmArchZnalez::DescClick() {
  HideDetails();
  setWindowTitle(QString::fromUtf8(kListCaption));
}

void TfrmArchZnalez::DescKeyUp(int key) {
  if (key != Qt::Key_Escape) return;
  HideDetails();
  setWindowTitle(QString::fromUtf8(kListCaption));
}

void TfrmArchZnalez::DescEnter() { unsetCursor(); }

bool TfrmArchZnalez::eventFilter(QObject* watched, QEvent* event) {
  // Only keys pressed here act (a key held down releases once): the Enter that started the
  // search in the find dialog, and the Esc that answered a question elsewhere, are not this
  // window's. Any release arms Enter, theirs too.
  if (watched == lstArchFind && event->type() == QEvent::KeyRelease) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (IsReleaseOfOwnPress(*event, this)) {
      lstArchFindKeyUp(key->key(), key->modifiers());
    } else if (!key->isAutoRepeat()) {
      FEnterArmed = true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

bool SearchArchive(const TArchive& archive, QWidget* mainWindow, bool byName, bool byDescription,
                   bool caseSensitive, TfrmArchZnalez& form, std::string_view pattern) {
  return SearchArchive([&archive] { return &archive; }, mainWindow, byName, byDescription,
                       caseSensitive, form, pattern);
}

bool SearchArchive(const std::function<const TArchive*()>& archive, QWidget* mainWindow,
                   bool byName, bool byDescription, bool caseSensitive, TfrmArchZnalez& form,
                   std::string_view pattern, bool* reported) {
  // The progress window paints itself in event passes that hold back input; the windows are
  // still checked after them, since whatever else runs there may free them.
  const QPointer<TfrmArchZnalez> target(&form);
  const QPointer<QWidget> busy(mainWindow);
  auto info = std::make_unique<TfrmInfo>(mainWindow);
  if (!busy.isNull()) busy->setCursor(Qt::WaitCursor);
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

  // The index may still be on its way from the disc: the wait happens under the window above.
  const TArchive* const index = archive();
  std::vector<std::size_t> hits =
      index != nullptr ? SearchArchiveRows(*index, byName, byDescription, caseSensitive, pattern)
                       : std::vector<std::size_t>();
  // An index that could not be read is reported at every search, never taken for one without
  // hits.
  if (index != nullptr && index->ReadError()) {
    hits.clear();
    info.reset();
    ShowErrorReport(FileReadError(index->ReadError()->Message));
    if (reported != nullptr) *reported = true;
  }
  const bool found = !hits.empty() && !target.isNull();
  if (found) {
    TArchGrid& grid = *target->lstArchFind;
    // The hits replace the empty row: each a line number of the index, in the index's order.
    // (A listed line takes at least six bytes, so no index in memory has 2^32 of them.)
    std::vector<TArchGridModel::THit> lines(hits.size());
    for (std::size_t i = 0; i < hits.size(); ++i) {
      lines[i] = static_cast<TArchGridModel::THit>(hits[i]);
    }
    hits = {};
    grid.Model().SetHits(*index, std::move(lines));
    grid.AutoSizeColumn(0);
    grid.AutoSizeColumn(1);
    grid.SetSortColumn(0, Qt::AscendingOrder);
    grid.Sort();
    grid.SetCurrentRow(0);
    grid.StretchLastVisibleColumn();
  }

  info.reset();
  if (!busy.isNull()) busy->unsetCursor();
  return found;
}
