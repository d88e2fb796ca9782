// vexa-disc: builds, checks and inspects discs, and unpacks archives with the browser's own units.
#include "base/message_language.h"
#include "base/program_options.h"
#include "tools/vexa-disc/command_help.h"
#include "tools/vexa-disc/commands.h"
#include "tools/vexa-disc/disc_argument.h"
#include "tools/vexa-disc/host_commands.h"
#include "tools/vexa-disc/shelf_output.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace {

struct TCommand {
  const char* Name;
  int (*Run)(const TArgs&);  // null: run by the helper (host_commands.h)
  const char* Usage;
  bool ReadsDisc = false;  // its first positional argument is a disc, which may be an image
  bool (*InHelper)(const TArgs&) = nullptr;  // true: these arguments are run by the helper
};

constexpr TCommand kCommands[] = {
    {"build", CmdBuild, "build [--archive-key=N] SRCDIR DISCDIR"},
    {"dump", CmdDump, "dump [--archive-key=N] DISCDIR", true},
    {"search", CmdSearch,
     "search [--names] [--descriptions] [--case] [--archive] [--layout=N] [--archive-key=N] "
     "DISCDIR PATTERN", true},
    {"options", CmdOptions, "options FILE"},
    {"unzip", CmdUnzip, "unzip [--password[=P]] [--keep-existing] [--flat] [--test] ARCHIVE DESTDIR"},
    {"zipinfo", CmdZipinfo, "zipinfo ARCHIVE"},
    {"info", nullptr, "info [DISC]", true},
    {"check", nullptr, "check DISCDIR", true},
    {"shelf", CmdShelfSearch,
     "shelf add PATH... | shelf scan [--forget] | shelf list | shelf search TEXT | "
     "shelf remove PATH|DISC", false, ShelfRunsInHelper},
};

std::string UsageLines() {
  std::string usage = "usage:\n";
  for (const auto& c : kCommands) usage += std::string("  vexa-disc ") + c.Usage + "\n";
  return usage;
}

int Usage() {
  std::fputs(UsageLines().c_str(), stderr);
  return 2;
}

// "--help" anywhere before "--", or "-h" right after the command: "-h" later on may be a search
// pattern, while "--help" is no valid argument of any command.
bool AsksForHelp(char** first, char** end) {
  if (first != end && IsHelpOption(*first)) return true;
  for (char** a = first; a != end && std::string_view(*a) != "--"; ++a) {
    if (std::string_view(*a) == "--help") return true;
  }
  return false;
}

int PrintCommandHelp(const TCommand& c) {
  std::printf("usage: vexa-disc %s\n", c.Usage);
  const std::string_view help = CommandHelp(c.Name);
  std::fwrite(help.data(), 1, help.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  SetMessageLanguage(TMessageLanguage::English);
  if (argc < 2) return Usage();
  const std::string_view name = argv[1];
  if (const auto status = AnswerHelpOrVersion(argc, argv, UsageLines() + kToolHelp)) return *status;
  for (const auto& c : kCommands) {
    if (name != c.Name) continue;
    if (AsksForHelp(argv + 2, argv + argc)) return PrintCommandHelp(c);
    const TArgs args(argv + 2, argv + argc);
    // A disc image is mounted by the helper, which has the means; vexa-disc itself stays lean.
    if (c.Run == nullptr || (c.ReadsDisc && DiscArgumentIsFile(args)) ||
        (c.InHelper && c.InHelper(args))) {
      return RunHostCommand(argv);
    }
    return c.Run(args);
  }
  std::fprintf(stderr, "vexa-disc: unknown command '%s'\n", argv[1]);
  return Usage();
}
