// Unit Main of the slide show: its one window, fSplash. Full screen, frameless and on top of
// other windows, it shows the pictures its INI file lists, one at a time and centred at their own
// size, advancing on a timer or a click, until the last one has been shown, the "Pomiń pokaz"
// link is clicked or a key that produces a character (a printable one, space, Enter, Escape,
// Tab, Backspace, or a control character such as Ctrl+C's) is pressed; Delete is not one.
#pragma once

#include "slajdy/show_list.h"

#include <QString>
#include <QTimer>
#include <QWidget>

#include <vector>

class QLabel;
class TImage;

class TfSplash : public QWidget {
  Q_OBJECT

 public:
  // dir: the show's directory (a host path; a trailing '/' is added when missing); iniName: the
  // name of its INI file there. Runs FormCreate.
  TfSplash(const QString& dir, const QString& iniName, QWidget* parent = nullptr);

  // True when FormCreate found nothing to show: the program ends without showing the window.
  bool Terminated() const { return FTerminated; }
  bool Closed() const { return FClosed; }
  int Current() const { return FCurrent; }
  int Count() const { return FCount; }
  const std::vector<QString>& Images() const { return FImages; }

 public slots:
  void ImgClick();
  void TimerTimer();
  void lblSkipClick();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The show has no focus chain: Tab reaches FormKeyPress like any other key.
  bool focusNextPrevChild(bool) override { return false; }

 private:
  void FormCreate(const QString& dir, const QString& iniName);
  void FormKeyPress(QKeyEvent* event);
  // Loads FImages[FCurrent]; false, after the error report, when it cannot be loaded.
  bool ShowCurrent();
  void NextPicture();
  void StartTimer();
  void PlaceSkipLink();

  TImage* Img;
  QLabel* lblSkip;
  QTimer Timer;
  int FCurrent = 0;  // 1-based index of the picture shown
  int FCount = 0;
  std::vector<QString> FImages;  // FImages[i - 1] is picture i
  bool FTerminated = false;
  bool FClosed = false;
};
