// The main window's category tree: its nodes built from the catalogue's parent keys, their
// glyphs, and the category a selected node shows (its description and, for a leaf, its programs).
#include "browser/app/main_form.h"

#include "base/glob.h"
#include "browser/app/browser_state.h"
#include "browser/ui/glyphs.h"
#include "browser/ui/qt_text.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kKeyRole = Qt::UserRole;

}  // namespace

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

void TfrmMain::ClearCategoryTree() {
  // Each branch leaves the view whole (one walk over it), then goes leaf by leaf from its deepest
  // last child up: a take walks over the taken item's branch and a delete over its children, so
  // an item is taken and deleted only when it has no children left.
  for (int i = TreeKategorie->topLevelItemCount() - 1; i >= 0; --i) {
    QTreeWidgetItem* node = TreeKategorie->takeTopLevelItem(i);
    while (node != nullptr) {
      if (node->childCount() > 0) {
        node = node->child(node->childCount() - 1);
        continue;
      }
      QTreeWidgetItem* parent = node->parent();
      if (parent != nullptr) parent->takeChild(parent->childCount() - 1);  // node itself
      delete node;
      node = parent;
    }
  }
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
      memOpis->setPlainText(Cp1250ToShownText(catalogue.Categories()[i].Description));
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

