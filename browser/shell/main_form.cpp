#include "browser/shell/main_form.h"

#include "browser/shell/browser_state.h"
#include "browser/shell/ext_dial.h"
#include "browser/shell/glob.h"
#include "browser/shell/glyphs.h"
#include "browser/shell/hint_window.h"
#include "browser/shell/qt_text.h"
#include "platform/disc_label.h"
#include "platform/disc_image.h"
#include "platform/disc_location.h"
#include "platform/disc_path.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kKeyRole = Qt::UserRole;
constexpr int kMinWidth = 640;
constexpr int kMinHeight = 480;
constexpr int kTopButtonWidth = 64;
constexpr int kActionButtonWidth = 50;
constexpr int kButtonHeight = 45;
constexpr int kTreeIndent = 19;
// The layout rule counts in the window's outer size, border and caption included; the designed
// window had a border of 8 pixels across and 27 down (client 632 x 453 in 640 x 480). Qt gives
// the client size, so the rule is given that plus the designed border: the controls fill the
// client area with the designed margins.
constexpr int kDesignBorderWidth = 8;
constexpr int kDesignBorderHeight = 27;

QToolButton* MakeButton(QWidget* parent, const char* name, const QString& caption, TCommandGlyph glyph,
                        const QString& hint = {}) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setText(caption);
  button->setIcon(CommandGlyph(glyph));
  button->setIconSize(QSize(24, 24));
  button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  button->setFocusPolicy(Qt::StrongFocus);
  if (!hint.isEmpty()) button->setToolTip(hint);
  return button;
}

// The width a row of glyph buttons needs so that every caption fits, at least the designed one.
int ButtonRowWidth(std::initializer_list<QToolButton*> buttons, int designed) {
  int width = designed;
  for (QToolButton* button : buttons) width = std::max(width, button->sizeHint().width());
  return width;
}

QFrame* MakePanel(QWidget* parent, const char* name, QWidget* content) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(QString::fromLatin1(name));
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->addWidget(content);
  content->setParent(panel);
  return panel;
}

QLabel* MakeTitle(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  label->adjustSize();
  return label;
}

// x rounded to the nearest integer, halves to the even one.
int RoundHalfEven(double x) { return static_cast<int>(std::nearbyint(x)); }

}  // namespace

TfrmMain::TfrmMain(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(Browser().ApplicationTitle);
  setWindowIcon(ApplicationIcon());
  CreateControls();
  setMinimumSize(kMinWidth, kMinHeight);
  resize(kMinWidth, kMinHeight);
  qApp->installEventFilter(this);
}

TfrmMain::~TfrmMain() {
  qApp->removeEventFilter(this);
  TBrowserState& state = Browser();
  if (state.frmMain == this) state.frmMain = nullptr;
  // The hint window is this window's child and goes with it.
  if (state.HintWindow && state.HintWindow->parent() == this) state.HintWindow = nullptr;
}

