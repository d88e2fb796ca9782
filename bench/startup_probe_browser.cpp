// The browser's start-up as the start-up benchmark measures it: the entry's work (single-copy
// guard, main window, its start-up on the disc of argv[1]) up to the main window's first paint,
// then the process ends at once, without the window's teardown. With a fourth argument "--index"
// it ends only once the archive index, read in the background, is ready for the archive search.
// With "--close" it closes the main window 50 ms after its first paint (the index's read has
// begun by then), prints the steady clock's time in nanoseconds at that moment, and ends as the
// browser ends, teardown included: the time from that moment to the process's end is how long
// closing takes. The benchmark runs it as a fresh process, offscreen.
#include "browser/app/browser_state.h"
#include "browser/app/main_form.h"
#include "platform/single_instance.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

enum class TEnd { AtFirstPaint, WhenIndexReady, AfterClose };

// Ends the process once the watched window has been painted (after waiting for the archive
// index when asked to), or closes the window.
class TFirstPaint : public QObject {
 public:
  TFirstPaint(TEnd end, QWidget& window) : FEnd(end), FWindow(window) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Queued, so that the paint itself is done first.
    if (event->type() == QEvent::Paint && !FSeen) {
      FSeen = true;
      if (FEnd == TEnd::AfterClose) {
        QTimer::singleShot(50, [this] {
          const auto now = std::chrono::steady_clock::now().time_since_epoch();
          std::printf("%lld\n", static_cast<long long>(
                                    std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
          std::fflush(stdout);
          FWindow.close();
        });
      } else {
        QTimer::singleShot(0, [wait = FEnd == TEnd::WhenIndexReady] {
          std::_Exit(wait && LoadedArchive().ArchiveEntries().empty() ? 5 : 0);
        });
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  TEnd FEnd;
  QWidget& FWindow;
  bool FSeen = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 3) return 2;
  TSingleInstance instance;
  if (instance.Acquire(argv[2]) == TInstanceState::AlreadyRunning) return 3;
  TfrmMain frmMain;
  if (const std::optional<int> early = frmMain.FormCreate(std::string(argv[1]))) return 4;
  const char* mode = argc > 3 ? argv[3] : "";
  const TEnd end = std::strcmp(mode, "--index") == 0   ? TEnd::WhenIndexReady
                   : std::strcmp(mode, "--close") == 0 ? TEnd::AfterClose
                                                       : TEnd::AtFirstPaint;
  TFirstPaint firstPaint(end, frmMain);
  frmMain.installEventFilter(&firstPaint);
  frmMain.show();
  return app.exec();
}
