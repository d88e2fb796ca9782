#include "browser/search/display_memo.h"

#include "browser/ui/key_press_tracker.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QScrollBar>

TDisplayMemo::TDisplayMemo(QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  setFocusPolicy(Qt::StrongFocus);
  // No caret and no selection: the text is only read and scrolled.
  setTextInteractionFlags(Qt::NoTextInteraction);
  setContextMenuPolicy(Qt::NoContextMenu);
  viewport()->setCursor(Qt::ArrowCursor);
  QPalette colours = palette();
  colours.setColor(QPalette::Base, Qt::black);
  colours.setColor(QPalette::Text, Qt::white);
  setPalette(colours);
  WatchKeyPresses();
}

void TDisplayMemo::keyPressEvent(QKeyEvent* event) {
  // Every key press ends here; eight keys scroll, as the scroll bars' own actions do.
  QScrollBar* vertical = verticalScrollBar();
  QScrollBar* horizontal = horizontalScrollBar();
  switch (event->key()) {
    case Qt::Key_PageUp: vertical->triggerAction(QAbstractSlider::SliderPageStepSub); break;
    case Qt::Key_PageDown: vertical->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
    case Qt::Key_End: vertical->triggerAction(QAbstractSlider::SliderToMaximum); break;
    case Qt::Key_Home: vertical->triggerAction(QAbstractSlider::SliderToMinimum); break;
    case Qt::Key_Left: horizontal->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    case Qt::Key_Up: vertical->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    case Qt::Key_Right: horizontal->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    case Qt::Key_Down: vertical->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    default: break;
  }
  event->accept();
}

void TDisplayMemo::keyReleaseEvent(QKeyEvent* event) {
  event->accept();
  if (IsReleaseOfOwnPress(*event, window())) emit KeyReleased(event->key());
}

void TDisplayMemo::mousePressEvent(QMouseEvent* event) {
  // The right button is swallowed; the left one only arms the click, nothing is selected.
  FLeftPressed = event->button() == Qt::LeftButton;
  if (FLeftPressed) setFocus(Qt::MouseFocusReason);
  event->accept();
}

void TDisplayMemo::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  const bool click = FLeftPressed && event->button() == Qt::LeftButton &&
                     viewport()->rect().contains(event->position().toPoint());
  FLeftPressed = false;
  if (click) emit Clicked();
}

void TDisplayMemo::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a double click is a press like any other.
  mousePressEvent(event);
}

void TDisplayMemo::mouseMoveEvent(QMouseEvent* event) { event->accept(); }

void TDisplayMemo::focusInEvent(QFocusEvent* event) {
  QPlainTextEdit::focusInEvent(event);
  emit Entered();
}

void TDisplayMemo::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }
