// The find dialog: the text to look for, where to look (program names, descriptions), whether
// letter case matters, and which search runs (the current disc or the archive of earlier discs).
// It only collects the choice; the find command (find_command.h) reads its controls after it
// closes with OK and runs the search. Escape released on any of its controls closes it as Cancel;
// F1 opens its help as "&Pomoc" does.
#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The help context of the find dialog in the browser's help file.
constexpr int kFindHelpContext = 101;

class TfrmFind : public QDialog {
  Q_OBJECT
 public:
  // HelpFile is the path "&Pomoc" opens (AppDir + "VEXAS.HLP").
  explicit TfrmFind(const QString& helpFile, QWidget* parent = nullptr);

  // "&Znajdź" and Enter in the text field: an empty pattern is refused with a warning and the
  // dialog stays; otherwise it closes with OK.
  void btnZnajdzClick();
  void btnAnulujClick();
  void btnPomocClick();
  void chkOpcja1Click();
  void chkOpcja2Click();

  QLabel* lblSzukany;
  QLineEdit* txtSzukany;
  QPushButton* btnZnajdz;
  QPushButton* btnAnuluj;
  QPushButton* btnPomoc;
  QGroupBox* GroupBox1;
  QCheckBox* chkOpcja3;
  QGroupBox* grbSzukaj;
  QCheckBox* chkOpcja1;
  QCheckBox* chkOpcja2;
  QRadioButton* curr;
  QRadioButton* arch;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QString FHelpFile;
};
