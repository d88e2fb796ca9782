// The image control of the browser's viewer and of the slide show: it shows a TPicture either
// centred at its own size (cut at the control's edges when larger) or stretched over the whole
// control, plays an animated GIF, draws a metafile from its vector form when stretched, and
// reports a click with the left button.
#pragma once

#include "browser/ui/picture_loader.h"

#include <QWidget>

class TImage : public QWidget {
  Q_OBJECT

 public:
  explicit TImage(QWidget* parent = nullptr);

  // Shows the picture (an empty TPicture clears the control); an animation starts at once.
  void SetPicture(TPicture picture);
  const TPicture& Picture() const { return FPicture; }
  void SetStretch(bool stretch);
  bool Stretch() const { return FStretch; }
  // Where the picture is drawn, in the control's coordinates.
  QRect PictureRect() const;

 signals:
  void Clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  TPicture FPicture;
  bool FStretch = false;
  bool FPressed = false;
};
