/*
 * Fits the copy window's texts into their labels: the visible text is shortened in its middle to
 * the label's current width, while the tool tip and the accessible description always get the
 * whole text, so nothing is lost to the shortened display.
 */
#include "browser/copy/copy_labels.h"

#include "browser/ui/qt_text.h"

#include <QFontMetrics>
#include <QLabel>

#include <algorithm>

void ShowFitted(QLabel* label, const QString& text) {
  label->setText(label->fontMetrics().elidedText(text, Qt::ElideMiddle, label->width()));
  label->setToolTip(PlainToolTip(text));
  label->setAccessibleDescription(text);
}

void ShowPlaces(QLabel* label, const QString& source, const QString& target) {
  const QFontMetrics metrics = label->fontMetrics();
  const QString from = source.isEmpty() ? QString() : QStringLiteral("Z ");
  const QString to = source.isEmpty() ? QStringLiteral("Do ") : QStringLiteral(" Do ");
  const int room = label->width() - metrics.horizontalAdvance(from + to);
  // The source gets at least half the room, and more when the target needs less. For example, with
  // room 300 and a target 100 wide, sourceRoom is 200. A source 80 wide leaves the target 220,
  // while a source 500 wide leaves it 100. With no source, from is empty and the source width is
  // 0, so the target gets all the room.
  const int sourceRoom = std::max(room / 2, room - metrics.horizontalAdvance(target));
  const int targetRoom = room - std::min(metrics.horizontalAdvance(source), sourceRoom);
  const QString shownSource =
      source.isEmpty() ? QString() : metrics.elidedText(source, Qt::ElideMiddle, sourceRoom);
  label->setText(from + shownSource + to + metrics.elidedText(target, Qt::ElideMiddle, targetRoom));
  const QString whole = from + source + to + target;
  label->setToolTip(PlainToolTip(whole));
  label->setAccessibleDescription(whole);
}