void TfrmMain::CreateControls() {
  btnExit = MakeButton(this, "btnExit", QStringLiteral("&Wyjście"), TCommandGlyph::Exit,
                       QStringLiteral("Zakończenie pracy programu"));
  btnFind = MakeButton(this, "btnFind", QStringLiteral("&Znajdź"), TCommandGlyph::Find,
                       QStringLiteral("Wyszukiwanie programów"));
  btnOption = MakeButton(this, "btnOption", QStringLiteral("Op&cje"), TCommandGlyph::Option,
                         QStringLiteral("Opcje programu"));
  btnHelp = MakeButton(this, "btnHelp", QStringLiteral("&Pomoc"), TCommandGlyph::Help,
                       QStringLiteral("Pomoc do przeglądarki"));
  ChangeTree = MakeButton(this, "ChangeTree", QStringLiteral("&Drzewo"), TCommandGlyph::Tree,
                          QStringLiteral("Zmień układ drzewa"));
  btnAbout = MakeButton(this, "btnAbout", QStringLiteral("&O programie"), TCommandGlyph::About,
                        QStringLiteral("Adres redakcji"));
  // Each top button is as wide as designed, or as its caption needs; the row stays clear of the
  // product picture at the smallest window size.
  int left = 0;
  for (QToolButton* button : {btnExit, btnFind, btnOption, btnHelp, ChangeTree, btnAbout}) {
    const int width = std::max(kTopButtonWidth, button->sizeHint().width());
    button->setGeometry(left, 0, width, kButtonHeight);
    left += width;
  }

  ProgramIcon = new QLabel(this);
  ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
  ProgramIcon->setPixmap(ProgramIconPicture());
  ProgramIcon->setGeometry(472, 8, kProgramIconWidth, kProgramIconHeight);

  lblKategoria = MakeTitle(this, "lblKategoria", QStringLiteral("Kategorie"));
  lblProgramy = MakeTitle(this, "lblProgramy", QStringLiteral("Programy"));
  lblOpis = MakeTitle(this, "lblOpis", QStringLiteral("Opis"));

  TreeKategorie = new QTreeWidget;
  TreeKategorie->setObjectName(QStringLiteral("TreeKategorie"));
  TreeKategorie->setHeaderHidden(true);
  TreeKategorie->setIndentation(kTreeIndent);
  TreeKategorie->setIconSize(QSize(kTreeGlyphSize, kTreeGlyphSize));
  TreeKategorie->setEditTriggers(QAbstractItemView::NoEditTriggers);
  TreeKategorie->setSelectionMode(QAbstractItemView::SingleSelection);
  TreeKategorie->viewport()->setCursor(Qt::PointingHandCursor);
  KategoriePanel = MakePanel(this, "KategoriePanel", TreeKategorie);
  KategoriePanel->setGeometry(0, 70, 262, 196);

  memOpis = new QPlainTextEdit;
  memOpis->setObjectName(QStringLiteral("memOpis"));
  memOpis->setReadOnly(true);
  memOpis->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  OpisPanel = MakePanel(this, "OpisPanel", memOpis);
  OpisPanel->setGeometry(0, 287, 262, 164);

  lstProgramy = new QListWidget;
  lstProgramy->setObjectName(QStringLiteral("lstProgramy"));
  lstProgramy->setSelectionMode(QAbstractItemView::SingleSelection);
  lstProgramy->setUniformItemSizes(true);
  lstProgramy->setSortingEnabled(false);
  lstProgramy->viewport()->setCursor(Qt::PointingHandCursor);
  lstProgramy->viewport()->setMouseTracking(true);
  lstProgramy->viewport()->installEventFilter(this);
  lstProgramy->installEventFilter(this);
  ProgramyPanel = MakePanel(this, "ProgramyPanel", lstProgramy);
  ProgramyPanel->setGeometry(264, 70, 366, 325);

  btnExec = MakeButton(this, "btnExec", QStringLiteral("&Uruchom"), TCommandGlyph::Exec);
  btnInstall = MakeButton(this, "btnInstall", QStringLiteral("&Instaluj"), TCommandGlyph::Install);
  btnCopy = MakeButton(this, "btnCopy", QStringLiteral("&Kopiuj"), TCommandGlyph::Copy);
  btnInfo = MakeButton(this, "btnInfo", QStringLiteral("I&nfo"), TCommandGlyph::Info);
  btnView = MakeButton(this, "btnView", QStringLiteral("Z&rzut"), TCommandGlyph::View);
  const int actionWidth =
      ButtonRowWidth({btnExec, btnInstall, btnCopy, btnInfo, btnView}, kActionButtonWidth);
  for (QToolButton* button : {btnExec, btnInstall, btnCopy, btnInfo, btnView}) {
    button->resize(actionWidth, kButtonHeight);
    button->setEnabled(false);
  }

  PopupMenu = new QMenu(this);
  PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
  auto addItem = [this](const char* name, const QString& caption) {
    QAction* action = PopupMenu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
  };
  Instaluj1 = addItem("Instaluj1", QStringLiteral("Uruchom"));
  Instaluj2 = addItem("Instaluj2", QStringLiteral("Instaluj"));
  Kopiuj1 = addItem("Kopiuj1", QStringLiteral("Kopiuj"));
  Info1 = addItem("Info1", QStringLiteral("Info"));
  Zrzut1 = addItem("Zrzut1", QStringLiteral("Zrzut"));

  // Every command of the window runs through RunCommand, one at a time.
  auto command = [this](void (TfrmMain::*handler)()) {
    return [this, handler] { RunCommand(handler); };
  };
  connect(btnExit, &QToolButton::clicked, this, command(&TfrmMain::btnExitClick));
  connect(btnFind, &QToolButton::clicked, this, command(&TfrmMain::btnFindClick));
  connect(btnOption, &QToolButton::clicked, this, command(&TfrmMain::btnOptionClick));
  connect(btnHelp, &QToolButton::clicked, this, command(&TfrmMain::btnHelpClick));
  connect(ChangeTree, &QToolButton::clicked, this, command(&TfrmMain::ChangeTreeClick));
  connect(btnAbout, &QToolButton::clicked, this, command(&TfrmMain::btnAboutClick));
  connect(btnExec, &QToolButton::clicked, this, command(&TfrmMain::btnExecClick));
  connect(btnInstall, &QToolButton::clicked, this, command(&TfrmMain::btnInstallClick));
  connect(btnCopy, &QToolButton::clicked, this, command(&TfrmMain::btnCopyClick));
  connect(btnInfo, &QToolButton::clicked, this, command(&TfrmMain::btnInfoClick));
  connect(btnView, &QToolButton::clicked, this, command(&TfrmMain::btnViewClick));
  connect(Instaluj1, &QAction::triggered, this, command(&TfrmMain::Instaluj1Click));
  connect(Instaluj2, &QAction::triggered, this, command(&TfrmMain::Instaluj2Click));
  connect(Kopiuj1, &QAction::triggered, this, command(&TfrmMain::Kopiuj1Click));
  connect(Info1, &QAction::triggered, this, command(&TfrmMain::Info1Click));
  connect(Zrzut1, &QAction::triggered, this, command(&TfrmMain::Zrzut1Click));

  connect(TreeKategorie, &QTreeWidget::itemSelectionChanged, this, &TfrmMain::TreeKategorieChange);
  connect(TreeKategorie, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) {
    UpdateNodeIcon(node);
    TreeKategorieExpanding(node);
  });
  connect(TreeKategorie, &QTreeWidget::itemCollapsed, this, &TfrmMain::UpdateNodeIcon);
  // Every change of the selection, by mouse or keyboard, shows the selected program, or disables
  // the actions when no line is selected any more.
  connect(lstProgramy, &QListWidget::itemSelectionChanged, this, &TfrmMain::lstProgramyClick);

  setTabOrder(TreeKategorie, lstProgramy);
  setTabOrder(lstProgramy, memOpis);
}

