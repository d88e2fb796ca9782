// vexa-disc: builds, checks and inspects discs, and unpacks archives with the browser's own units.
#include "tools/vexa-disc/commands.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

struct TCommand {
  const char* Name;
  int (*Run)(const TArgs&);
  const char* Usage;
};

constexpr TCommand kCommands[] = {
    {"build", CmdBuild, "build [--archive-key=N] SRCDIR DISCDIR"},
    {"dump", CmdDump, "dump [--archive-key=N] DISCDIR"},
    {"search", CmdSearch,
     "search [--names] [--descriptions] [--case] [--archive] [--layout=N] [--archive-key=N] "
     "DISCDIR PATTERN"},
    {"options", CmdOptions, "options FILE"},
    {"unzip", CmdUnzip, "unzip [--password=P] [--keep-existing] [--flat] [--test] ARCHIVE DESTDIR"},
    {"zipinfo", CmdZipinfo, "zipinfo ARCHIVE"},
    {"info", CmdInfo, "info [DISC]"},
    {"check", CmdCheck, "check DISCDIR"},
};

int Usage() {
  std::fputs("usage:\n", stderr);
  for (const auto& c : kCommands) std::fprintf(stderr, "  vexa-disc %s\n", c.Usage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string_view name = argv[1];
  for (const auto& c : kCommands) {
    if (name == c.Name) return c.Run(TArgs(argv + 2, argv + argc));
  }
  std::fprintf(stderr, "vexa-disc: unknown command '%s'\n", argv[1]);
  return Usage();
}
