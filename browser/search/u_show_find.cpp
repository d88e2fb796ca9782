#include "browser/search/u_show_find.h"

#include "base/glob.h"
#include "browser/catalogue/str_base.h"
#include "browser/ui/key_press_tracker.h"
#include "browser/ui/qt_text.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QListWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The form was designed at 120 pixels per inch and is scaled to the screen's resolution.
constexpr int kDesignDpi = 120;
constexpr int kLeft = 438;
constexpr int kTop = 203;
constexpr int kDesignWidth = 228;
constexpr int kDesignHeight = 327;
constexpr int kListFontPixels = 13;
// What a title bar holds besides the caption: the window's icon and its three buttons, with the
// gaps between them.
constexpr int kTitleBarRoom = 4 * 24 + 16;

// Every node of the tree in the tree's own order, expanded or not.
std::vector<QTreeWidgetItem*> AllNodes(QTreeWidget& tree) {
  std::vector<QTreeWidgetItem*> nodes;
  for (QTreeWidgetItemIterator it(&tree); *it != nullptr; ++it) nodes.push_back(*it);
  return nodes;
}

}  // namespace

std::string TFoundTarget::DefaultNodeKey(const QTreeWidgetItem& node) {
  return node.data(0, Qt::UserRole).toByteArray().toStdString();
}

