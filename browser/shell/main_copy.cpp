// Kopiuj: the copy command of the main window (the button and the list's menu item do exactly
// the same). The target directory dialog and the copy window plug in here; until they do, the
// command does nothing.
#include "browser/shell/main_form.h"

void TfrmMain::btnCopyClick() {}

void TfrmMain::Kopiuj1Click() { btnCopyClick(); }
