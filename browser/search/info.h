// The small window that says the archive search is running. The search creates it, lets it paint
// itself before the scan (which blocks the event loop) and frees it afterwards; it is never
// updated during the scan.
#pragma once

#include <QWidget>

class QFrame;
class QLabel;

class TfrmInfo : public QWidget {
  Q_OBJECT
 public:
  // Shows the window at once, centred on the screen, and lets it paint (FormActivate).
  explicit TfrmInfo(QWidget* parent = nullptr);

  void FormActivate();

  QFrame* Panel1;
  QLabel* Label1;
};
