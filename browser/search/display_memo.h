// A read-only text control without a caret, for reading a text with the keyboard: every key
// press is consumed (typed keys change nothing), and only Page Up/Down, Home, End and the four
// arrow keys scroll the text. The right mouse button is ignored (no context menu). By default it
// shows white text on black; a window may give it its own colours and font.
#pragma once

#include <QPlainTextEdit>

class TDisplayMemo : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit TDisplayMemo(QWidget* parent = nullptr);

 signals:
  // A left click in the text (press and release); the OnClick of the control.
  void Clicked();
  // A key released while the control has the focus, when its press went to this window too; the
  // OnKeyUp of the control.
  void KeyReleased(int key);
  // The control received the focus; the OnEnter of the control.
  void Entered();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  bool FLeftPressed = false;
};
