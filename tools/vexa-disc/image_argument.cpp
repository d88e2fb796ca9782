/*
 * Finds the command's disc argument and acts only when it names an image file. It either probes
 * the image without mounting anything or mounts it and swaps in the catalogue directory. Both
 * functions return a status only on failure, printed by Refuse.
 */
#include "tools/vexa-disc/image_argument.h"

#include "tools/vexa-disc/disc_argument.h"

#include <cstdio>

namespace {

int Refuse(const std::string& message) {
  std::fprintf(stderr, "vexa-disc: %s\n", message.c_str());
  return 1;
}

}  // namespace

std::optional<int> RefuseNonImageArgument(const TArgs& args) {
  const std::optional<size_t> disc = DiscArgumentIndex(args);
  if (!disc || !IsDiscImageArgument(args[*disc])) return std::nullopt;
  const TResult<TDiscImage> probed = ProbeDiscImage(args[*disc]);
  if (!probed) return Refuse(probed.Error().Message);
  return std::nullopt;
}

std::optional<int> OpenImageArgument(TArgs& args, TMountedImage& image) {
  const std::optional<size_t> disc = DiscArgumentIndex(args);
  if (!disc || !IsDiscImageArgument(args[*disc])) return std::nullopt;
  const TResult<TDiscLocation> location = OpenDisc(args[*disc], image);
  if (!location) return Refuse(location.Error().Message);
  // From here on the command reads this directory as if the user had given it.
  args[*disc] = location.Value().AppDir;
  return std::nullopt;
}
