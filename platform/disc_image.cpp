/*
 * Turns a disc image into a mounted location that can be browsed, and undoes the mount when done.
 * MountDiscImage probes the image, reuses any mount that one of the mounters already knows, and
 * otherwise tries each mounter in order, collecting every failure for one message. TMountedImage
 * owns a mount only when it holds a mounter, so a mount found in place is never unmounted.
 * OpenDisc chains these steps and hands the mount point to DiscLocationOnImage, which looks for
 * the catalogue.
 */
#include "platform/disc_image.h"

#include "platform/disc_image_texts.h"
#include "platform/fuse_image_mounter.h"
#include "platform/loop_image_mounter.h"
#include "platform/udisks_image_mounter.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

TMountedImage::TMountedImage(std::shared_ptr<TImageMounter> owner, TImageMountPoint mount)
    : FOwner(std::move(owner)), FMount(std::move(mount)) {}

TMountedImage::~TMountedImage() { Release(); }

TMountedImage::TMountedImage(TMountedImage&& other) noexcept
    : FOwner(std::move(other.FOwner)), FMount(std::move(other.FMount)) {
  // The moved-from object is emptied so that its destructor does not unmount what now belongs to
  // this one.
  other.FOwner.reset();
  other.FMount = {};
}

TMountedImage& TMountedImage::operator=(TMountedImage&& other) noexcept {
  if (this != &other) {
    // Any mount held before is released first, so it is not leaked by the assignment.
    Release();
    FOwner = std::move(other.FOwner);
    FMount = std::move(other.FMount);
    other.FOwner.reset();
    other.FMount = {};
  }
  return *this;
}

void TMountedImage::Release() {
  if (FOwner != nullptr) FOwner->Unmount(FMount);
  FOwner.reset();
  FMount = {};
}

TImageMounters SystemImageMounters() {
  return {std::make_shared<TUdisksImageMounter>(), std::make_shared<TFuseImageMounter>(),
          std::make_shared<TLoopImageMounter>()};
}

TResult<TMountedImage> MountDiscImage(const std::string& path, const TImageMounters& mounters) {
  TResult<TDiscImage> probed = ProbeDiscImage(path);
  if (!probed) return probed.Error();
  const TDiscImage& image = probed.Value();

  for (const auto& mounter : mounters) {
    // Every mounter is asked for an existing mount before any mounting is tried; a null owner
    // marks the mount as not made here.
    if (auto found = mounter->FindMounted(image)) return TMountedImage(nullptr, *found);
  }
  std::vector<std::string> reasons;
  for (const auto& mounter : mounters) {
    TResult<TImageMountPoint> mounted = mounter->Mount(image);
    if (mounted) return TMountedImage(mounter, std::move(mounted).Value());
    // Each refusal is kept as "name: message", so the final error lists every way that was tried.
    reasons.push_back(mounter->Name() + ": " + mounted.Error().Message);
  }
  return TError{1, ImageNotMountedMessage(path, image.Label, reasons)};
}

TResult<TDiscLocation> DiscLocationOnImage(const std::string& imagePath,
                                           const std::string& mountPoint) {
  // Ensures a trailing '/', so that paths can be built by appending, as in root + folder + "/".
  const std::string root = mountPoint.ends_with('/') ? mountPoint : mountPoint + "/";
  if (FindCatalogueFile(root)) return TDiscLocation{root, root};
  // A disc whose browser lies in a folder of its own: the first such folder by name.
  std::vector<std::string> folders;
  if (DIR* dir = opendir(root.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      struct stat st {};
      // stat follows links, so a link to a directory counts as a folder.
      if (stat((root + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) folders.push_back(name);
    }
    closedir(dir);
  }
  // Sorting makes the choice independent of readdir order: the first folder by name that holds the
  // catalogue wins.
  std::sort(folders.begin(), folders.end());
  for (const std::string& folder : folders) {
    if (FindCatalogueFile(root + folder + "/")) return TDiscLocation{root + folder + "/", root};
  }
  return TError{1, ImageWithoutCatalogueMessage(imagePath)};
}

TResult<TDiscLocation> OpenDisc(const std::optional<std::string>& argument, TMountedImage& image,
                                const TImageMounters& mounters) {
  if (!argument || !IsDiscImageArgument(*argument)) return FindDiscLocation(argument);
  TResult<TMountedImage> mounted = MountDiscImage(*argument, mounters);
  if (!mounted) return mounted.Error();
  image = std::move(mounted).Value();
  TResult<TDiscLocation> location = DiscLocationOnImage(*argument, image.MountPoint());
  // An image without a catalogue is unmounted again at once instead of staying mounted until
  // destruction.
  if (!location) image.Release();
  return location;
}
