#include "browser/app/shelf_adder.h"

#include "platform/disc_image_probe.h"
#include "platform/mount_table.h"
#include "shelf/shelf_folders.h"
#include "shelf/shelf_scan.h"
#include "shelf/shelf_store.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

std::string WithoutSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

TShelfAdder::TShelfAdder(QWidget& window, const std::optional<std::string>& discArgument,
                         const std::string& appDir, const std::string& driveRoot)
    : QObject(&window), FDiscArgument(discArgument), FAppDir(appDir), FDriveRoot(driveRoot) {
  window.installEventFilter(this);
}

TShelfAdder::~TShelfAdder() {
  if (FThread.joinable()) FThread.join();
}

bool TShelfAdder::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Paint) {
    watched->removeEventFilter(this);
    // Queued, so that the whole first paint is over before the shelf is touched.
    QTimer::singleShot(0, this, [this] { Start(); });
  }
  return false;
}

void TShelfAdder::Start() {
  FThread = std::thread([argument = FDiscArgument, appDir = FAppDir, driveRoot = FDriveRoot] {
    // What kind of place the disc is: found here rather than before the first paint, as it may
    // read the image's first sectors and the mount table.
    std::string path = WithoutSlash(appDir);
    TPlaceKind kind = TPlaceKind::Folder;
    if (argument && IsDiscImageArgument(*argument)) {
      path = NormalPath(*argument);
      kind = TPlaceKind::Image;
    } else {
      const TMountTable mounts = ReadMountTable();
      const TMountEntry* mount = FindMountOf(mounts, driveRoot);
      if (mount && IsDiscMount(*mount)) kind = TPlaceKind::Drive;
    }
    auto store = TShelfStore::Open(ShelfDataDir());
    if (!store) {
      std::fprintf(stderr, "vexa_cds: shelf: %s\n", store.Error().Message.c_str());
      return;
    }
    // A UDF image that the shelf cannot read in place is read where the browser mounted it.
    const TUdfReader readMounted = [appDir](const std::string& image) {
      auto files = ReadFolderDisc(appDir);
      if (files) {
        auto probe = ProbeDiscImage(image);
        files.Value().Label = probe ? probe.Value().Label : std::string();
      }
      return files;
    };
    auto place = AddDiscPlace(*store.Value(), path, kind, readMounted);
    if (!place) std::fprintf(stderr, "vexa_cds: shelf: %s\n", place.Error().Message.c_str());
  });
}