std::optional<int> TfrmMain::FormCreate(const std::optional<std::string>& discArgument) {
  TBrowserState& state = Browser();
  state.frmMain = this;
  state.ActionsReady = true;
  FSwitchingInterface = false;
  FLastWidth = kMinWidth + kDesignBorderWidth;
  FLastHeight = kMinHeight + kDesignBorderHeight;
  FHintItem = -1;

  LoadOptions(state.Options, BrowserSettingsFile());
  state.Options.InterfejsN = 2;

  TResult<TDiscLocation> location = OpenDisc(discArgument, state.DiscImage);
  if (!location) {
    ShowErrorReport(QString::fromStdString(location.Error().Message));
    return 1;
  }
  state.AppDir = location.Value().AppDir;
  state.DriveRoot = location.Value().DriveRoot;
  state.DiscLabel = GetDiscLabel(state.DriveRoot);

  const TStatus loaded = state.Catalogue.LoadShownLayout(state.AppDir, state.Options.Drzewo);
  if (!loaded) {
    ShowErrorReport(FileReadError(loaded.Error().Message));
    return 1;
  }

  const TDiscInfo& info = state.Catalogue.DiscInfo;
  state.ApplicationTitle = Cp1250ToQString(info.TitleFirst + " " + info.TitleSecond);
  setWindowTitle(state.ApplicationTitle);

  TreeKategorie->clear();
  AddCategoryNodes(nullptr, "root");

  // The index is opened here and read in the background once the window has been painted
  // (paintEvent); LoadedArchive waits for it.
  TResult<TArchiveIndexFile> archive = OpenArchiveFile(state.AppDir);
  if (!archive) {
    ShowErrorReport(FileReadError(archive.Error().Message));
    return 1;
  }
  if (!archive.Value().IsOpen()) {
    ShowErrorReport(QStringLiteral("Błąd: Brak pliku archiwum."));
    return 0;
  }
  state.ArchiveLoader.Open(std::move(archive).Value(),
                           static_cast<unsigned char>(state.Options.ArchiveKey));

  state.HintWindow = new THintWindow(this);
  // Centred on the screen, at least 640 x 480.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - rect().center());
  }
  return std::nullopt;
}

