// The directory list of the copy target dialog: the current directory shown as the chain of its
// folders from the root (open folders, each one step further indented), followed by its
// sub-folders (closed folders). Activating a line (double click, Enter) makes it the current
// directory. Hidden folders and folder links are not listed, as the host listing rules say.
#pragma once

#include <QListWidget>
#include <QString>

#include <string>

class TDirectoryListBox : public QListWidget {
  Q_OBJECT
 public:
  explicit TDirectoryListBox(QWidget* parent = nullptr);

  // The current directory (a host path ending with '/').
  const std::string& Directory() const { return FDirectory; }
  // Shows Dir; false, with nothing changed, when it cannot be read. Emits DirectoryChanged when
  // the directory is another one than before.
  bool SetDirectory(const std::string& dir);
  // Reads the current directory again (its sub-folders may have changed).
  void Reread();

 signals:
  void DirectoryChanged();

 protected:
  void keyPressEvent(QKeyEvent* event) override;  // Enter opens the line, and only that

 private:
  void Fill(const std::string& dir, const std::vector<std::string>& subDirectories);
  std::string FDirectory;
};
