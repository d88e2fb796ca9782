/*
 * Picks a command's disc argument, which is the first argument not starting with "--", or whatever
 * follows a "--" (nothing when "--" comes last). DiscArgumentIsFile then uses stat to tell whether
 * it names a regular file.
 */
#include "tools/vexa-disc/disc_argument.h"

#include <sys/stat.h>

std::optional<std::size_t> DiscArgumentIndex(const TArgs& args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--") return i + 1 < args.size() ? std::optional<std::size_t>(i + 1) : std::nullopt;
    if (!args[i].starts_with("--")) return i;
  }
  return std::nullopt;
}

bool DiscArgumentIsFile(const TArgs& args) {
  const std::optional<std::size_t> disc = DiscArgumentIndex(args);
  struct stat st {};
  return disc && stat(args[*disc].c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
