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
    : QObject(&window), FAppDir(appDir) {
  if (discArgument && IsDiscImageArgument(*discArgument)) {
    FPath = NormalPath(*discArgument);
    FKind = static_cast<int>(TPlaceKind::Image);
  } else {
    const TMountTable mounts = ReadMountTable();
    const TMountEntry* mount = FindMountOf(mounts, driveRoot);
    FKind = static_cast<int>(mount && IsDiscMount(*mount) ? TPlaceKind::Drive : TPlaceKind::Folder);
    FPath = WithoutSlash(appDir);
  }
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
  FThread = std::thread([path = FPath, appDir = FAppDir, kind = FKind] {
    auto store = TShelfStore::Open(ShelfDataDir());
    if (!store) {
      std::fprintf(stderr, "vexa_cds: shelf: %s\n", store.Error().Message.c_str());
      return;
    }
    // A UDF image is read where the browser mounted it.
    const TUdfReader readMounted = [appDir](const std::string& image) {
      auto files = ReadFolderDisc(appDir);
      if (files) {
        auto probe = ProbeDiscImage(image);
        files.Value().Label = probe ? probe.Value().Label : std::string();
      }
      return files;
    };
    auto place = AddDiscPlace(*store.Value(), path, static_cast<TPlaceKind>(kind), readMounted);
    if (!place) std::fprintf(stderr, "vexa_cds: shelf: %s\n", place.Error().Message.c_str());
  });
}
