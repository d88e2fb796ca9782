// A directory edit: a line edit holding a folder path, with a button beside it that opens the
// desktop's folder chooser at the current text and puts the chosen folder back with a trailing '/'.
// The chooser is replaceable so that tests can answer it without a display.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLineEdit;
class QToolButton;

class TDirectoryEdit : public QWidget {
  Q_OBJECT
 public:
  // Gets the starting folder and returns the chosen one, or an empty string when cancelled.
  using TChooser = std::function<QString(QWidget* parent, const QString& start)>;

  explicit TDirectoryEdit(QWidget* parent = nullptr);

  QString text() const;
  void setText(const QString& text);
  // Opens the chooser (the button's click).
  void ChooseDirectory();

  // Replaces the folder chooser for every directory edit; an empty function restores the desktop's.
  static void SetChooser(TChooser chooser);

  QLineEdit* Edit;
  QToolButton* Button;
};
