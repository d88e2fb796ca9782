// A stand-in for the main window's parts the search windows work on: the category tree (a node
// per category, its key as the node's data), the program list with ShownPrograms, and the main
// window's own reactions: selecting a node shows its category unless it is the current one
// (listing programs by UpperAscii key comparison), expanding a node selects it unless it is
// opened to reveal a node inside, and selecting a list line shows that program.
#pragma once

#include "base/glob.h"
#include "browser/catalogue/str_base.h"
#include "browser/search/u_show_find.h"
#include "browser/ui/qt_text.h"

#include <QListWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <QWidget>

#include <string>
#include <vector>

// ParentKey "root" makes a top-level node, because the constructor starts building the tree from
// the key "root".
struct TCategorySpec {
  const char* ParentKey;
  const char* Key;
  const char* Caption;
};

// CategoryKey is compared with category keys ignoring ASCII case, as in ShowCategory.
struct TProgramSpec {
  const char* Name;
  const char* CategoryKey;
  const char* Description;
};

class TFakeMainWindow {
 public:
  // Layout 1 is filled and its counts are set before UseLayout(1). The tree is built from
  // Categories() only after that call.
  TFakeMainWindow(const std::vector<TCategorySpec>& categories,
                  const std::vector<TProgramSpec>& programs) {
    for (const TCategorySpec& c : categories) {
      TPanelElement element;
      element.ParentKey = c.ParentKey;
      element.Key = c.Key;
      element.Caption = c.Caption;
      Catalogue.Layout1Categories.push_back(element);
    }
    for (const TProgramSpec& p : programs) {
      TListaElement element;
      element.Name = p.Name;
      element.CategoryKey = p.CategoryKey;
      element.Description = p.Description;
      Catalogue.Layout1Programs.push_back(element);
    }
    Catalogue.Layout1CategoryCount = static_cast<int>(Catalogue.Layout1Categories.size());
    Catalogue.Layout1ProgramCount = static_cast<int>(Catalogue.Layout1Programs.size());
    Catalogue.UseLayout(1);

    Tree = new QTreeWidget(&Window);
    Tree->setHeaderHidden(true);
    List = new QListWidget(&Window);
    auto* layout = new QVBoxLayout(&Window);
    layout->addWidget(Tree);
    layout->addWidget(List);
    AddCategoryNodes(nullptr, "root");
    // The reactions are connected only after the nodes exist, so building the tree runs none of
    // them.
    QObject::connect(Tree, &QTreeWidget::currentItemChanged, [this](QTreeWidgetItem* node) {
      if (node != nullptr) ShowCategory(*node, TFoundTarget::DefaultNodeKey(*node));
    });
    QObject::connect(Tree, &QTreeWidget::itemExpanded, [this](QTreeWidgetItem* node) {
      // While RevealNode is opening parents, Revealing is true, so expanding them does not move
      // the selection.
      if (!Revealing) Tree->setCurrentItem(node);
    });
    QObject::connect(List, &QListWidget::currentRowChanged, [this](int row) { ShowProgram(row); });
  }

  // The target holds pointers to this object's tree, list, catalogue and CurrentCategory, and
  // lambdas that capture this. The fake must outlive every target it hands out.
  TFoundTarget Target() {
    TFoundTarget target;
    target.TreeKategorie = Tree;
    target.lstProgramy = List;
    target.Catalogue = &Catalogue;
    target.CurrentCategory = &CurrentCategory;
    target.ShowProgram = [this](int row) { ShowProgram(row); };
    // Revealing wraps ExpandParents so that the expansions it causes leave the current node to the
    // caller.
    target.RevealNode = [this](QTreeWidgetItem& node) {
      Revealing = true;
      TFoundTarget::ExpandParents(node);
      Revealing = false;
    };
    return target;
  }

  // Walks every node in tree order and returns the first one whose key matches exactly, with case
  // counted. It returns nullptr when no node matches.
  QTreeWidgetItem* Node(const std::string& key) const {
    for (QTreeWidgetItemIterator it(Tree); *it != nullptr; ++it) {
      if (TFoundTarget::DefaultNodeKey(**it) == key) return *it;
    }
    return nullptr;
  }

  std::vector<std::string> ListLines() const {
    std::vector<std::string> lines;
    for (int i = 0; i < List->count(); ++i) lines.push_back(List->item(i)->text().toStdString());
    return lines;
  }

  // What the user sees of the main window, for comparing states.
  struct TState {
    std::string CurrentCategory;
    std::string CurrentNode;
    std::vector<std::string> Lines;
    int SelectedLine = -1;
    std::vector<std::string> ShownNames;
    std::string Description;
    bool operator==(const TState&) const = default;
  };

  // A snapshot for comparing before and after. SelectedLine stays -1 when the list has no current
  // row.
  TState State() const {
    TState state;
    state.CurrentCategory = CurrentCategory;
    if (Tree->currentItem() != nullptr) {
      state.CurrentNode = TFoundTarget::DefaultNodeKey(*Tree->currentItem());
    }
    state.Lines = ListLines();
    state.SelectedLine = List->currentRow();
    for (const TListaElement& p : Catalogue.ShownPrograms) state.ShownNames.emplace_back(p.Name);
    state.Description = Description;
    return state;
  }

  QWidget Window;
  QTreeWidget* Tree = nullptr;
  QListWidget* List = nullptr;
  TCatalogue Catalogue;
  std::string CurrentCategory;
  std::string Description;
  // Rows passed to ShowProgram, in call order; negative rows are never recorded.
  std::vector<int> ShowProgramCalls;
  bool Revealing = false;

 private:
  // Recursive: each category becomes a child of the node whose key equals its ParentKey, ignoring
  // ASCII case. The key is stored as raw bytes under Qt::UserRole, where DefaultNodeKey reads it
  // back.
  void AddCategoryNodes(QTreeWidgetItem* parent, const std::string& key) {
    for (const TPanelElement& c : Catalogue.Categories()) {
      if (UpperAscii(c.ParentKey) != UpperAscii(key)) continue;
      auto* node = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(Tree);
      node->setText(0, Cp1250ToQString(c.Caption));
      node->setData(0, Qt::UserRole,
                    QByteArray(c.Key.data(), static_cast<qsizetype>(c.Key.size())));
      AddCategoryNodes(node, std::string(c.Key));
    }
  }

  void ShowCategory(QTreeWidgetItem& node, const std::string& key) {
    // Selecting the category already shown returns before anything is cleared, so the list and its
    // selected line stay.
    if (key == CurrentCategory) return;
    List->clear();
    Catalogue.ShownPrograms.clear();
    CurrentCategory = key;
    Description = "category " + key;
    // A node with children shows no programs, only its description.
    if (node.childCount() != 0) return;
    for (const TListaElement& p : Catalogue.Programs()) {
      // For example, a program with key "NARZ" is listed under a category whose key is "narz".
      if (UpperAscii(p.CategoryKey) != UpperAscii(key)) continue;
      List->addItem(Cp1250ToQString(p.Name));
      // The list and ShownPrograms are appended in step, so list row i describes ShownPrograms[i].
      Catalogue.ShownPrograms.push_back(p);
    }
  }

  void ShowProgram(int row) {
    // -1 means no current line; it is ignored and not recorded.
    if (row < 0) return;
    ShowProgramCalls.push_back(row);
    Description = Catalogue.ShownPrograms[static_cast<std::size_t>(row)].Description;
  }
};
