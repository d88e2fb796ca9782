// Help: the browser's help files are looked up in AppDir in any letter case ("VEXAS.HLP" for the
// main window, the find dialog and the options, "VEXA.HLP" for the copy target dialog); when the
// file is there, the browser shows its own Polish topic for the context in a help window of its
// own. A missing file gives the help system's message "Nie można otworzyć pliku pomocy " + path.
#pragma once

#include "base/result.h"

#include <optional>
#include <string>

inline constexpr int kHelpMainWindow = 100;
inline constexpr int kHelpFind = 101;
inline constexpr int kHelpOptions = 102;
inline constexpr int kHelpCopyTarget = 105;

inline constexpr const char* kBrowserHelpFile = "VEXAS.HLP";
inline constexpr const char* kCopyHelpFile = "VEXA.HLP";

struct THelpTopic {
  int Context = 0;
  std::string Title;  // UTF-8, for the help window's caption
  std::string Html;   // UTF-8, simple HTML (headings, paragraphs, lists) for a text browser
};

// The host path of a help file in a directory, its name matched in any letter case.
std::optional<std::string> FindHelpFile(const std::string& dir, const std::string& fileName);

// The topic of a context; nothing for a context the browser does not have.
std::optional<THelpTopic> HelpTopic(int context);

// What the help command shows: the topic, when helpFileName exists in appDir (any letter case);
// otherwise an error whose Message is HelpFileMissingMessage(appDir + helpFileName).
TResult<THelpTopic> OpenHelp(const std::string& appDir, const std::string& helpFileName, int context);

std::string HelpFileMissingMessage(const std::string& path);
