// The disc argument of the commands that read a disc (info, dump, check, search): their first
// positional argument, which may name a disc image instead of a directory.
#pragma once

#include "tools/vexa-disc/commands.h"

#include <cstddef>
#include <optional>

// The index of the first positional argument, as SplitToolArgs counts them.
std::optional<std::size_t> DiscArgumentIndex(const TArgs& args);

// True when the disc argument names a regular file (an image, or the catalogue file itself):
// such a command runs in the helper, which can mount images (host_commands.h).
bool DiscArgumentIsFile(const TArgs& args);