void TfrmMain::FormDestroy() {
  TBrowserState& state = Browser();
  SaveBrowserOptions();
  state.Catalogue = TCatalogue();
  state.ArchiveLoader.Stop();
  state.Archive.FreeArchive();
  state.DiscImage.Release();  // last: nothing of the disc may be open any more
}

// ---- layout ---------------------------------------------------------------------------------

void TfrmMain::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ArrangeControls();
}

void TfrmMain::ArrangeControls() {
  const int w = width() + kDesignBorderWidth;
  const int h = height() + kDesignBorderHeight;
  // The tree panel keeps its share of the window's width and height.
  const double rw = static_cast<double>(KategoriePanel->width()) / FLastWidth;
  const double rh = static_cast<double>(KategoriePanel->height()) / FLastHeight;

  const int treeTop = btnExit->y() + btnExit->height() + 24;
  KategoriePanel->setGeometry(0, treeTop, RoundHalfEven(w * rw), RoundHalfEven(h * rh));
  ProgramyPanel->setGeometry(KategoriePanel->width() + 2, KategoriePanel->y(),
                             w - KategoriePanel->width() - 12, h - 155);
  OpisPanel->setGeometry(0, KategoriePanel->y() + KategoriePanel->height() + 20,
                         RoundHalfEven(w * rw), h - KategoriePanel->height() - 120);
  lblProgramy->move(ProgramyPanel->x(), ProgramyPanel->y() - 18);
  lblKategoria->move(KategoriePanel->x(), ProgramyPanel->y() - 18);
  lblOpis->move(0, KategoriePanel->y() + KategoriePanel->height() + 3);

  int left = ProgramyPanel->x();
  for (QToolButton* button : {btnExec, btnInstall, btnCopy, btnInfo, btnView}) {
    button->move(left, h - 80);
    left += button->width();
  }
  FLastWidth = w;
  FLastHeight = h;
  ProgramIcon->move(w - 10 - ProgramIcon->width(), ProgramIcon->y());
}

void TfrmMain::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  if (FArchiveReadQueued) return;
  FArchiveReadQueued = true;
  // Queued, so that the whole first paint, children included, is over when the read starts.
  QTimer::singleShot(0, this, [] { Browser().ArchiveLoader.StartReading(); });
}

// ---- category tree --------------------------------------------------------------------------

std::string TfrmMain::NodeKey(const QTreeWidgetItem* node) {
  return node ? node->data(0, kKeyRole).toByteArray().toStdString() : std::string();
}

