// Saves the default settings into the file it is given and prints "ok" or the save's error. The
// settings tests run it as an unprivileged user, since root may write any file whatever its mode.
//   settings_helper FILE
#include "browser/settings/ini_tools.h"

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const TStatus saved = SaveOptions(TOption{}, argv[1]);
  std::printf("%s\n", saved ? "ok" : saved.Error().Message.c_str());
  return saved ? 0 : 1;
}
