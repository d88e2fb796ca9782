/*
 * Draws a TPicture in the image control and turns a left-button press and release into Clicked.
 * SetPicture replaces the picture, stopping the old animation and starting the new one so that
 * each frame repaints the control. paintEvent draws into PictureRect: the current movie frame, the
 * vector form when stretched, or otherwise the bitmap.
 */
#include "browser/ui/image_control.h"

#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QSvgRenderer>

TImage::TImage(QWidget* parent) : QWidget(parent) {}

void TImage::SetPicture(TPicture picture) {
  if (FPicture.Movie) {
    FPicture.Movie->stop();
    // After this, frames of the old movie no longer repaint this control.
    disconnect(FPicture.Movie.get(), nullptr, this, nullptr);
  }
  FPicture = std::move(picture);
  if (FPicture.Movie) {
    connect(FPicture.Movie.get(), &QMovie::frameChanged, this, [this] { update(); });
    FPicture.Movie->start();
  }
  update();
}

void TImage::SetStretch(bool stretch) {
  FStretch = stretch;
  update();
}

QRect TImage::PictureRect() const {
  if (FStretch) return rect();
  QSize size = FPicture.Size();
  // Example: a 200×100 picture in a 150×150 control gives (-25, 25, 200, 100), so the picture is
  // cut at the left and right edges.
  return QRect((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(),
               size.height());
}

void TImage::paintEvent(QPaintEvent*) {
  // A null Image means an empty picture, so only the background shows.
  if (FPicture.Image.isNull()) return;
  QPainter painter(this);
  const QRect target = PictureRect();
  if (FPicture.Movie) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform, FStretch);
    QImage frame = FPicture.Movie->currentImage();
    // Before the movie has produced a frame, currentImage is null and the decoded first image is
    // drawn instead.
    painter.drawImage(target, frame.isNull() ? FPicture.Image : frame);
  } else if (FPicture.Vector && FStretch) {
    FPicture.Vector->render(&painter, target);
  } else {
    painter.setRenderHint(QPainter::SmoothPixmapTransform, FStretch);
    painter.drawImage(target, FPicture.Image);
  }
}

void TImage::mousePressEvent(QMouseEvent* event) {
  // Only a left press arms the click. A press with another button disarms it.
  FPressed = event->button() == Qt::LeftButton;
  QWidget::mousePressEvent(event);
}

// A click is a left press and release over the control, as a button counts it.
void TImage::mouseReleaseEvent(QMouseEvent* event) {
  bool click = FPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  FPressed = false;
  if (click) emit Clicked();
  QWidget::mouseReleaseEvent(event);
}
