// The signals that end a program from outside (SIGTERM from the desktop's logout or `kill`,
// SIGHUP when its terminal goes, SIGINT from Ctrl+C) end the running event loops instead of the
// process at once, so that what the program set up (a disc image it mounted) is taken down as at
// a normal end. A second such signal ends the process at once, should that tear-down hang.
#pragma once

// Installs the handlers; call once, after the application object exists. The event loop then
// exits with 128 + the signal's number.
void QuitOnTerminationSignals();
