// The browser's start-up as the start-up benchmark measures it: the entry's work (single-copy
// guard, main window, its start-up on the disc of argv[1]) up to the main window's first paint,
// then the process ends. The benchmark runs it as a fresh process, offscreen.
#include "browser/shell/browser_state.h"
#include "browser/shell/main_form.h"
#include "platform/single_instance.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace {

// Ends the event loop once the watched window has been painted.
class TFirstPaint : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !FSeen) {
      FSeen = true;
      QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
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
  TFirstPaint firstPaint;
  frmMain.installEventFilter(&firstPaint);
  frmMain.show();
  const int code = app.exec();
  frmMain.removeEventFilter(&firstPaint);
  return code;
}
