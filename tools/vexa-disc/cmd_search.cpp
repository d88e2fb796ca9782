// Placeholder until the command lands; replaced by its real implementation.
#include "tools/vexa-disc/commands.h"

#include <cstdio>

int CmdSearch(const TArgs&) {
  std::fputs("vexa-disc search: not built yet\n", stderr);
  return 2;
}
