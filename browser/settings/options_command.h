// The options command of the main window: fills the options dialog from the settings, shows it,
// takes the choice back after OK and, when the user picked the HTML or the multimedia interface
// and confirms it, hands the disc over to that interface (its start file is opened from the disc
// root and the browser closes). The settings are saved after the dialog in every case, OK or
// Cancel, except when the disc root cannot be made the current directory.
#pragma once

#include "browser/settings/ini_tools.h"

#include <QString>

#include <functional>
#include <string>

class QWidget;

// What the command needs from the main window.
struct TOptionsCommandHost {
  QWidget* Parent = nullptr;
  QString HelpFile;           // AppDir + "VEXAS.HLP"
  std::string DriveRoot;      // host path of the disc root, with a trailing '/'
  std::function<void()> HideHint;
  // Saves the settings; a failure is shown to the user there.
  std::function<void()> SaveOptions;
  // Marks the main window as switching interface (no exit question, no save on close).
  std::function<void()> SetSwitchingInterface;
  std::function<void()> CloseMainWindow;
};

inline constexpr const char* kHtmlStartFile = "index.htm";
inline constexpr const char* kMultimediaStartFile = "browser\\vexa-cd.exe";

void RunOptionsCommand(TOption& options, const TOptionsCommandHost& host);
