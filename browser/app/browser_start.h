// The program entry of the browser, `vexa_cds [DISC]`: one running copy at a time, the
// application title, the main window with its start-up, the event loop, the tear-down. Returns
// the process's exit code: 0 after a normal run, for a second copy and when the archive index is
// missing; 1 when no disc or no readable catalogue is found.
#pragma once

#include <optional>
#include <string>

class QApplication;

// discArgument: the DISC argument as the system gave it (Qt's options already taken out by
// QApplication), bytes unchanged, so that a folder name in another encoding than the locale's
// still names its folder. program: the program to start at (UTF-8), from --program. The disc
// opened goes on the shelf once the window has been painted (shelf_adder.h).
int RunBrowser(QApplication& app, const std::optional<std::string>& discArgument,
               const std::optional<std::string>& program = std::nullopt);
