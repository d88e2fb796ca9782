#include "browser/ui/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFrame>
#include <QWidget>

namespace {

// Qt announces a plain widget as a client area ("filler") even when it is a window of its own;
// such a window (the main window, the results windows, the help) is a frame like any other. A
// plain QFrame inside a window (a sunken panel around a list) Qt announces as a frame, the role
// of a window: it is a panel.
QAccessibleInterface* PlainWindowFactory(const QString& className, QObject* object) {
  if (!object || !object->isWidgetType()) return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  const QMetaObject* meta = object->metaObject();
  if (meta == &QFrame::staticMetaObject && className == QLatin1StringView("QFrame") &&
      !widget->isWindow()) {
    return new QAccessibleWidget(widget, QAccessible::Pane);
  }
  // Asked for the object's own class, whose base is QWidget itself (dialogs have their role).
  if (className != QLatin1StringView(meta->className())) return nullptr;
  if (meta->superClass() != &QWidget::staticMetaObject) return nullptr;
  const Qt::WindowType type = widget->windowType();
  if (!widget->isWindow() || (type != Qt::Window && type != Qt::Tool)) return nullptr;
  return new QAccessibleWidget(widget, QAccessible::Window);
}

}  // namespace

void InstallAccessibleRoles() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(PlainWindowFactory);
}

void NameAfterLabel(QWidget& control, const QString& caption) {
  QString name = caption;
  name.remove(QLatin1Char('&'));
  name = name.trimmed();
  if (name.endsWith(QLatin1Char(':'))) name.chop(1);
  control.setAccessibleName(name.trimmed());
}