void TfrmMain::AddCategoryNodes(QTreeWidgetItem* parent, const std::string& k) {
  const TCatalogue& catalogue = Browser().Catalogue;
  const std::vector<TPanelElement>& categories = catalogue.Categories();
  const int count = std::min<int>(catalogue.CategoryCount, static_cast<int>(categories.size()));

  // The categories grouped by folded parent key, each group in record order: one pass, so the
  // build stays linear however many categories there are.
  std::unordered_map<std::string, std::vector<int>> childrenOf;
  std::vector<std::string> foldedKeys(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    childrenOf[UpperAscii(categories[i].ParentKey)].push_back(i);
    foldedKeys[i] = UpperAscii(categories[i].Key);
  }
  // Each record becomes one node at most: under the first node whose key matches its parent key.
  // Repeated keys would otherwise copy whole branches under every twin, doubling at each level.
  std::vector<bool> placed(static_cast<std::size_t>(count), false);
  // Folded keys of the nodes above the one being filled: a category whose key is among them would
  // close a parent-key cycle and is not added there.
  std::unordered_map<std::string, int> keysAbove;

  // Depth first in record order, as a recursion would go, with an explicit stack so that a deep
  // catalogue cannot exhaust the call stack.
  struct TFrame {
    QTreeWidgetItem* Node;
    const std::vector<int>* Children;
    std::size_t Next;
    std::string Key;
    bool Counted;  // Key is counted in keysAbove while the frame is open (not for Parent's)
  };
  std::vector<TFrame> stack;
  QList<QTreeWidgetItem*> topLevel;
  for (QTreeWidgetItem* up = parent; up; up = up->parent()) ++keysAbove[UpperAscii(NodeKey(up))];
  if (const auto group = childrenOf.find(UpperAscii(k)); group != childrenOf.end()) {
    stack.push_back(TFrame{parent, &group->second, 0, std::string(), false});
  }
  while (!stack.empty()) {
    TFrame& frame = stack.back();
    if (frame.Next == frame.Children->size()) {
      if (frame.Node) UpdateNodeIcon(frame.Node);
      if (frame.Counted && --keysAbove[frame.Key] == 0) keysAbove.erase(frame.Key);
      stack.pop_back();
      continue;
    }
    const int i = (*frame.Children)[frame.Next++];
    if (placed[i] || keysAbove.count(foldedKeys[i]) != 0) continue;
    placed[i] = true;
    auto* node = new QTreeWidgetItem;
    node->setText(0, Cp1250ToQString(categories[i].Caption));
    const std::string_view key = categories[i].Key;
    node->setData(0, kKeyRole, QByteArray(key.data(), static_cast<qsizetype>(key.size())));
    if (frame.Node) {
      frame.Node->addChild(node);
    } else {
      topLevel.push_back(node);
    }
    UpdateNodeIcon(node);
    if (const auto group = childrenOf.find(foldedKeys[i]); group != childrenOf.end()) {
      ++keysAbove[foldedKeys[i]];
      stack.push_back(TFrame{node, &group->second, 0, foldedKeys[i], true});  // frame is stale now
    }
  }
  // Inserted in one step: the view takes the whole tree at once.
  if (!parent) TreeKategorie->addTopLevelItems(topLevel);
}

void TfrmMain::UpdateNodeIcon(QTreeWidgetItem* node) {
  if (!node) return;
  static const QIcon closed(TreeGlyph(TTreeGlyph::Closed));
  static const QIcon open(TreeGlyph(TTreeGlyph::Open));
  static const QIcon leaf(TreeGlyph(TTreeGlyph::Leaf));
  if (node->childCount() == 0) {
    node->setIcon(0, leaf);
  } else {
    node->setIcon(0, node->isExpanded() ? open : closed);
  }
}