void TFoundTarget::ExpandParents(QTreeWidgetItem& node) {
  // Nearest parent first: a branch opened inside a closed one costs the view nothing, so only the
  // outermost opening lays the rows out. From the top down, every opening laid out all the rows
  // below it again: quadratic in the depth.
  for (QTreeWidgetItem* p = node.parent(); p != nullptr; p = p->parent()) {
    if (!p->isExpanded()) p->setExpanded(true);
  }
}
// A tool window: the window manager keeps it above the main window (transient for it), and
// only above that window.
TfrmZnalezione::TfrmZnalezione(TFoundTarget target, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      FTarget(std::move(target)) {
  setObjectName(QStringLiteral("frmZnalezione"));
  setWindowTitle(QStringLiteral("Wyszukane elementy:"));
  const double scale = logicalDpiY() / static_cast<double>(kDesignDpi);
  move(kLeft, kTop);
  // As designed, or as wide as the caption needs in a bold title font: the window manager cuts a
  // caption that does not fit its title bar.
  QFont titleFont = font();
  titleFont.setBold(true);
  const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(windowTitle()) + kTitleBarRoom;
  resize(std::max(qRound(kDesignWidth * scale), titleWidth), qRound(kDesignHeight * scale));

  lstFind = new QListWidget(this);
  lstFind->setObjectName(QStringLiteral("lstFind"));
  lstFind->setAccessibleName(windowTitle());
  lstFind->setSelectionMode(QAbstractItemView::SingleSelection);
  lstFind->setSortingEnabled(false);
  QFont listFont = lstFind->font();
  listFont.setPixelSize(kListFontPixels);
  lstFind->setFont(listFont);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(lstFind);

  // A click goes to the hit, and so does every change of the selected line (keyboard, mouse);
  // going to the same hit twice leaves the same state as once.
  connect(lstFind, &QListWidget::itemClicked, this, [this] { lstFindClick(); });
  connect(lstFind, &QListWidget::itemSelectionChanged, this, [this] { lstFindClick(); });
  lstFind->installEventFilter(this);
  WatchKeyPresses();
}

void TfrmZnalezione::SetFoundNames(std::vector<std::string> names) {
  FNames = std::move(names);
  const QSignalBlocker quiet(lstFind);
  lstFind->clear();
  for (const std::string& name : FNames) lstFind->addItem(Cp1250ToQString(name));
  // No current line either: the list would make the first one current when it gets the focus,
  // and Down would then skip it.
  lstFind->setCurrentIndex(QModelIndex());
}

int TfrmZnalezione::SelectedLine() const {
  const QList<QListWidgetItem*> selected = lstFind->selectedItems();
  return selected.isEmpty() ? -1 : lstFind->row(selected.front());
}

const std::string* TfrmZnalezione::SelectedKey() const {
  const int k = SelectedLine();
  const std::vector<std::string>& keys = FTarget.Catalogue->FoundCategoryKeys;
  if (k < 0 || static_cast<std::size_t>(k) >= keys.size() ||
      static_cast<std::size_t>(k) >= FNames.size()) {
    return nullptr;
  }
  return &keys[static_cast<std::size_t>(k)];
}

void TfrmZnalezione::lstFindClick() {
  const std::string* selectedKey = SelectedKey();
  if (selectedKey == nullptr) return;
  // Keys are compared as the tree compares them, a..z and A..Z alike: the tree lists a program
  // under its category whatever the letter case of either key.
  const std::string key = UpperAscii(*selectedKey);
  const std::string& foundName = FNames[static_cast<std::size_t>(SelectedLine())];
  QTreeWidget& tree = *FTarget.TreeKategorie;
  QListWidget& programList = *FTarget.lstProgramy;
  TCatalogue& catalogue = *FTarget.Catalogue;

  QTreeWidgetItem* lastMatch = nullptr;
  for (QTreeWidgetItem* node : AllNodes(tree)) {
    const std::string nodeKey = FTarget.NodeKey(*node);
    if (UpperAscii(nodeKey) != key) continue;
    // The main window's own reaction to the selection sees its category as current and leaves
    // the list to us: the node's key as the tree gives it to that reaction.
    *FTarget.CurrentCategory = nodeKey;
    programList.clear();
    catalogue.ShownPrograms.clear();
    SelectNode(*node);
    int foundLine = -1;
    if (node->childCount() == 0) {
      const int count = std::min<int>(catalogue.ProgramCount, static_cast<int>(catalogue.Programs().size()));
      for (int j = 0; j < count; ++j) {
        const TListaElement& program = catalogue.Programs()[static_cast<std::size_t>(j)];
        if (UpperAscii(program.CategoryKey) != key) continue;
        programList.addItem(Cp1250ToQString(program.Name));
        catalogue.ShownPrograms.push_back(program);
        if (program.Name == foundName) foundLine = programList.count() - 1;
      }
    }
    programList.setCurrentRow(foundLine);
    if (foundLine >= 0) FTarget.ShowProgram(foundLine);
    SelectNode(*node);
    lastMatch = node;
  }
  if (lastMatch != nullptr) tree.setCurrentItem(lastMatch);
}

void TfrmZnalezione::lstFindKeyUp(int key) {
  if (key == Qt::Key_Escape) {
    close();  // hides it; the next search frees it
    return;
  }
  const std::string* selectedKey = SelectedKey();
  if (selectedKey == nullptr) return;
  const std::string wanted = UpperAscii(*selectedKey);
  for (QTreeWidgetItem* node : AllNodes(*FTarget.TreeKategorie)) {
    if (UpperAscii(FTarget.NodeKey(*node)) == wanted) SelectNode(*node);
  }
}

void TfrmZnalezione::SelectNode(QTreeWidgetItem& node) {
  // Revealing the node leaves the current category alone: the main window refills its list
  // only when the category really changes, so a found program already shown stays selected.
  FTarget.RevealNode(node);
  QTreeWidget& tree = *FTarget.TreeKategorie;
  tree.setCurrentItem(&node);
  tree.scrollToItem(&node);
}

bool TfrmZnalezione::eventFilter(QObject* watched, QEvent* event) {
  // With no current line the list takes every movement key to the first line; End goes to the
  // last hit as it does once a line is current.
  if (watched == lstFind && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_End &&
      static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier &&
      !lstFind->currentIndex().isValid() && lstFind->count() > 0) {
    lstFind->setCurrentRow(lstFind->count() - 1);
    return true;
  }
  // Only keys pressed here: not the Esc that answered a question in another window.
  if (watched == lstFind && IsReleaseOfOwnPress(*event, this)) {
    lstFindKeyUp(static_cast<QKeyEvent*>(event)->key());
  }
  return QWidget::eventFilter(watched, event);
}
