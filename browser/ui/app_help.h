// The application's help, as the browser's windows ask for it: a help file is set (the file named
// by the caller, e.g. AppDir + "VEXAS.HLP") and a topic is opened at a context number (100 main
// window, 101 find dialog, 102 options, 105 copy target). The topic is shown in the browser's own
// help window; when the help file is not on the disc the help system's message is shown instead:
// "Nie można otworzyć pliku pomocy " + path.
#pragma once

#include <QString>

void SetApplicationHelpFile(const QString& path);
QString ApplicationHelpFile();
class QWidget;

// Opens the help window at the topic of Context for the window Caller (nullptr: none); false
// (after the message) when the help file is missing or the context has no topic. The help window
// belongs to the caller's window, so that it takes input while a modal dialog that asked for it
// runs, and goes with that window; beside a dialog it leaves the dialog in sight.
bool ApplicationHelpContext(int context, QWidget* caller);
