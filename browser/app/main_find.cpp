// Znajdź: the find command of the main window. The search windows' flow (find_command.h) does
// the work; this gives it the main window's tree, list, catalogue, archive index and help file,
// and the two results windows the window keeps between searches. The current-disc results window
// reveals tree nodes through RevealNode, which opens their parents without showing their
// categories.
#include "browser/app/browser_state.h"
#include "browser/app/main_form.h"
#include "browser/search/find_command.h"

#include <QScopedValueRollback>

namespace {
constexpr const char* kFindHelpFileName = "VEXAS.HLP";
}  // namespace

void TfrmMain::btnFindClick() {
  TBrowserState& state = Browser();
  TFindContext context;
  context.MainWindow = this;
  context.Target.TreeKategorie = TreeKategorie;
  context.Target.lstProgramy = lstProgramy;
  context.Target.Catalogue = &state.Catalogue;
  context.Target.CurrentCategory = &state.CurrentCategory;
  context.Target.ShowProgram = [this](int index) { ShowProgram(index); };
  context.Target.NodeKey = [](const QTreeWidgetItem& node) { return NodeKey(&node); };
  context.Target.RevealNode = [this](QTreeWidgetItem& node) { RevealNode(node); };
  context.Archive = [] { return &LoadedArchive(); };
  context.HelpFile = QString::fromStdString(state.AppDir) + QString::fromLatin1(kFindHelpFileName);
  RunFindCommand(context, frmZnalezione, frmArchZnalez);
}

void TfrmMain::RevealNode(QTreeWidgetItem& node) {
  const QScopedValueRollback revealing(FRevealingNode, true);
  TFoundTarget::ExpandParents(node);
}
