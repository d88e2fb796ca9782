// The current-disc results window: the names the search of the current disc found, one line per
// distinct name in catalogue order. Choosing a line (click or arrow keys) opens the program's
// category in the main window's tree, refills the main window's program list with that
// category's programs and selects the found program there; the window stays above the main window so the user
// can go from hit to hit. Keys are compared as the tree compares them (a..z and A..Z alike), so a
// hit lands on the category the tree lists its program under, whatever the keys' letter case.
#pragma once

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TCatalogue;

// What the results window works on in the main window. Every member must be set and must stay
// valid while the results window exists.
struct TFoundTarget {
  QTreeWidget* TreeKategorie = nullptr;
  QListWidget* lstProgramy = nullptr;
  TCatalogue* Catalogue = nullptr;        // Programs, ShownPrograms, FoundCategoryKeys
  std::string* CurrentCategory = nullptr;  // the key of the category lstProgramy shows
  std::function<void(int)> ShowProgram;    // shows list line i as a click on it does
  // The category key a tree node carries (code page 1250).
  std::function<std::string(const QTreeWidgetItem&)> NodeKey = DefaultNodeKey;
  // Opens the node's parents so that it can be seen, without making any of them the current
  // category (the main window shows the category of a node the user opens).
  std::function<void(QTreeWidgetItem&)> RevealNode = ExpandParents;

  // The key as the main window stores it: the node's Qt::UserRole data as bytes.
  static std::string DefaultNodeKey(const QTreeWidgetItem& node);
  // Opens the node's parents, from the top down.
  static void ExpandParents(QTreeWidgetItem& node);
};

class TfrmZnalezione : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmZnalezione(TFoundTarget target, QWidget* parent = nullptr);

  // Fills lstFind with the found names (code page 1250), as the search produced them; line k
  // belongs to FoundCategoryKeys[k] of the catalogue.
  void SetFoundNames(std::vector<std::string> names);
  const std::vector<std::string>& FoundNames() const { return FNames; }

  void lstFindClick();
  void lstFindKeyUp(int key);

  QListWidget* lstFind;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The selected line, or -1. The list's current line alone does not count: a fresh window
  // that gets the focus has a current line nobody chose.
  int SelectedLine() const;
  // The selected line's category key, or nullptr with no line selected.
  const std::string* SelectedKey() const;
  void SelectNode(QTreeWidgetItem& node);

  TFoundTarget FTarget;
  std::vector<std::string> FNames;
};
