// The top-row commands of the main window that belong to the window itself: Drzewo (the layout
// switch), Wyjście, Pomoc and O programie, and the closing rule.
#include "browser/app/browser_state.h"
#include "browser/app/main_form.h"
#include "browser/ui/about_box.h"
#include "browser/ui/app_help.h"
#include "browser/ui/dialog_runner.h"
#include "browser/ui/ext_dial.h"

#include <QTreeWidget>

namespace {

constexpr int kMainHelpContext = 100;
constexpr const char* kBrowserHelpFileName = "VEXAS.HLP";

}  // namespace

void TfrmMain::ChangeTreeClick() {
  // The current-disc results point at nodes of the old tree.
  delete frmZnalezione.data();
  frmZnalezione = nullptr;
  ClearCategoryTree();
  TBrowserState& state = Browser();
  TStatus shown = Success();
  if (state.Options.Drzewo == 1) {
    shown = state.Catalogue.UseLayout(2);
    state.Options.Drzewo = 2;
  } else if (state.Options.Drzewo == 2) {
    shown = state.Catalogue.UseLayout(1);
    state.Options.Drzewo = 1;
  }
  AddCategoryNodes(nullptr, "root");
  // The layout's first showing could not read it: said once, the tree stays empty.
  if (!shown) ShowErrorReport(FileReadError(shown.Error().Message));
}

void TfrmMain::btnExitClick() {
  HideHintWindow();
  close();  // the closing rule saves the settings
}

void TfrmMain::FormCloseQuery(bool& canClose) {
  canClose = true;
  // One save per exit: the options command has just saved before a switch of interface.
  FOptionsSavedOnClose = true;
  if (FSwitchingInterface) return;
  HideHintWindow();
  SaveBrowserOptions();
  if (!Browser().Options.Koniec) return;
  canClose = AskYesNo(QStringLiteral("Czy na pewno chcesz zakończyć aplikacje ?"));
  FOptionsSavedOnClose = canClose;
}

void TfrmMain::btnHelpClick() {
  HideHintWindow();
  SetApplicationHelpFile(QString::fromStdString(Browser().AppDir) +
                         QString::fromLatin1(kBrowserHelpFileName));
  ApplicationHelpContext(kMainHelpContext, this);
}

void TfrmMain::btnAboutClick() {
  HideHintWindow();
  TAboutBox aboutBox(this);
  RunModal(aboutBox);
}
