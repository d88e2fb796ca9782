// Opcje: the options command of the main window. The dialog and the interface hand-over live in
// browser/settings/options_command; this side gives them the main window's state.
#include "browser/app/browser_state.h"
#include "browser/app/main_form.h"
#include "browser/settings/options_command.h"

void TfrmMain::btnOptionClick() {
  TBrowserState& state = Browser();
  TOptionsCommandHost host;
  host.Parent = this;
  host.HelpFile = QString::fromStdString(state.AppDir + "VEXAS.HLP");
  host.DriveRoot = state.DriveRoot;
  host.HideHint = HideHintWindow;
  host.SaveOptions = [] { SaveBrowserOptions(); };
  host.SetSwitchingInterface = [this] { FSwitchingInterface = true; };
  host.CloseMainWindow = [this] { close(); };
  RunOptionsCommand(state.Options, host);
}
