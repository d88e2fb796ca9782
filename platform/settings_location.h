// Where the browser keeps its settings file: $XDG_CONFIG_HOME/vexa/PELTA.INI, with ~/.config as
// the base when XDG_CONFIG_HOME is unset, empty or not absolute (the freedesktop.org base
// directory rules). The directory is made only when the file is first written (by the settings
// file's writer).
#pragma once

#include <string>

inline constexpr const char* kSettingsFileName = "PELTA.INI";

// The settings directory, with a trailing '/'.
std::string SettingsDirectory();
// The full path of PELTA.INI.
std::string SettingsFilePath();
