// The browser's start-up as the start-up benchmark measures it: the entry's work (single-copy
// guard, main window, its start-up on the disc of argv[1]) up to the main window's first paint,
// then the process ends at once, without the window's teardown. With a fourth argument "--index"
// it ends only once the archive index, read in the background, is ready for the archive search.
// The benchmark runs it as a fresh process, offscreen.
#include "browser/shell/browser_state.h"
#include "browser/shell/main_form.h"
#include "platform/single_instance.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <cstdlib>
#include <cstring>

namespace {

// Ends the process once the watched window has been painted (after waiting for the archive
// index when asked to).
class TFirstPaint : public QObject {
 public:
  explicit TFirstPaint(bool waitForIndex) : FWaitForIndex(waitForIndex) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Queued, so that the paint itself is done first.
    if (event->type() == QEvent::Paint) {
      QTimer::singleShot(0, [wait = FWaitForIndex] {
        std::_Exit(wait && LoadedArchive().ArchiveEntries().empty() ? 5 : 0);
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool FWaitForIndex;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 3) return 2;
  TSingleInstance instance;
  if (instance.Acquire(argv[2]) == TInstanceState::AlreadyRunning) return 3;
  TfrmMain frmMain;
  if (const std::optional<int> early = frmMain.FormCreate(std::string(argv[1]))) return 4;
  TFirstPaint firstPaint(argc > 3 && std::strcmp(argv[3], "--index") == 0);
  frmMain.installEventFilter(&firstPaint);
  frmMain.show();
  return app.exec();
}
