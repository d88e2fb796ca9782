// The animation beside the copy window's texts: a sheet of paper flying in an arc from an open
// folder to another, over and over, while the copy runs. Drawn with QPainter; 34 frames.
#pragma once

#include <QTimer>
#include <QWidget>

class TCopyAnimation : public QWidget {
  Q_OBJECT
 public:
  explicit TCopyAnimation(QWidget* parent = nullptr);

  static constexpr int kFrameCount = 34;
  int Frame() const { return FFrame; }
  bool Active() const { return FTimer.isActive(); }
  QSize sizeHint() const override { return QSize(272, 60); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;  // plays from the first frame
  void hideEvent(QHideEvent* event) override;

 private:
  QTimer FTimer;
  int FFrame = 0;
};
