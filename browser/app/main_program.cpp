// vexa_cds DISC --program NAME: the browser starts at that program, in its category, as the
// shelf asks when it opens a disc at a program it found.
#include "base/code_page.h"
#include "base/glob.h"
#include "browser/app/browser_state.h"
#include "browser/app/main_form.h"

#include <QListWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

void TfrmMain::StartAtProgram(const std::string& name) {
  const auto wanted = Utf8ToCp1250(name);
  if (!wanted) return;
  TCatalogue& catalogue = Browser().Catalogue;
  std::string key;
  bool found = false;
  for (int j = 0; j < catalogue.ProgramCount && !found; ++j) {
    const TListaElement& program = catalogue.Programs()[static_cast<std::size_t>(j)];
    if (program.Name != *wanted) continue;
    key = UpperAscii(program.CategoryKey);
    found = true;
  }
  if (!found) return;
  for (QTreeWidgetItemIterator it(TreeKategorie); *it; ++it) {
    QTreeWidgetItem* node = *it;
    if (node->childCount() != 0 || UpperAscii(NodeKey(node)) != key) continue;
    RevealNode(*node);
    TreeKategorie->setCurrentItem(node);  // shows the category (TreeKategorieChange)
    TreeKategorie->scrollToItem(node);
    for (int row = 0; row < static_cast<int>(catalogue.ShownPrograms.size()); ++row) {
      if (catalogue.ShownPrograms[static_cast<std::size_t>(row)].Name != *wanted) continue;
      lstProgramy->setCurrentRow(row);  // shows the program (lstProgramyClick)
      lstProgramy->setFocus();
      return;
    }
  }
}
