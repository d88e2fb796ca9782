// The main window's window-level rules: input to the program list (mouse, keys, the menu key),
// the hint hidden when the mouse or the focus leaves the list, and the closing rule.
#include "browser/app/main_form.h"

#include "browser/app/browser_state.h"
#include "browser/ui/hint_window.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>

bool TfrmMain::IsProgramListWidget(const QObject* object) const {
  return object == lstProgramy || object == lstProgramy->viewport();
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
  if (IsInputDuringCommand(watched, event)) return true;
  if (IsProgramListWidget(watched)) {
    switch (event->type()) {
      case QEvent::MouseMove:
        if (watched == lstProgramy->viewport()) {
          lstProgramyMouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
        }
        break;
      case QEvent::MouseButtonPress:
        if (watched == lstProgramy->viewport()) {
          auto* mouse = static_cast<QMouseEvent*>(event);
          lstProgramyMouseDown(mouse->button(), mouse->position().toPoint());
          // The right button has done its work (line selected, menu open).
          if (mouse->button() == Qt::RightButton) return true;
        }
        break;
      case QEvent::KeyPress:
        // Tabbing into the list frames line 1 without selecting it; the first arrow key then
        // selects the framed line instead of moving past it.
        if (watched == lstProgramy && SelectFramedLine(*static_cast<QKeyEvent*>(event))) return true;
        break;
      case QEvent::ContextMenu:
        // The menu key (or Shift+F10) opens the menu for the selected line.
        if (static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
          const int line = SelectedLine();
          if (line >= 0) {
            const QRect lineRect = lstProgramy->visualItemRect(lstProgramy->item(line));
            PopupAt(lstProgramy->viewport()->mapToGlobal(lineRect.center()));
          }
        }
        return true;
      default:
        break;
    }
    return QWidget::eventFilter(watched, event);
  }
  // The mouse over any other control of this window hides the program hint.
  if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
    THintWindow* hint = Browser().HintWindow;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (hint && hint->isVisible() && widget && widget->window() == this) hint->hide();
  }
  return QWidget::eventFilter(watched, event);
}

void TfrmMain::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && !isActiveWindow()) HideHintWindow();
  QWidget::changeEvent(event);
}

void TfrmMain::closeEvent(QCloseEvent* event) {
  // A close from the window manager while a command runs is refused; a command's own close
  // (Wyjście, the hand-over to another interface) goes on.
  if (FCommandRunning && event->spontaneous()) {
    event->ignore();
    return;
  }
  bool canClose = true;
  FormCloseQuery(canClose);
  if (canClose) {
    event->accept();
    emit Closed();
  } else {
    event->ignore();
  }
}
