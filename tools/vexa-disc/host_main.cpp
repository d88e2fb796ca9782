// vexa-disc-host: the commands of vexa-disc that ask the host, decode pictures or mount a disc
// image (host_commands.h), started by vexa-disc with the arguments it was given.
#include "tools/vexa-disc/commands.h"
#include "tools/vexa-disc/image_argument.h"

#include <cstdio>
#include <string_view>

namespace {

struct THostCommand {
  const char* Name;
  int (*Run)(const TArgs&);
};

// Every command that reads a disc; dump and search come here only when given an image.
constexpr THostCommand kHostCommands[] = {
    {"info", CmdInfo}, {"check", CmdCheck}, {"dump", CmdDump}, {"search", CmdSearch}};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string_view name = argv[1];
  for (const THostCommand& c : kHostCommands) {
    if (name != c.Name) continue;
    TArgs args(argv + 2, argv + argc);
    TMountedImage image;  // unmounted when the command is done
    if (const auto status = OpenImageArgument(args, image)) return *status;
    return c.Run(args);
  }
  std::fprintf(stderr, "vexa-disc: unknown command '%s'\n", argv[1]);
  return 2;
}
