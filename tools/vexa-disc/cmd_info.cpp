// vexa-disc info [DISC]: where the browser would find the disc, and the label it would check.
#include "tools/vexa-disc/commands.h"

#include "platform/disc_label.h"
#include "platform/disc_location.h"

#include <cstdio>
#include <optional>

int CmdInfo(const TArgs& args) {
  if (args.size() > 1) {
    std::fputs("usage: vexa-disc info [DISC]\n", stderr);
    return 2;
  }
  const std::optional<std::string> argument =
      args.empty() ? std::nullopt : std::optional<std::string>(args[0]);
  const auto location = FindDiscLocation(argument);
  if (!location) {
    std::fprintf(stderr, "vexa-disc info: %s\n", location.Error().Message.c_str());
    return 1;
  }
  const TDiscLocation& disc = location.Value();
  std::printf("AppDir\t%s\nDriveRoot\t%s\nDiscLabel\t%s\n", disc.AppDir.c_str(),
              disc.DriveRoot.c_str(), GetDiscLabel(disc.DriveRoot).c_str());
  return 0;
}
