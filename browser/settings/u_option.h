// The options dialog: the exit confirmation, the disc interface, the hint mode of the program
// list and the default base directory for copies. It only shows and collects the choice; the
// options command (options_command.h) fills it from the settings, reads it back after OK and
// carries out an interface change. Escape released on the check box, a radio button or a button
// closes it as Cancel; the directory edit keeps Escape. F1 opens its help as "&Pomoc" does.
#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class TDirectoryEdit;

// The help context of the options dialog in the browser's help file.
constexpr int kOptionsHelpContext = 102;

class TfrmOption : public QDialog {
  Q_OBJECT
 public:
  // HelpFile is the path "&Pomoc" opens (AppDir + "VEXAS.HLP").
  explicit TfrmOption(const QString& helpFile, QWidget* parent = nullptr);

  void btnZnajdzClick();
  void btnAnulujClick();
  void btnPomocClick();
  // "HTML" selected: the exit confirmation and the two hint modes that need the program list are
  // greyed out; any other interface enables them again. Runs also when a button is set in code.
  void rdiOption3Click();
  void rdiOption4Click();

  QGroupBox* grbOption1;
  QCheckBox* chkOption2;
  QGroupBox* grbOp;
  QRadioButton* rdiOption3;  // "HTML"
  QRadioButton* rdiOption1;  // "Standardowy"
  QRadioButton* rdiOption4;  // "Multimedialny"
  QGroupBox* grbOption4;
  QRadioButton* rdiOption8;   // "Automatycznie"
  QRadioButton* rdiOption9;   // "Lewym przyciskiem myszy"
  QRadioButton* rdiOption13;  // "Wyłączone "
  QGroupBox* GroupBox1;
  TDirectoryEdit* txtOption13;
  QPushButton* btnZnajdz;
  QPushButton* btnAnuluj;
  QPushButton* btnPomoc;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void UpdateInterfaceControls();

  QString FHelpFile;
};
