/*
 * Draws the copy window's flying-sheet animation: two folders and a sheet whose position depends
 * only on the current frame. The timer runs only between show and hide. Every 60 ms it advances
 * the frame modulo kFrameCount and asks for a repaint, so one flight takes 34 × 60 = 2040 ms
 * before the sheet starts again at the left folder.
 */
#include "browser/copy/copy_animation.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr int kFrameInterval = 60;  // ms; one flight in about two seconds

void DrawFolder(QPainter& painter, const QRectF& box) {
  const QColor edge(150, 110, 20);
  painter.setPen(QPen(edge, 1));
  painter.setBrush(QColor(240, 200, 80));
  // The tab, then the body.
  painter.drawRect(QRectF(box.left(), box.top(), box.width() * 0.4, box.height() * 0.2));
  painter.drawRect(QRectF(box.left(), box.top() + box.height() * 0.15, box.width(),
                          box.height() * 0.85));
  painter.setBrush(QColor(255, 225, 120));
  painter.drawRect(QRectF(box.left() + 3, box.top() + box.height() * 0.35, box.width() - 6,
                          box.height() * 0.65));
}

void DrawSheet(QPainter& painter, const QPointF& centre) {
  const QRectF sheet(centre.x() - 7, centre.y() - 9, 14, 18);
  painter.setPen(QPen(QColor(60, 60, 60), 1));
  painter.setBrush(Qt::white);
  painter.drawRect(sheet);
  painter.setPen(QPen(QColor(70, 110, 190), 1));
  for (int line = 0; line < 4; ++line) {
    const double y = sheet.top() + 4 + line * 3.5;
    painter.drawLine(QPointF(sheet.left() + 3, y), QPointF(sheet.right() - 3, y));
  }
}

}  // namespace

TCopyAnimation::TCopyAnimation(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("AnimateDysk"));
  // The size is fixed at sizeHint, 272 × 60, which the folder boxes and the arc in paintEvent rely
  // on.
  setFixedSize(sizeHint());
  FTimer.setInterval(kFrameInterval);
  connect(&FTimer, &QTimer::timeout, this, [this] {
    FFrame = (FFrame + 1) % kFrameCount;
    update();
  });
}

void TCopyAnimation::showEvent(QShowEvent* event) {
  FFrame = 0;
  FTimer.start();
  QWidget::showEvent(event);
}

void TCopyAnimation::hideEvent(QHideEvent* event) {
  FTimer.stop();
  QWidget::hideEvent(event);
}

void TCopyAnimation::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const double w = width();
  const double h = height();
  const QRectF from(8, h - 40, 48, 34);  // the arc's top stays inside the widget
  const QRectF to(w - 56, h - 40, 48, 34);
  DrawFolder(painter, from);
  DrawFolder(painter, to);
  // The sheet rises out of the left folder and drops into the right one along a half sine.
  const double t = static_cast<double>(FFrame) / (kFrameCount - 1);
  const double x = from.center().x() + t * (to.center().x() - from.center().x());
  // With h = 60, from.top() is 20: the sheet's centre starts at y = 26 and at t = 0.5 rises to 26
  // − 16 = 10, which puts the 18-pixel sheet's top at 1.
  const double y = from.top() + 6 - std::sin(t * 3.14159265358979) * (from.top() - 4);
  DrawSheet(painter, QPointF(x, y));
}
