// What a screen reader says about the browser's windows (AT-SPI on a Linux desktop): a window
// made of a plain widget is announced as a window (a frame), not as a "filler" inside nothing,
// and a control is named after the label beside it.
#pragma once

#include <QString>

class QWidget;

// Installs, once for the application, the role of the windows made of a plain widget (a window,
// not a filler) and of plain frames inside windows (a panel, not a window).
void InstallAccessibleRoles();

// Names Control after the caption of the label beside it: without its '&' marks, its surrounding
// spaces and its closing ':'.
void NameAfterLabel(QWidget& control, const QString& caption);
