/*
 * Builds the settings paths from $XDG_CONFIG_HOME when it is absolute, else from the home
 * directory plus "/.config".
 */
#include "platform/settings_location.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// $HOME counts only when it is absolute; next comes the password database entry, then "/tmp" when
// neither gives a directory.
std::string HomeDirectory() {
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
    return entry->pw_dir;
  }
  return "/tmp";
}

}  // namespace

std::string SettingsDirectory() {
  std::string base;
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/') {
    base = config;
  } else {
    base = HomeDirectory() + "/.config";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  // Trailing slashes were removed above, so a base of "/x/" gives "/x/vexa/".
  return base + "/vexa/";
}

std::string SettingsFilePath() { return SettingsDirectory() + kSettingsFileName; }

