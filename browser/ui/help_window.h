// The browser's help window: a simple, modeless window of our own that shows one help topic
// (title and text). One window serves every topic; opening another topic replaces the shown one.
// It belongs to the window that asked for help (its owner): a child window of the main window, or
// of the modal dialog whose "Pomoc" opened it, so it takes input while that dialog runs and never
// outlives its owner.
#pragma once

#include <QWidget>

class QTextBrowser;

class THelpWindow : public QWidget {
  Q_OBJECT
 public:
  explicit THelpWindow(QWidget* parent = nullptr);

  // Makes Owner (a window, or nullptr) the help window's owner; a change of owner hides it.
  void SetOwner(QWidget* owner);
  void ShowTopic(int context, const QString& title, const QString& html);
  int Context() const { return FContext; }
  QString TopicText() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;  // Esc closes

 private:
  // Where a newly shown help window goes: beside a dialog owner, leaving as much of the dialog in
  // sight as the screen allows; otherwise in the middle of the screen.
  void PlaceForOwner();

  QTextBrowser* FText = nullptr;
  int FContext = 0;
};

// The one help window of the process (created on first use), or nullptr before that and after its
// owner has gone.
THelpWindow* HelpWindowInstance(bool create);
