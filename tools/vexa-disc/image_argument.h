// A disc image given to vexa-disc where a disc directory is expected (info, dump, check, search):
// mounted read-only through the browser's own routine for the command's run, and the argument
// replaced by the directory holding the image's catalogue.
#pragma once

#include "platform/disc_image.h"
#include "tools/vexa-disc/commands.h"

#include <optional>

// When the command's first positional argument names an image: mounts it into `image` and puts
// its catalogue directory in its place. Nothing, or the exit status after a message on stderr.
std::optional<int> OpenImageArgument(TArgs& args, TMountedImage& image);

// The refusal OpenImageArgument gives a disc argument that names a file that is no disc image,
// made without mounting anything.
std::optional<int> RefuseNonImageArgument(const TArgs& args);
