// The browser's help window: a simple, modeless window of our own that shows one help topic
// (title and text). One window serves every topic; opening another topic replaces the shown one.
#pragma once

#include <QWidget>

class QTextBrowser;

class THelpWindow : public QWidget {
  Q_OBJECT
 public:
  explicit THelpWindow(QWidget* parent = nullptr);

  void ShowTopic(int context, const QString& title, const QString& html);
  int Context() const { return FContext; }
  QString TopicText() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;  // Esc closes

 private:
  QTextBrowser* FText = nullptr;
  int FContext = 0;
};

// The one help window of the process (created on first use), or nullptr before that.
THelpWindow* HelpWindowInstance(bool create);
