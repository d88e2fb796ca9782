// Disc images for the image-mounting tests, made with xorriso from a directory (the demo disc,
// or a small tree), and what the tests ask of the host: whether FUSE can mount here, and whether
// anything is still mounted from an image.
#pragma once

#include <string>

// The demo disc built in the build tree.
std::string DemoDiscDir();

// Writes an ISO 9660 image of `sourceDir` with Joliet and Rock Ridge names and volume id `label`
// to `imagePath`; empty on success, else xorriso's output.
std::string MakeIsoImage(const std::string& sourceDir, const std::string& imagePath,
                         const std::string& label);

// Empty when the FUSE way can mount here, else why not (for GTEST_SKIP).
std::string FuseUnavailableReason();

// True while any filesystem mounted from `imagePath` (a FUSE mount whose source it is) or
// anything at `mountPoint` is in the mount table.
bool ImageMounted(const std::string& imagePath);
bool MountedAt(const std::string& mountPoint);
