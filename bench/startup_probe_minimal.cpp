// The anchor of the start-up benchmark: the least a Qt Widgets program does to show something, a
// QWidget with one QLabel, ending at once after its first paint, as the browser's probe does.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>

#include <cstdlib>

namespace {

class TFirstPaint : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Queued, so that the paint itself is done first.
    if (event->type() == QEvent::Paint) QTimer::singleShot(0, [] { std::_Exit(0); });
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  new QLabel(QStringLiteral("VEXA-CD"), &window);
  window.resize(640, 480);
  TFirstPaint firstPaint;
  window.installEventFilter(&firstPaint);
  window.show();
  return app.exec();
}
