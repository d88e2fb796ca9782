// Kopiuj: the copy command of the main window (the button and the list's menu item do exactly
// the same). The main window checks that it may run and keeps ActionsReady cleared while the
// copy's dialogs are open; RunCopyDialogs (browser/copy) does the copy and writes the description.
#include "browser/app/browser_state.h"
#include "browser/app/main_form.h"
#include "browser/copy/copy_command.h"

void TfrmMain::btnCopyClick() {
  TBrowserState& state = Browser();
  const TListaElement* program = SelectedProgram();
  if (!state.ActionsReady || program == nullptr || program->CopyPath.empty()) return;
  HideHintWindow();
  if (!CheckDisc()) return;
  state.ActionsReady = false;
  const TListaElement selected = *program;  // the record itself, whatever happens to the list
  TCopyParams copy{state.CopySource, state.CopyTarget, state.CopySize};
  RunCopyDialogs(copy, selected, state.DriveRoot, state.Options.Sciezka, state.AppDir, this);
  state.CopySource = copy.CopySource;
  state.CopyTarget = copy.CopyTarget;
  state.CopySize = copy.CopySize;
  state.ActionsReady = true;  // whatever the dialogs returned
}

void TfrmMain::Kopiuj1Click() { btnCopyClick(); }
