// Which window each key's last press went to, so that a key-release handler acts only on a key
// whose press its own window saw. Without it, the Esc that closes a message box on its press
// would, on its release, also cancel the dialog below; the Enter that opened a window would act
// in it on its release.
//
// The tracker watches every key press of the application (an application-wide event filter).
// A window whose handlers act on releases calls WatchKeyPresses() when it is created, so the
// tracker is there before the first press it may be asked about.
#pragma once

class QEvent;
class QWidget;

void WatchKeyPresses();

// True when event is a key release (not an auto-repeat) whose key was last pressed while a control
// of window had the focus. Any other event gives false.
bool IsReleaseOfOwnPress(const QEvent& event, const QWidget* window);
