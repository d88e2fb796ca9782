// One command of the main window at a time. A command that lets events through (a modal dialog,
// the archive search's progress window, the copy window) must not find the window's state or its
// results windows changed or freed under it by a second command started from a click or a key
// queued meanwhile; so while a command runs, the window's input is dropped.
#include "browser/app/main_form.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

namespace {

bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
      return true;
    default:
      return false;
  }
}

}  // namespace

void TfrmMain::RunCommand(void (TfrmMain::*command)()) {
  if (FCommandRunning) return;
  FCommandRunning = true;
  const QPointer<TfrmMain> self(this);
  (this->*command)();
  if (self.isNull()) return;
  // Input the command's event passes held back (a click on "&Znajdź" during a search) is
  // delivered now, while the window still drops it: it must not start a command of its own once
  // this one has ended.
  QCoreApplication::processEvents();
  if (!self.isNull()) FCommandRunning = false;
}

bool TfrmMain::IsInputDuringCommand(const QObject* watched, const QEvent* event) const {
  if (!FCommandRunning || !IsUserInput(event->type()) || !watched->isWidgetType()) return false;
  return static_cast<const QWidget*>(watched)->window() == this;
}
