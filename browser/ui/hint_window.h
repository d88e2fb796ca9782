// The browser's own hint window: the small tool-tip-coloured window that shows a program's
// technical details next to its line of the program list. It is not Qt's tool tip: the browser
// keeps one such window, sizes it to the text (lines separated by CR), places it below the line,
// keeps it on the screen and shows it without taking the focus.
#pragma once

#include <QFontMetrics>
#include <QRect>
#include <QString>
#include <QWidget>

class THintWindow : public QWidget {
  Q_OBJECT
 public:
  explicit THintWindow(QWidget* parent = nullptr);

  // The text it draws: lines separated by CR.
  void SetCaption(const QString& text);
  QString Caption() const { return FCaption; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString FCaption;
};

// Width of the widest line and height of all lines of a CR-separated text.
int MultiLineTextWidth(const QString& text, const QFontMetrics& metrics);
int MultiLineTextHeight(const QString& text, const QFontMetrics& metrics);

// Sizes Window for Text with its own font, and shows it with its top-left corner at the screen
// point (X, Y), moved as little as needed to stay on the screen.
void ShowHintAt(THintWindow& window, int x, int y, const QString& text);
// The placing step: Rect moved up and left so that it ends on the screen (keeping its size), its
// left never negative; then shown on top without activation.
void PlaceHintWindow(THintWindow& window, QRect rect, const QString& text);
