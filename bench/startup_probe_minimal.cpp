// The anchor of the start-up benchmark: a minimal Qt Widgets program that shows one window with
// a 200-item tree and a 750-item list and ends at once after its first paint, as the browser's
// probe does.
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QTimer>
#include <QTreeWidget>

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
  auto* tree = new QTreeWidget;
  auto* list = new QListWidget;
  auto* layout = new QHBoxLayout(&window);
  layout->addWidget(tree);
  layout->addWidget(list);
  for (int i = 0; i < 200; ++i) new QTreeWidgetItem(tree, QStringList(QStringLiteral("Kategoria %1").arg(i)));
  QStringList names;
  for (int i = 0; i < 750; ++i) names << QStringLiteral("Program %1").arg(i);
  list->addItems(names);
  window.resize(640, 480);
  TFirstPaint firstPaint;
  window.installEventFilter(&firstPaint);
  window.show();
  return app.exec();
}
