// The main window's controls and their layout: the command buttons, the category tree, the
// description pane, the program list with its action buttons and right-click menu, created once
// and laid out again at every resize.
#include "browser/app/main_form.h"

#include "browser/app/browser_state.h"
#include "browser/ui/accessibility.h"
#include "browser/ui/glyphs.h"
#include "browser/ui/hint_window.h"
#include "browser/ui/keyboard_rules.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Least width of each top-row button; a caption whose size hint is wider widens its button and
// pushes the rest of the row right.
constexpr int kTopButtonWidth = 64;
// Least width of the five action buttons; ButtonRowWidth raises it to the widest caption, and all
// five then share that width.
constexpr int kActionButtonWidth = 50;
// Height of every glyph button; ArrangeControls puts the tree's top 24 pixels below the top row,
// at 0 + 45 + 24 = 69.
constexpr int kButtonHeight = 45;
constexpr int kTreeIndent = 19;

// A tool button with its 24×24 glyph above the caption, focused by Tab or click; the tool tip is
// set only for a non-empty hint, so the action buttons, given none, have no tip.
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
  // Starts from the designed width and takes the largest size hint: designed 50 with hints 48, 56
  // and 52 gives 56.
  int width = designed;
  for (QToolButton* button : buttons) width = std::max(width, button->sizeHint().width());
  return width;
}

// Wraps content in a sunken frame with a 1-pixel margin and makes the panel its parent, so the
// panel's geometry alone places it; the tree, list and description are created without a parent
// and get one here.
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

// A bold title sized to its text by adjustSize, so ArrangeControls only has to move it.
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


// The title is ApplicationTitle as it stands at construction. The application-wide filter receives
// the events of every object, child widgets included; IsInputDuringCommand picks out user input to
// this window's widgets.
TfrmMain::TfrmMain(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(Browser().ApplicationTitle);
  setWindowIcon(ApplicationIcon());
  InstallAccessibleRoles();
  CreateControls();
  setMinimumSize(kMinWidth, kMinHeight);
  resize(kMinWidth, kMinHeight);
  qApp->installEventFilter(this);
}

// The application-wide filter goes first, so no event reaches this window's filter while it is
// being torn down.
TfrmMain::~TfrmMain() {
  qApp->removeEventFilter(this);
  ClearCategoryTree();  // before the widget frees its items, recursively
  TBrowserState& state = Browser();
  // Cleared only while the state still points at this window, so another state's pointer is left
  // alone.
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
  // left carries each button's right edge on: six buttons of 64 end at 384; if one caption needs
  // 80, the row ends at 400.
  for (QToolButton* button : {btnExit, btnFind, btnOption, btnHelp, ChangeTree, btnAbout}) {
    const int width = std::max(kTopButtonWidth, button->sizeHint().width());
    button->setGeometry(left, 0, width, kButtonHeight);
    left += width;
  }

  ProgramIcon = new QLabel(this);
  ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
  ProgramIcon->setPixmap(ProgramIconPicture());
  // Designed position; ArrangeControls keeps its y and moves it to 10 pixels from the right edge.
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
  // This designed size seeds the ratios ArrangeControls keeps: the tree panel's width and height
  // over the last window size.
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
  // Mouse tracking makes the viewport send moves with no button pressed; both the viewport and the
  // list get this window as their event filter.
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
    // All actions start disabled, as no program is selected yet.
    button->setEnabled(false);
  }

  PopupMenu = new QMenu(this);
  PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
  auto addItem = [this](const char* name, const QString& caption) {
    QAction* action = PopupMenu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
  };
  // Each menu item's handler calls a button's handler: Instaluj1 (caption Uruchom) runs
  // btnExecClick and Instaluj2 runs btnInstallClick.
  Instaluj1 = addItem("Instaluj1", QStringLiteral("Uruchom"));
  Instaluj2 = addItem("Instaluj2", QStringLiteral("Instaluj"));
  Kopiuj1 = addItem("Kopiuj1", QStringLiteral("Kopiuj"));
  Info1 = addItem("Info1", QStringLiteral("Info"));
  Zrzut1 = addItem("Zrzut1", QStringLiteral("Zrzut"));

  // Every command of the window runs through RunCommand, one at a time.
  auto command = [this](void (TfrmMain::*handler)()) {
    // The command is passed as a member pointer, so each button and menu item needs only this one
    // wrapper.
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
  // F1 goes through the same guard as the Pomoc button.
  OpenHelpOnF1(*this, command(&TfrmMain::btnHelpClick));

  connect(TreeKategorie, &QTreeWidget::itemSelectionChanged, this, &TfrmMain::TreeKategorieChange);
  // On expansion the node's icon is updated first, then TreeKategorieExpanding runs; a collapse
  // only updates the icon.
  connect(TreeKategorie, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) {
    UpdateNodeIcon(node);
    TreeKategorieExpanding(node);
  });
  connect(TreeKategorie, &QTreeWidget::itemCollapsed, this, &TfrmMain::UpdateNodeIcon);
  // Every change of the selection, by mouse or keyboard, shows the selected program, or disables
  // the actions when no line is selected any more.
  connect(lstProgramy, &QListWidget::itemSelectionChanged, this, &TfrmMain::lstProgramyClick);

  // A screen reader says the title above each pane.
  NameAfterLabel(*TreeKategorie, lblKategoria->text());
  NameAfterLabel(*lstProgramy, lblProgramy->text());
  NameAfterLabel(*memOpis, lblOpis->text());
  ProgramIcon->setAccessibleName(Browser().ApplicationTitle);

  // Tab moves from the tree to the list, then to the description.
  setTabOrder(TreeKategorie, lstProgramy);
  setTabOrder(lstProgramy, memOpis);
  // The work starts in the tree; the first button of the chain is "Wyjście", which a stray
  // Space or Enter right after the start would press.
  TreeKategorie->setFocus();
}


