// Placeholder until the command lands; replaced by its real implementation.
#include "tools/vexa-disc/commands.h"

#include <cstdio>

int CmdDump(const TArgs&) {
  std::fputs("vexa-disc dump: not built yet\n", stderr);
  return 2;
}
