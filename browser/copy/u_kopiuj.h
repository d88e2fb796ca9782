// The copy window "Kopiowanie...": carries out the copy that the target dialog prepared. Once it
// is on screen it starts by itself (the first TimerCopy tick after its first activation) and
// either copies the program's directory tree into CopyTarget, file by file, or unpacks the ZIP
// archive CopySource into CopyTarget through the ZIP unit. It shows the file being copied, where
// from and where to, and a progress bar; "&Anuluj" or Escape cancels. It closes by itself: OK (1)
// when everything was copied, Cancel (2) when the user cancelled or the copy failed, after
// telling the user what failed. A run of the ZIP unit that ends with an error is such a failure.
// Entries skipped for their password make the window ask for it and unpack them again with it;
// entries that still were not unpacked (a CRC error, no right password, a name another entry
// took, a path leading out of the target) are listed in a warning, each with its reason, and
// the copy counts as done.
#pragma once

#include "browser/copy/copy_params.h"
#include "browser/copy/copy_walk.h"
#include "browser/zip/tsunzip.h"

#include <QDialog>

#include <chrono>
#include <cstdint>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class TCopyAnimation;

class TfrmKopiuj : public QDialog, private TCopyProgress {
  Q_OBJECT
 public:
  explicit TfrmKopiuj(const TCopyParams& copy, QWidget* parent = nullptr);
  ~TfrmKopiuj() override;

  TCopyAnimation* AnimateDysk = nullptr;
  QLabel* lblNazwa = nullptr;
  QLabel* lblLokalV = nullptr;
  QProgressBar* ProgressFile = nullptr;
  QPushButton* btnAnuluj = nullptr;
  QTimer* TimerCopy = nullptr;

  void TimerCopyTimer();
  void btnAnulujClick();

  // The millisecond clock the ZIP unit throttles its progress calls with (tests drive it).
  void SetZipTickSource(TTickSource source) { FTickSource = source; }

 signals:
  // A file of a directory copy is about to be copied (before the progress advances by its half).
  void CopyingFile(const QString& name);

 protected:
  bool event(QEvent* event) override;  // the first activation or show arms the start
  void keyReleaseEvent(QKeyEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override;

 private:
  void FormActivate();
  // False when the copy was cancelled or failed.
  bool DoCopy();
  bool Unpack();
  bool CopyTree();
  void UnzipProgress();
  // Entries skipped for their password: asks for it and unpacks them again, as long as the
  // user gives one and it is wrong for some. The run's error (0 when the user declined).
  int32_t UnpackWithPassword();
  void WarnAboutSkippedEntries(const TZipUnit& zip);

  // The progress bar holds ints: totals over its range are shown scaled down.
  void SetProgressRange(std::int64_t total);
  void SetProgressPosition(std::int64_t position);

  // TCopyProgress: the walk of a directory copy reports here.
  void FileStarted(const std::string& name, const std::string& sourceDir,
                   const std::string& targetDir, std::int64_t size) override;
  void Advance(std::int64_t bytes) override;
  void HandlePendingEvents() override;
  bool Cancelled() const override { return FCancelled; }
  // Shows the name and place of the file being copied unless they show already; at most every
  // kTextInterval unless AtOnce.
  void ShowCurrentFile(bool atOnce);

  const TCopyParams& FCopy;
  bool FFirstActivate = true;
  bool FStartPending = false;
  bool FCancelled = false;
  bool FUnzipMode = false;
  std::int64_t FUnzipTotal = 0;
  std::unique_ptr<TZipUnit> FZip;
  bool FPasswordGiven = false;  // the user typed a password for the archive
  TTickSource FTickSource = nullptr;
  std::chrono::steady_clock::time_point FTextShown;     // when the file texts last changed
  std::chrono::steady_clock::time_point FEventsHandled;  // when the walk last handled events
  // The file being copied, and whether the texts show it.
  std::string FFileName;
  std::string FFileSource;
  std::string FFileTarget;
  bool FFileShown = true;
  bool FEventsAtOnce = false;  // the next event handling is not to wait for kEventInterval
  std::int64_t FProgress = 0;
  std::int64_t FProgressScale = 1;
};
