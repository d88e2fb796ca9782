// The copy target dialog "Kopiowanie - wybór katalogu": the user picks the directory a program is
// copied into and sees the free space of the file system that will hold the typed target, the
// size of what is copied and the space left after the copy. The size is computed once, on the
// first tick of the FirstS timer, after the dialog is on screen; until then the figures show
// "???" and "&Kopiuj" is disabled. The count runs beside the dialog, which keeps taking input:
// the bytes counted so far show as they grow, and "&Anuluj" or Escape closes the dialog at once,
// ending the count.
// On "&Kopiuj" the typed path is checked; the dialog closes with OK (1) and the accepted path in
// CopyTarget, or stays open with the path selected. Escape on any control closes it with
// Cancel (2). F1 opens its help as "&Pomoc" does.
#pragma once

#include "base/result.h"
#include "browser/copy/copy_params.h"
#include "platform/host_files.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TDirectoryListBox;

class TfrmStuct : public QDialog {
  Q_OBJECT
 public:
  // Copy: CopySource and CopyTarget (the program's TargetDir) set by the command. Sciezka: the
  // base directory of copies (Options.Sciezka). AppDir: where the help file "VEXA.HLP" is.
  TfrmStuct(TCopyParams& copy, std::string sciezka, std::string appDir, QWidget* parent = nullptr);

  QGroupBox* GroupBox1 = nullptr;
  QLabel* lblKatalog = nullptr;
  QLineEdit* txtKatalog = nullptr;
  QLabel* Label3 = nullptr;
  TDirectoryListBox* StructDirectory = nullptr;
  QComboBox* cmbDrive = nullptr;
  QLabel* lblFree = nullptr;
  QLabel* lblFreeV = nullptr;
  QLabel* lblCopy = nullptr;
  QLabel* lblCopyV = nullptr;
  QLabel* lblFreeAfter = nullptr;
  QLabel* lblFreeAfterV = nullptr;
  QPushButton* btnKopiuj = nullptr;
  QPushButton* btnAnuluj = nullptr;
  QPushButton* btnPomoc = nullptr;
  QTimer* FirstS = nullptr;

  // Counts the bytes to copy from Path (CopySource) in a thread of its own, telling GoOn the count
  // so far, and stops when GoOn says so; an error when an archive cannot be opened. By default
  // the directory walk or the archive's entries; a test may set a count of its own before the
  // first tick.
  using TSizeCount =
      std::function<TResult<std::int64_t>(const std::string& path, const TSizeProgress& goOn)>;
  TSizeCount SizeCount;

  std::int64_t FreeSpace() const { return FFreeSpace; }
  std::int64_t FreeAfter() const { return FFreeAfter; }

  void FirstSTimer();
  void cmbDriveChange();
  void StructDirectoryChange();
  void btnKopiujClick();
  void btnAnulujClick();
  void btnPomocClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override;

 private:
  void BuildControls();
  void FormCreate();
  // Selects the volume of the box that holds Dir, adding it when the box does not list it.
  void SelectDriveOf(const std::string& dir);
  std::string SelectedDriveRoot() const;
  void ShowFreeSpace();
  bool CheckTargetPath(std::string& path);
  // Runs SizeCount while the dialog goes on; nothing when the dialog was closed meanwhile.
  std::optional<TResult<std::int64_t>> CountSize();

  TCopyParams& FCopy;
  std::string FSciezka;
  std::string FAppDir;
  bool FStarted = false;
  std::int64_t FFreeSpace = 0;
  std::int64_t FFreeAfter = 0;
};