void TfrmMain::TreeKategorieChange() {
  for (QTreeWidgetItem* node : TreeKategorie->selectedItems()) ShowCategory(node, NodeKey(node));
  if (SelectedLine() < 0) DisableActionButtons();
}

void TfrmMain::TreeKategorieExpanding(QTreeWidgetItem* node) {
  // Opening a branch shows that category; opening it to reveal a node inside does not.
  if (!FRevealingNode) TreeKategorie->setCurrentItem(node);
}

void TfrmMain::ShowCategory(QTreeWidgetItem* node, const std::string& k) {
  TBrowserState& state = Browser();
  if (k == state.CurrentCategory) return;
  TCatalogue& catalogue = state.Catalogue;
  const std::string wanted = UpperAscii(k);
  for (int i = 0; i < catalogue.CategoryCount; ++i) {
    if (UpperAscii(catalogue.Categories()[i].Key) == wanted) {
      memOpis->setPlainText(Cp1250ToQString(catalogue.Categories()[i].Description));
    }
  }
  lstProgramy->clear();
  catalogue.ShownPrograms.clear();
  state.CurrentCategory = k;
  if (node && node->childCount() == 0) {
    QStringList names;
    for (int j = 0; j < catalogue.ProgramCount; ++j) {
      const TListaElement& program = catalogue.Programs()[j];
      if (UpperAscii(program.CategoryKey) != wanted) continue;
      names << Cp1250ToQString(program.Name);
      catalogue.ShownPrograms.push_back(program);
    }
    lstProgramy->addItems(names);
  }
}

// ---- program list ---------------------------------------------------------------------------

int TfrmMain::SelectedLine() const {
  const QList<QListWidgetItem*> selected = lstProgramy->selectedItems();
  return selected.isEmpty() ? -1 : lstProgramy->row(selected.first());
}

const TListaElement* TfrmMain::SelectedProgram() const {
  const int line = SelectedLine();
  const auto& shown = Browser().Catalogue.ShownPrograms;
  if (line < 0 || line >= static_cast<int>(shown.size())) return nullptr;
  return &shown[line];
}

void TfrmMain::lstProgramyClick() {
  const int line = SelectedLine();
  if (line < 0) {
    DisableActionButtons();
  } else {
    ShowProgram(line);
  }
}

void TfrmMain::DisableActionButtons() {
  for (QToolButton* button : {btnCopy, btnExec, btnInstall, btnInfo, btnView}) {
    button->setEnabled(false);
    button->setToolTip(QString());
  }
  EnableMenuItemsAsButtons();
}

void TfrmMain::ShowProgram(int index) {
  const auto& shown = Browser().Catalogue.ShownPrograms;
  if (index < 0 || index >= static_cast<int>(shown.size())) return;
  const TListaElement& program = shown[index];
  memOpis->setPlainText(Cp1250ToQString(program.Description));
  const std::string& driveRoot = Browser().DriveRoot;
  // The hint names the file the button opens, as the host spells it.
  auto pathButton = [&driveRoot](QToolButton* button, std::string_view path) {
    button->setEnabled(!path.empty());
    button->setToolTip(path.empty() ? QString()
                                    : PlainToolTip(QString::fromStdString(
                                          ResolveDiscPath(driveRoot, path).HostPath)));
  };
  pathButton(btnCopy, program.CopyPath);
  pathButton(btnExec, program.ExecPath);
  pathButton(btnInstall, program.InstallPath);
  btnInfo->setEnabled(!program.InfoPath.empty());
  btnView->setEnabled(!program.ScreenshotPath.empty());
  EnableMenuItemsAsButtons();
}

int TfrmMain::LineAt(const QPoint& pos) const {
  QListWidgetItem* item = lstProgramy->itemAt(pos);
  return item ? lstProgramy->row(item) : -1;
}

