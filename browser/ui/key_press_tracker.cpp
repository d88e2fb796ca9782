#include "browser/ui/key_press_tracker.h"

#include <QCoreApplication>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace {

class TKeyPressTracker : public QObject {
 public:
  TKeyPressTracker() { QCoreApplication::instance()->installEventFilter(this); }

  const QWidget* PressWindow(int key) const { return FPressWindow.value(key).data(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
      // A key event that a control ignores goes on to its parent: the window stays the same.
      FPressWindow[static_cast<QKeyEvent*>(event)->key()] = static_cast<QWidget*>(watched)->window();
    }
    return false;
  }

 private:
  QHash<int, QPointer<QWidget>> FPressWindow;
};

TKeyPressTracker* Tracker() {
  // Lives as long as the application object, whose child it is.
  static QPointer<TKeyPressTracker> tracker;
  if (!tracker && QCoreApplication::instance()) {
    tracker = new TKeyPressTracker;
    tracker->setParent(QCoreApplication::instance());
  }
  return tracker.data();
}

}  // namespace

void WatchKeyPresses() { Tracker(); }

bool IsReleaseOfOwnPress(const QEvent& event, const QWidget* window) {
  if (event.type() != QEvent::KeyRelease) return false;
  const auto& key = static_cast<const QKeyEvent&>(event);
  if (key.isAutoRepeat()) return false;
  const TKeyPressTracker* tracker = Tracker();
  return tracker && window && tracker->PressWindow(key.key()) == window;
}
