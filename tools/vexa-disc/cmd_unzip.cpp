// Placeholder until the command lands; replaced by its real implementation.
#include "tools/vexa-disc/commands.h"

#include <cstdio>

int CmdUnzip(const TArgs&) {
  std::fputs("vexa-disc unzip: not built yet\n", stderr);
  return 2;
}
