/*
 * Builds the options dialog in code: four group boxes stacked over a row of three buttons, with
 * its own tab order, a rule that greys out what the HTML interface does not use, and Escape acted
 * on only at its release. Zastosuj and Anuluj end the dialog through done with kMrOk or kMrCancel,
 * and the caller reads the controls afterwards.
 */
#include "browser/settings/u_option.h"

#include "browser/settings/directory_edit.h"
#include "browser/ui/accessibility.h"
#include "browser/ui/app_help.h"
#include "browser/ui/ext_dial.h"
#include "browser/ui/key_press_tracker.h"
#include "browser/ui/keyboard_rules.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The designed client area; the dialog only grows when the fonts need more room.
constexpr int kClientWidth = 301;
constexpr int kClientHeight = 305;

// Sets the object name and returns the same widget, so creating, naming and storing a control fit
// in one statement.
template <class T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

}  // namespace

TfrmOption::TfrmOption(const QString& helpFile, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      FHelpFile(helpFile) {
  setObjectName(QStringLiteral("frmOption"));
  setWindowTitle(QStringLiteral("Opcje"));

  grbOption1 = Named(new QGroupBox(QStringLiteral(" Start i epilog "), this), "grbOption1");
  chkOption2 = Named(new QCheckBox(QStringLiteral("Potwierdzenie zakończenia programu"),
                                   grbOption1), "chkOption2");
  // The exit confirmation starts checked; the options command can set it otherwise before showing
  // the dialog.
  chkOption2->setChecked(true);

  grbOp = Named(new QGroupBox(QStringLiteral(" Interfejs "), this), "grbOp");
  rdiOption3 = Named(new QRadioButton(QStringLiteral("HTML"), grbOp), "rdiOption3");
  // Created in the on-screen order HTML, Standardowy, Multimedialny; the tab order below visits
  // HTML, Multimedialny, Standardowy instead.
  rdiOption1 = Named(new QRadioButton(QStringLiteral("Standardowy"), grbOp), "rdiOption1");
  rdiOption4 = Named(new QRadioButton(QStringLiteral("Multimedialny"), grbOp), "rdiOption4");

  grbOption4 = Named(new QGroupBox(QStringLiteral(" Dymki podpowiedzi w panelu \"Programy\" "),
                                   this), "grbOption4");
  rdiOption8 = Named(new QRadioButton(QStringLiteral("Automatycznie"), grbOption4), "rdiOption8");
  rdiOption9 = Named(new QRadioButton(QStringLiteral("Lewym przyciskiem myszy"), grbOption4),
                     "rdiOption9");
  rdiOption13 = Named(new QRadioButton(QStringLiteral("Wyłączone "), grbOption4), "rdiOption13");

  GroupBox1 = Named(new QGroupBox(QStringLiteral(" Domyśny katalog na kopiowane materiały "),
                                  this), "GroupBox1");
  txtOption13 = Named(new TDirectoryEdit(GroupBox1), "txtOption13");
  NameAfterLabel(*txtOption13->Edit, GroupBox1->title());

  btnZnajdz = Named(new QPushButton(QStringLiteral("&Zastosuj"), this), "btnZnajdz");
  btnAnuluj = Named(new QPushButton(QStringLiteral("&Anuluj"), this), "btnAnuluj");
  btnPomoc = Named(new QPushButton(QStringLiteral("&Pomoc"), this), "btnPomoc");
  // As the default button, "&Zastosuj" is pressed by Enter, so Enter acts as OK.
  btnZnajdz->setDefault(true);

  (new QVBoxLayout(grbOption1))->addWidget(chkOption2);
  auto* interfaceLayout = new QVBoxLayout(grbOp);
  for (QRadioButton* b : {rdiOption3, rdiOption1, rdiOption4}) interfaceLayout->addWidget(b);
  auto* hintLayout = new QVBoxLayout(grbOption4);
  for (QRadioButton* b : {rdiOption8, rdiOption9, rdiOption13}) hintLayout->addWidget(b);
  (new QVBoxLayout(GroupBox1))->addWidget(txtOption13);

  auto* buttonRow = new QHBoxLayout;
  buttonRow->addWidget(btnZnajdz);
  buttonRow->addWidget(btnAnuluj);
  buttonRow->addWidget(btnPomoc);

  auto* formLayout = new QVBoxLayout(this);
  formLayout->addWidget(grbOption1);
  formLayout->addWidget(grbOp);
  formLayout->addWidget(grbOption4);
  formLayout->addWidget(GroupBox1);
  // The stretch takes any height beyond what the groups need, keeping the buttons at the bottom.
  formLayout->addStretch(1);
  formLayout->addLayout(buttonRow);

  // Tab visits the check box, the interface buttons, the hint modes, the directory edit and its
  // button, then the three buttons.
  setTabOrder(chkOption2, rdiOption3);
  setTabOrder(rdiOption3, rdiOption4);
  setTabOrder(rdiOption4, rdiOption1);
  setTabOrder(rdiOption1, rdiOption8);
  setTabOrder(rdiOption8, rdiOption9);
  setTabOrder(rdiOption9, rdiOption13);
  setTabOrder(rdiOption13, txtOption13->Edit);
  setTabOrder(txtOption13->Edit, txtOption13->Button);
  setTabOrder(txtOption13->Button, btnZnajdz);
  setTabOrder(btnZnajdz, btnAnuluj);
  setTabOrder(btnAnuluj, btnPomoc);

  connect(btnZnajdz, &QPushButton::clicked, this, &TfrmOption::btnZnajdzClick);
  connect(btnAnuluj, &QPushButton::clicked, this, &TfrmOption::btnAnulujClick);
  connect(btnPomoc, &QPushButton::clicked, this, &TfrmOption::btnPomocClick);
  // toggled, not clicked: the rule must also hold when the options command sets a button in code.
  connect(rdiOption3, &QRadioButton::toggled, this, &TfrmOption::rdiOption3Click);
  connect(rdiOption4, &QRadioButton::toggled, this, &TfrmOption::rdiOption4Click);
  // Standardowy shares rdiOption4Click; both handlers only call UpdateInterfaceControls, which
  // reads the HTML button alone, so the several toggles of one switch all give the same result.
  connect(rdiOption1, &QRadioButton::toggled, this, &TfrmOption::rdiOption4Click);

  // The directory edit is left out, so Escape typed there is never turned into Cancel.
  for (QWidget* control :
       {static_cast<QWidget*>(chkOption2), static_cast<QWidget*>(rdiOption3),
        static_cast<QWidget*>(rdiOption1), static_cast<QWidget*>(rdiOption4),
        static_cast<QWidget*>(rdiOption8), static_cast<QWidget*>(rdiOption9),
        static_cast<QWidget*>(rdiOption13), static_cast<QWidget*>(btnZnajdz),
        static_cast<QWidget*>(btnAnuluj), static_cast<QWidget*>(btnPomoc)}) {
    control->installEventFilter(this);
  }
  // Works with eventFilter, which closes on an Escape release only when IsReleaseOfOwnPress
  // accepts it for this dialog.
  WatchKeyPresses();
  // Each group box is its own exclusive set of radio buttons, since auto-exclusivity works per
  // parent widget, so each set is handed over separately.
  TabToCheckedRadio({rdiOption3, rdiOption1, rdiOption4});
  TabToCheckedRadio({rdiOption8, rdiOption9, rdiOption13});
  OpenHelpOnF1(*this, [this] { btnPomocClick(); });

  // Taken after every control is in the layout; the size is fixed to at least 301 x 305, e.g. a
  // hint of 320 x 290 gives 320 x 305.
  const QSize needed = sizeHint();
  setFixedSize(qMax(kClientWidth, needed.width()), qMax(kClientHeight, needed.height()));
}

void TfrmOption::btnZnajdzClick() { done(kMrOk); }

void TfrmOption::btnAnulujClick() { done(kMrCancel); }

// The help file is set before the topic is asked for, since the help lookup reads the file set
// last.
void TfrmOption::btnPomocClick() {
  SetApplicationHelpFile(FHelpFile);
  ApplicationHelpContext(kOptionsHelpContext, this);
}

void TfrmOption::rdiOption3Click() { UpdateInterfaceControls(); }

void TfrmOption::rdiOption4Click() { UpdateInterfaceControls(); }

void TfrmOption::UpdateInterfaceControls() {
  // Only HTML disables; "Wyłączone " and the directory edit stay enabled for every interface.
  const bool html = rdiOption3->isChecked();
  chkOption2->setEnabled(!html);
  rdiOption8->setEnabled(!html);
  rdiOption9->setEnabled(!html);
}

bool TfrmOption::eventFilter(QObject* watched, QEvent* event) {
  // Escape acts at its release over one of the filtered controls; returning true stops the event
  // there.
  if (IsReleaseOfOwnPress(*event, this) &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    done(kMrCancel);
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmOption::keyPressEvent(QKeyEvent* event) {
  // Escape closes the dialog only when released on one of the watched controls, never on its
  // press and never on the directory edit.
  if (event->key() == Qt::Key_Escape) {
    // Accepting the press keeps QDialog from rejecting the dialog on the press itself.
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}