// ---- layout ---------------------------------------------------------------------------------

void TfrmMain::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ArrangeControls();
}

void TfrmMain::ArrangeControls() {
  // Client size plus kDesignBorderWidth and kDesignBorderHeight; every offset below (-12, -155,
  // -80, -120) is taken from these sums.
  const int w = width() + kDesignBorderWidth;
  const int h = height() + kDesignBorderHeight;
  // The tree panel keeps its share of the window's width and height.
  const double rw = static_cast<double>(KategoriePanel->width()) / FLastWidth;
  // Ratios of the tree panel to the last layout's size, so FLastWidth and FLastHeight must be
  // nonzero. Example: tree 262 wide, last width 640, new w 800: rw = 0.409375, width
  // RoundHalfEven(327.5) = 328.
  const double rh = static_cast<double>(KategoriePanel->height()) / FLastHeight;

  const int treeTop = btnExit->y() + btnExit->height() + 24;
  KategoriePanel->setGeometry(0, treeTop, RoundHalfEven(w * rw), RoundHalfEven(h * rh));
  // The list sits 2 pixels right of the tree at the tree's top, filling the width less 12 and the
  // height less 155.
  ProgramyPanel->setGeometry(KategoriePanel->width() + 2, KategoriePanel->y(),
                             w - KategoriePanel->width() - 12, h - 155);
  // The description starts 20 pixels under the tree, as wide as it, and takes the height left less
  // 120.
  OpisPanel->setGeometry(0, KategoriePanel->y() + KategoriePanel->height() + 20,
                         RoundHalfEven(w * rw), h - KategoriePanel->height() - 120);
  lblProgramy->move(ProgramyPanel->x(), ProgramyPanel->y() - 18);
  // ProgramyPanel's y equals the tree's, so both titles sit 18 pixels above the same line.
  lblKategoria->move(KategoriePanel->x(), ProgramyPanel->y() - 18);
  lblOpis->move(0, KategoriePanel->y() + KategoriePanel->height() + 3);

  int left = ProgramyPanel->x();
  for (QToolButton* button : {btnExec, btnInstall, btnCopy, btnInfo, btnView}) {
    // The action buttons run left to right from the list's left edge, 80 above the bottom of h.
    button->move(left, h - 80);
    left += button->width();
  }
  // Kept for the next resize, whose ratios divide by them.
  FLastWidth = w;
  FLastHeight = h;
  // The picture keeps its designed y and stands 10 pixels from the right of w.
  ProgramIcon->move(w - 10 - ProgramIcon->width(), ProgramIcon->y());
}

void TfrmMain::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  // Only the first paint queues the archive read; FArchiveReadQueued stays set, so later paints do
  // nothing. StartReading itself does nothing when no file waits or a read already runs.
  if (FArchiveReadQueued) return;
  FArchiveReadQueued = true;
  // Queued, so that the whole first paint, children included, is over when the read starts.
  QTimer::singleShot(0, this, [] { Browser().ArchiveLoader.StartReading(); });
}

