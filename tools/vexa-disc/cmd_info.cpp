// vexa-disc info [DISC]: where the browser would find the disc, and the label it would check.
#include "tools/vexa-disc/commands.h"

#include "platform/disc_label.h"
#include "platform/disc_location.h"

#include <cstdio>
#include <filesystem>
#include <optional>

namespace {

// Prints the disc found for Args; each place goes through Shown.
template <class TShown>
int PrintInfo(const TArgs& args, TShown shown) {
  if (args.size() > 1) {
    std::fputs("usage: vexa-disc info [DISC]\n", stderr);
    return 2;
  }
  // With no argument, nullopt is passed, so FindDiscLocation looks for the disc without a hint.
  const std::optional<std::string> argument =
      args.empty() ? std::nullopt : std::optional<std::string>(args[0]);
  const auto location = FindDiscLocation(argument);
  if (!location) {
    std::fprintf(stderr, "vexa-disc info: %s\n", location.Error().Message.c_str());
    return 1;
  }
  const TDiscLocation& disc = location.Value();
  // The label is always read from the real drive root; shown only rewrites the paths that are
  // printed.
  std::printf("AppDir\t%s\nDriveRoot\t%s\nDiscLabel\t%s\n", shown(disc.AppDir).c_str(),
              shown(disc.DriveRoot).c_str(), GetDiscLabel(disc.DriveRoot).c_str());
  return 0;
}

}  // namespace

int CmdInfo(const TArgs& args) {
  return PrintInfo(args, [](const std::string& path) { return path; });
}

int CmdInfoOnImage(const std::string& image, const std::string& mountPoint, const TArgs& args) {
  std::error_code error;
  const std::string absolute = std::filesystem::absolute(image, error).lexically_normal().string();
  std::string root = mountPoint;
  // A trailing slash makes the prefix match stop only at a folder boundary. With mount point
  // /mnt/cd, /mnt/cd/app becomes IMAGE:/app, while /mnt/cdx/app is kept whole.
  if (root.empty() || root.back() != '/') root += '/';
  std::printf("Image\t%s\n", absolute.c_str());
  return PrintInfo(args, [&](const std::string& path) {
    // A path outside the mount point is kept whole after ":/".
    const std::string inside = path.starts_with(root) ? path.substr(root.size()) : path;
    return absolute + ":/" + inside;
  });
}
