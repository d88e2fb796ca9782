#include "tools/vexa-disc/image_argument.h"

#include "tools/vexa-disc/disc_argument.h"

#include <cstdio>

std::optional<int> OpenImageArgument(TArgs& args, TMountedImage& image) {
  const std::optional<size_t> disc = DiscArgumentIndex(args);
  if (!disc || !IsDiscImageArgument(args[*disc])) return std::nullopt;
  const TResult<TDiscLocation> location = OpenDisc(args[*disc], image);
  if (!location) {
    std::fprintf(stderr, "vexa-disc: %s\n", location.Error().Message.c_str());
    return 1;
  }
  args[*disc] = location.Value().AppDir;
  return std::nullopt;
}
