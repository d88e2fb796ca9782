// The private directories the FUSE and loop ways mount an image at, named after the image's
// identity (so two images never share one, and a second program finds the first one's) and its
// label (so a file manager, and the label lookup's last resort, show the label):
//   $XDG_RUNTIME_DIR/vexa-images/<device>-<inode>/<LABEL>
#pragma once

#include "base/result.h"
#include "platform/disc_image_probe.h"
#include "platform/helper_run.h"

#include <string>

// $XDG_RUNTIME_DIR/vexa-images ("/tmp/vexa-images-<uid>" when there is no runtime directory).
std::string DefaultImageMountBase();
// The image's mount directory under base, without a trailing '/'.
std::string ImageMountDirPath(const std::string& base, const TDiscImage& image);
// Makes the image's mount directory (private to the user) and returns it, without a trailing '/'.
TResult<std::string> MakeImageMountDir(const std::string& base, const TDiscImage& image);
// Removes a mount directory and its image directory, when empty and no longer mounted on.
void RemoveImageMountDir(const std::string& mountPoint);
// The first line a helper printed, as the reason of its failure ("kod N" when it printed none).
std::string ImageHelperReason(const THelperResult& run);
