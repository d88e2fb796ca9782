// vexa-disc-host: the commands of vexa-disc that ask the host and decode pictures
// (host_commands.h), started by vexa-disc with the arguments it was given.
#include "tools/vexa-disc/commands.h"

#include <cstdio>
#include <string_view>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string_view name = argv[1];
  const TArgs args(argv + 2, argv + argc);
  if (name == "info") return CmdInfo(args);
  if (name == "check") return CmdCheck(args);
  std::fprintf(stderr, "vexa-disc: unknown command '%s'\n", argv[1]);
  return 2;
}