void TfrmMain::EnableMenuItemsAsButtons() {
  Instaluj1->setEnabled(btnExec->isEnabled());
  Instaluj2->setEnabled(btnInstall->isEnabled());
  Kopiuj1->setEnabled(btnCopy->isEnabled());
  Info1->setEnabled(btnInfo->isEnabled());
  Zrzut1->setEnabled(btnView->isEnabled());
}

void TfrmMain::PopupAt(const QPoint& globalPos) {
  EnableMenuItemsAsButtons();
  PopupMenu->popup(globalPos);
}

void TfrmMain::lstProgramyMouseDown(Qt::MouseButton button, const QPoint& pos) {
  if (button == Qt::RightButton) {
    const int line = LineAt(pos);
    if (line < 0) return;
    lstProgramy->setCurrentRow(line);  // selects it: the selection shows the program
    PopupAt(lstProgramy->viewport()->mapToGlobal(pos));
    return;
  }
  if (button != Qt::LeftButton || Browser().Options.Dymki != 2) return;
  const int line = LineAt(pos);
  if (line < 0) {
    HideHintWindow();
  } else if (line != FHintItem) {
    FHintItem = line;
    ShowLineHint(line, pos);
  }
}

bool TfrmMain::SelectFramedLine(const QKeyEvent& key) {
  if (key.modifiers() != Qt::NoModifier && key.modifiers() != Qt::KeypadModifier) return false;
  if (key.key() != Qt::Key_Down && key.key() != Qt::Key_Up) return false;
  QListWidgetItem* framed = lstProgramy->currentItem();
  if (!framed || SelectedLine() >= 0) return false;
  framed->setSelected(true);
  return true;
}

// ---- window-level rules ---------------------------------------------------------------------

bool TfrmMain::IsProgramListWidget(const QObject* object) const {
  return object == lstProgramy || object == lstProgramy->viewport();
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
  if (IsInputDuringCommand(watched, event)) return true;
  if (IsProgramListWidget(watched)) {
    switch (event->type()) {
      case QEvent::MouseMove:
        if (watched == lstProgramy->viewport()) {
          lstProgramyMouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
        }
        break;
      case QEvent::MouseButtonPress:
        if (watched == lstProgramy->viewport()) {
          auto* mouse = static_cast<QMouseEvent*>(event);
          lstProgramyMouseDown(mouse->button(), mouse->position().toPoint());
          // The right button has done its work (line selected, menu open).
          if (mouse->button() == Qt::RightButton) return true;
        }
        break;
      case QEvent::KeyPress:
        // Tabbing into the list frames line 1 without selecting it; the first arrow key then
        // selects the framed line instead of moving past it.
        if (watched == lstProgramy && SelectFramedLine(*static_cast<QKeyEvent*>(event))) return true;
        break;
      case QEvent::ContextMenu:
        // The menu key (or Shift+F10) opens the menu for the selected line.
        if (static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
          const int line = SelectedLine();
          if (line >= 0) {
            const QRect lineRect = lstProgramy->visualItemRect(lstProgramy->item(line));
            PopupAt(lstProgramy->viewport()->mapToGlobal(lineRect.center()));
          }
        }
        return true;
      default:
        break;
    }
    return QWidget::eventFilter(watched, event);
  }
  // The mouse over any other control of this window hides the program hint.
  if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
    THintWindow* hint = Browser().HintWindow;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (hint && hint->isVisible() && widget && widget->window() == this) hint->hide();
  }
  return QWidget::eventFilter(watched, event);
}

void TfrmMain::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && !isActiveWindow()) HideHintWindow();
  QWidget::changeEvent(event);
}

void TfrmMain::closeEvent(QCloseEvent* event) {
  // A close from the window manager while a command runs is refused; a command's own close
  // (Wyjście, the hand-over to another interface) goes on.
  if (FCommandRunning && event->spontaneous()) {
    event->ignore();
    return;
  }
  bool canClose = true;
  FormCloseQuery(canClose);
  if (canClose) {
    event->accept();
    emit Closed();
  } else {
    event->ignore();
  }
}
