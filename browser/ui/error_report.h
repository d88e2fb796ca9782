// The application's standard error report: a message box with the error icon, the application's
// display name as its caption, the message (ending with a full stop) and one OK button, shown
// modally through the dialog runner. For errors nothing else handles, such as a picture that
// cannot be decoded.
#pragma once

#include <QString>

class QWidget;

void ShowErrorReport(QWidget* parent, const QString& message);

// The same box with a caption of its own (the message as given).
void ShowErrorBox(QWidget* parent, const QString& caption, const QString& message);
