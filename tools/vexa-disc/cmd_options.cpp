// Placeholder until the command lands; replaced by its real implementation.
#include "tools/vexa-disc/commands.h"

#include <cstdio>

int CmdOptions(const TArgs&) {
  std::fputs("vexa-disc options: not built yet\n", stderr);
  return 2;
}
