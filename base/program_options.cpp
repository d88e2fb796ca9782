/*
 * Only argv[1] is examined; an unknown option returns nothing so the program continues.
 */
#include "base/program_options.h"

#include <cstdio>
#include <string>

const char* const kVexaVersion = VEXA_VERSION;
const char* const kVexaLicence =
    "Licence: GNU General Public License, version 2 or (at your option) any later version";

std::optional<int> AnswerHelpOrVersion(int argc, const char* const* argv, std::string_view help) {
  if (argc < 2) return std::nullopt;
  const std::string_view option = argv[1];
  if (option == "--help" || option == "-h") {
    std::fwrite(help.data(), 1, help.size(), stdout);
  } else if (option == "--version") {
    const std::string_view path = argv[0];
    // Without a '/', find_last_of gives npos, npos + 1 wraps to 0, and the whole argv[0] is the
    // name.
    const std::string_view name = path.substr(path.find_last_of('/') + 1);
    std::printf("%.*s %s\n%s\n", static_cast<int>(name.size()), name.data(), kVexaVersion,
                kVexaLicence);
  } else {
    return std::nullopt;
  }
  // A failed flush of stdout makes the status 1.
  return std::fflush(stdout) == 0 ? 0 : 1;
}
