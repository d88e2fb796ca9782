// The password dialog of the copy window: asked when entries of an archive were skipped for
// their password. It shows "Archiwum NAME jest zabezpieczone hasłem. Podaj hasło:" (after a
// wrong password, a line saying so first), an edit that never shows what is typed, "OK" and
// "Anuluj". Escape closes it as Cancel when released, like the browser's other dialogs, so the
// key never reaches the copy window below. The password is handed to the caller once and not
// kept: the edit is emptied when it is taken.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmHaslo : public QDialog {
  Q_OBJECT
 public:
  // ArchiveName: the archive's file name as the disc holds it. Again: a wrong password was given.
  TfrmHaslo(const QString& archiveName, bool again, QWidget* parent);

  QLabel* lblHaslo = nullptr;
  QLineEdit* txtHaslo = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnAnuluj = nullptr;

  // The typed password; the edit is emptied.
  QString TakePassword();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void reject() override;

 private:
  // Handles Escape on the dialog or any of its controls; false for every other key.
  bool EscapeKey(QKeyEvent* event);

  bool FEscapePressed = false;
};
