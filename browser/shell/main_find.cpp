// Znajdź: the find command of the main window. The search windows (find dialog, current-disc and
// archive results) plug in here; until they do, the button does nothing.
#include "browser/shell/main_form.h"

void TfrmMain::btnFindClick() {}
