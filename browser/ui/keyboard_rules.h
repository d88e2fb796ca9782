// Keyboard rules the browser's windows share with every desktop program:
// - F1 opens the help of the window that has the focus, as its "Pomoc" button does;
// - Tab into a group of radio buttons lands on the checked one, and the arrow keys move (and
//   check) within the group, so a group is one stop of the tab order whatever its size.
#pragma once

#include <QString>

#include <functional>
#include <initializer_list>

class QRadioButton;
class QWidget;

// F1 pressed anywhere in Window (not in a window above it) calls OpenHelp.
void OpenHelpOnF1(QWidget& window, std::function<void()> openHelp);
// F1 in Window opens the topic Context of the help file HelpFile.
void OpenHelpOnF1(QWidget& window, const QString& helpFile, int context);

// The buttons of one exclusive group (one parent): only the checked one is a tab stop; when none
// is checked, or the checked one is disabled, the first enabled one is. Kept as the buttons are
// checked, enabled and disabled.
void TabToCheckedRadio(std::initializer_list<QRadioButton*> group);
