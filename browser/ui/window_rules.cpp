#include "browser/ui/window_rules.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {

// The windows the rules are for: framed top-level windows, the windows kept above the main one
// (tool windows) and dialogs, not menus, tool tips (hints) or full-screen and maximised windows,
// which the window manager places itself.
bool IsPlacedWindow(const QWidget& widget) {
  if (!widget.isWindow()) return false;
  const Qt::WindowType type = widget.windowType();
  if (type != Qt::Window && type != Qt::Tool && type != Qt::Dialog) return false;
  return !(widget.windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized));
}

QMargins FrameMargins(const QWidget& window) {
  const QRect frame = window.frameGeometry();
  const QRect client = window.geometry();
  return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
          frame.bottom() - client.bottom()};
}

// The frame of a window not yet framed: that of a framed window of the program, as the window
// manager gives all of them the same decoration.
QMargins ExpectedFrameMargins(const QWidget& window) {
  const QMargins own = FrameMargins(window);
  if (!own.isNull()) return own;
  for (const QWidget* other : QApplication::topLevelWidgets()) {
    if (other == &window || !other->isVisible() || !IsPlacedWindow(*other)) continue;
    const QMargins margins = FrameMargins(*other);
    if (!margins.isNull()) return margins;
  }
  return {};
}

// The window a closing window leaves the focus to: the window it served, else the main window
// (a visible top-level window without a parent).
QWidget* WindowUnder(const QWidget& closing) {
  if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != &closing) return modal;
  for (QWidget* up = closing.parentWidget(); up; up = up->parentWidget()) {
    QWidget* window = up->window();
    if (window->isVisible()) return window;
    up = window;
  }
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top != &closing && top->isVisible() && !top->parentWidget() && IsPlacedWindow(*top)) {
      return top;
    }
  }
  return nullptr;
}

}  // namespace

QRect FitInside(const QRect& frame, const QRect& area) {
  QRect fitted(frame.topLeft(),
               QSize(std::min(frame.width(), area.width()), std::min(frame.height(), area.height())));
  fitted.moveLeft(std::clamp(fitted.left(), area.left(), area.right() + 1 - fitted.width()));
  fitted.moveTop(std::clamp(fitted.top(), area.top(), area.bottom() + 1 - fitted.height()));
  return fitted;
}

void KeepInsideScreen(QWidget& window) {
  const QScreen* screen = QGuiApplication::screenAt(window.geometry().center());
  if (!screen) screen = window.screen();
  if (!screen) return;
  const QMargins margins = ExpectedFrameMargins(window);
  const QRect frame = window.geometry().marginsAdded(margins);
  const QRect fitted = FitInside(frame, screen->availableGeometry());
  if (fitted.size() != frame.size()) window.resize(fitted.marginsRemoved(margins).size());
  // A window's position is that of its frame.
  if (fitted.topLeft() != frame.topLeft()) window.move(fitted.topLeft());
}

bool TWindowRules::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if ((type == QEvent::Show || type == QEvent::Hide) && watched->isWidgetType() &&
      !event->spontaneous()) {
    auto* window = static_cast<QWidget*>(watched);
    if (IsPlacedWindow(*window)) {
      // A window the window manager places by itself (never moved by the program) is left to
      // it; it places windows inside the area.
      if (type == QEvent::Show && window->testAttribute(Qt::WA_Moved)) KeepInsideScreen(*window);
      if (type == QEvent::Hide) {
        const QPointer<QWidget> under = WindowUnder(*window);
        // Once the closing is over: a window opened in its place keeps the focus.
        if (under) {
          QTimer::singleShot(0, under, [under] {
            const QWidget* active = QApplication::activeWindow();
            if (under && under->isVisible() && (!active || !active->isVisible())) {
              under->activateWindow();
            }
          });
        }
      }
    }
  }
  return QObject::eventFilter(watched, event);
}

void InstallWindowRules() {
  static QPointer<TWindowRules> rules;
  if (rules) return;
  rules = new TWindowRules(qApp);
  qApp->installEventFilter(rules);
}
