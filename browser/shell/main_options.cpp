// Opcje: the options command of the main window. The options dialog plugs in here; until it
// does, the button does nothing.
#include "browser/shell/main_form.h"

void TfrmMain::btnOptionClick() {}
