// The rules every window of the program keeps between the windows of a Linux desktop, applied in
// one place (an application-wide event filter) so that no window can miss them:
// - each window is placed inside the available area of its screen: where it was designed when it
//   fits there, moved in (and made smaller only where the whole area is smaller) when it does not;
// - when a window of the program closes, the window under it gets the focus: the window it
//   served (its parent's window), else the program's main window; without this the focus can end
//   on no window at all after a message box.
#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>

class QWidget;

// The frame rectangle moved to lie inside Area, its size kept where it fits and cut to Area's
// where it does not.
QRect FitInside(const QRect& frame, const QRect& area);

// Moves a top-level window so that its frame lies inside its screen's available area. Before the
// window manager has framed it, its frame is taken to be that of the program's framed windows.
void KeepInsideScreen(QWidget& window);

class TWindowRules : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// Installs the rules for every window of the application; a second call adds nothing.
void InstallWindowRules();
