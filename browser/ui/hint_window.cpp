/*
 * Draws and places the browser's hint window. The constructor makes a frameless, always-on-top
 * tool-tip window that never takes the focus and uses the desktop's tool-tip font and colours.
 * SetCaption stores the text and asks for a repaint, and paintEvent draws a one-pixel frame and
 * each CR-separated line one font height below the last. ShowHintAt measures the text with the
 * window's own font, pads it on every side and hands the rectangle to PlaceHintWindow.
 * PlaceHintWindow hides the window, swaps the text, clamps the rectangle to the screen and lets
 * pending non-input events run before showing it.
 */
#include "browser/ui/hint_window.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QToolTip>

#include <algorithm>

namespace {

// Space between the text and the window's edge; the window is 6 pixels larger than its text.
constexpr int kHintPadding = 3;

// Splits on CR only, keeping empty parts, so an empty text still counts as one empty line, one
// font height tall.
QStringList HintLines(const QString& text) { return text.split(QLatin1Char('\r')); }

}  // namespace

THintWindow::THintWindow(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus) {
  setObjectName(QStringLiteral("HintWindow"));
  // Without this attribute, show() would activate the hint and take the focus from the list it
  // describes.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  setFont(QToolTip::font());
  // Tool-tip colours of the desktop.
  QPalette palette = QToolTip::palette();
  palette.setColor(QPalette::Window, palette.color(QPalette::ToolTipBase));
  palette.setColor(QPalette::WindowText, palette.color(QPalette::ToolTipText));
  setPalette(palette);
  setAutoFillBackground(true);
}

void THintWindow::SetCaption(const QString& text) {
  FCaption = text;
  update();
}

void THintWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::Dark));
  // With a one-pixel pen, drawRect covers width+1 by height+1 pixels, so the rectangle is shrunk
  // by one to keep its right and bottom edges inside the window.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  painter.setPen(palette().color(QPalette::WindowText));
  const QFontMetrics metrics(font());
  int y = kHintPadding;
  for (const QString& line : HintLines(FCaption)) {
    painter.drawText(QRect(kHintPadding, y, width() - kHintPadding, metrics.height()),
                     Qt::AlignLeft | Qt::AlignTop, line);
    y += metrics.height();
  }
}

int MultiLineTextWidth(const QString& text, const QFontMetrics& metrics) {
  int widest = 0;
  for (const QString& line : HintLines(text)) widest = std::max(widest, metrics.horizontalAdvance(line));
  return widest;
}

int MultiLineTextHeight(const QString& text, const QFontMetrics& metrics) {
  return metrics.height() * static_cast<int>(HintLines(text).size());
}

void ShowHintAt(THintWindow& window, int x, int y, const QString& text) {
  const QFontMetrics metrics(window.font());
  const QRect rect(QPoint(x, y), QPoint(x + MultiLineTextWidth(text, metrics) + 2 * kHintPadding - 1,
                                        y + MultiLineTextHeight(text, metrics) + 2 * kHintPadding - 1));
  PlaceHintWindow(window, rect, text);
}

void PlaceHintWindow(THintWindow& window, QRect rect, const QString& text) {
  // Hidden before the caption changes, so the old place never shows the new text.
  window.hide();
  window.SetCaption(text);
  const QScreen* screen = QGuiApplication::screenAt(rect.topLeft());
  // screenAt gives nullptr for a point that lies on no screen.
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (screen) {
    const QRect area = screen->geometry();
    // Bottom and right are clamped before left, so a hint wider than the screen ends with its left
    // edge on the screen's left. The top is never moved.
    if (rect.bottom() > area.bottom()) rect.moveBottom(area.bottom());
    if (rect.right() > area.right()) rect.moveRight(area.right());
    if (rect.left() < area.left()) rect.moveLeft(area.left());
  }
  // Let a pending repaint of the list happen first (and the hidden window's own pending events,
  // which must not undo the new place); input waits, so no handler runs in between.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  window.setGeometry(rect);
  window.show();
}
