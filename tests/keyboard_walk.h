// What a keyboard user and a screen reader meet in a window: the controls Tab stops at, the
// controls it never reaches, and the controls without a name to speak.
#pragma once

#include <QAbstractButton>
#include <QAccessible>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStringList>
#include <QTest>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>
#include <vector>

// Presses Tab from the focused control until the focus comes back to it (or Limit presses), and
// returns every control that got the focus on the way, in order.
inline std::vector<QWidget*> TabStops(int limit = 60) {
  std::vector<QWidget*> stops;
  QWidget* first = QApplication::focusWidget();
  if (!first) return stops;
  stops.push_back(first);
  for (int i = 0; i < limit; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* now = QApplication::focusWidget();
    if (!now || now == first) break;
    stops.push_back(now);
  }
  return stops;
}

// The controls a user works with: buttons, edits, lists, boxes.
inline std::vector<QWidget*> Controls(QWidget& window) {
  std::vector<QWidget*> controls;
  for (QWidget* w : window.findChildren<QWidget*>()) {
    if (!w->isVisibleTo(&window) || !w->isEnabled() || w->window() != &window) continue;
    if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
        qobject_cast<QAbstractItemView*>(w) || qobject_cast<QComboBox*>(w) ||
        qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
        qobject_cast<QTextEdit*>(w)) {
      // A combo box's own line edit is the box.
      if (qobject_cast<QLineEdit*>(w) && qobject_cast<QComboBox*>(w->parentWidget())) continue;
      controls.push_back(w);
    }
  }
  return controls;
}

// The controls of Window that Tab never reaches, by object name. A radio button counts as
// reached when a button of its group is (the arrow keys move within the group).
inline QStringList UnreachedByTab(QWidget& window) {
  const std::vector<QWidget*> stops = TabStops();
  auto reached = [&stops](QWidget* w) {
    for (QWidget* stop : stops) {
      if (stop == w) return true;
      auto* radio = qobject_cast<QRadioButton*>(w);
      if (radio && qobject_cast<QRadioButton*>(stop) && radio->autoExclusive() &&
          stop->parentWidget() == w->parentWidget()) {
        return true;
      }
    }
    return false;
  };
  QStringList unreached;
  for (QWidget* control : Controls(window)) {
    if (!reached(control)) unreached << control->objectName();
  }
  return unreached;
}

// The controls of Window a screen reader has no word for: no accessible name, or one without a
// letter (a button showing "…").
inline QStringList UnnamedControls(QWidget& window) {
  QStringList unnamed;
  for (QWidget* control : Controls(window)) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    QString name = accessible ? accessible->text(QAccessible::Name) : QString();
    // Qt on Linux gives a combo box's current text as its name; the name it was given goes to
    // the other platforms.
    if (qobject_cast<QComboBox*>(control)) name = control->accessibleName();
    if (!std::any_of(name.begin(), name.end(), [](QChar c) { return c.isLetter(); })) {
      unnamed << control->objectName();
    }
  }
  return unnamed;
}
