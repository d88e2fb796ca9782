// Placeholder until the command lands; replaced by its real implementation.
#include "tools/vexa-disc/commands.h"

#include <cstdio>

int CmdBuild(const TArgs&) {
  std::fputs("vexa-disc build: not built yet\n", stderr);
  return 2;
}
