// Qt's own texts in the program's windows (the folder browser, the context menus of text fields,
// standard buttons) in Polish, as the rest of the windows: Qt's Polish translations (qtbase_pl,
// Debian's qt6-translations-l10n) from Qt's translations directory.
#pragma once

// Installs them for the application; false when they are not installed (Qt's texts stay English).
bool LoadQtPolishTexts();
