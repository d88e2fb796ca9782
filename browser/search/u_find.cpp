/*
 * Builds the find dialog: the text field, the Find, Cancel and Help buttons, and the options for
 * case, for the fields searched and for the disc (current or archive). Find ends it with kMrOk
 * only when text was typed. Cancel, and an Escape released on a watched control, end it with
 * kMrCancel. The caller reads the controls after the dialog returns.
 */
#include "browser/search/u_find.h"

#include "browser/ui/app_help.h"
#include "browser/ui/accessibility.h"
#include "browser/ui/ext_dial.h"
#include "browser/ui/key_press_tracker.h"
#include "browser/ui/keyboard_rules.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <initializer_list>
#include <utility>

namespace {

// The designed client area; the dialog only grows when the fonts need more room.
constexpr int kClientWidth = 327;
constexpr int kClientHeight = 210;

void ShowWarning(const QString& text) {
  ExtMessageDlg(text, QString(), kDlgWarning, MsgButtons({kMbOK}), kMbOK, kMbOK);
}

}  // namespace

TfrmFind::TfrmFind(const QString& helpFile, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      FHelpFile(helpFile) {
  setObjectName(QStringLiteral("frmFind"));
  setWindowTitle(QStringLiteral("Wyszukiwanie"));

  // Created in the form's order, which is also the tab order.
  lblSzukany = new QLabel(QStringLiteral("&Szukany tekst:"), this);
  txtSzukany = new QLineEdit(this);
  btnZnajdz = new QPushButton(QStringLiteral("&Znajdź"), this);
  btnAnuluj = new QPushButton(QStringLiteral("&Anuluj"), this);
  btnPomoc = new QPushButton(QStringLiteral("&Pomoc"), this);
  GroupBox1 = new QGroupBox(this);
  chkOpcja3 = new QCheckBox(QStringLiteral("Uwzględniaj wielkość liter"), GroupBox1);
  grbSzukaj = new QGroupBox(QStringLiteral("Szukaj w"), GroupBox1);
  chkOpcja1 = new QCheckBox(QStringLiteral("nazwie"), grbSzukaj);
  chkOpcja2 = new QCheckBox(QStringLiteral("opisie"), grbSzukaj);
  curr = new QRadioButton(QStringLiteral("bieżąca"), GroupBox1);
  arch = new QRadioButton(QStringLiteral("archiwalne"), GroupBox1);

  const std::pair<QWidget*, const char*> names[] = {
      {lblSzukany, "lblSzukany"}, {txtSzukany, "txtSzukany"}, {btnZnajdz, "btnZnajdz"},
      {btnAnuluj, "btnAnuluj"},   {btnPomoc, "btnPomoc"},     {GroupBox1, "GroupBox1"},
      {chkOpcja3, "chkOpcja3"},   {grbSzukaj, "grbSzukaj"},   {chkOpcja1, "chkOpcja1"},
      {chkOpcja2, "chkOpcja2"},   {curr, "curr"},             {arch, "arch"}};
  // Object names equal the member names, so findChild can reach each control by that name.
  for (const auto& [control, name] : names) control->setObjectName(QString::fromLatin1(name));

  // Alt+S, from the label's &S, moves the focus to the text field.
  lblSzukany->setBuddy(txtSzukany);
  NameAfterLabel(*txtSzukany, lblSzukany->text());
  chkOpcja3->setChecked(false);
  // Both fields start checked, and the click handlers below keep a click from clearing them both.
  chkOpcja1->setChecked(true);
  chkOpcja2->setChecked(true);
  curr->setChecked(true);  // the two radio buttons share GroupBox1, so they exclude each other

  auto* szukajLayout = new QVBoxLayout(grbSzukaj);
  szukajLayout->addWidget(chkOpcja1);
  szukajLayout->addWidget(chkOpcja2);

  auto* discLayout = new QVBoxLayout;
  discLayout->addStretch(1);
  discLayout->addWidget(curr);
  discLayout->addWidget(arch);
  discLayout->addStretch(1);

  auto* groupLayout = new QGridLayout(GroupBox1);
  groupLayout->addWidget(chkOpcja3, 0, 0, 1, 2);
  groupLayout->addWidget(grbSzukaj, 1, 0);
  groupLayout->addLayout(discLayout, 1, 1);
  groupLayout->setColumnStretch(1, 1);

  auto* leftLayout = new QVBoxLayout;
  leftLayout->addWidget(lblSzukany);
  leftLayout->addWidget(txtSzukany);
  leftLayout->addWidget(GroupBox1, 1);

  auto* buttonLayout = new QVBoxLayout;
  // A gap as tall as the label puts the Find button level with the text field.
  buttonLayout->addSpacing(lblSzukany->sizeHint().height());
  buttonLayout->addWidget(btnZnajdz);
  buttonLayout->addWidget(btnAnuluj);
  buttonLayout->addWidget(btnPomoc);
  buttonLayout->addStretch(1);

  auto* formLayout = new QHBoxLayout(this);
  // Stretch 1 gives the left column all spare width, while the buttons keep their own width.
  formLayout->addLayout(leftLayout, 1);
  formLayout->addLayout(buttonLayout);

  // The chain runs from the text through the buttons to the options; the label takes no focus.
  setTabOrder(txtSzukany, btnZnajdz);
  setTabOrder(btnZnajdz, btnAnuluj);
  setTabOrder(btnAnuluj, btnPomoc);
  setTabOrder(btnPomoc, chkOpcja3);
  setTabOrder(chkOpcja3, chkOpcja1);
  setTabOrder(chkOpcja1, chkOpcja2);
  setTabOrder(chkOpcja2, curr);
  setTabOrder(curr, arch);

  connect(btnZnajdz, &QPushButton::clicked, this, &TfrmFind::btnZnajdzClick);
  connect(btnAnuluj, &QPushButton::clicked, this, &TfrmFind::btnAnulujClick);
  connect(btnPomoc, &QPushButton::clicked, this, &TfrmFind::btnPomocClick);
  connect(chkOpcja1, &QCheckBox::clicked, this, &TfrmFind::chkOpcja1Click);
  connect(chkOpcja2, &QCheckBox::clicked, this, &TfrmFind::chkOpcja2Click);

  // Their key events pass through eventFilter first, for Enter in the text field and for a
  // released Escape.
  for (QWidget* control : std::initializer_list<QWidget*>{txtSzukany, chkOpcja1, chkOpcja2,
                                                          chkOpcja3, curr, arch, btnZnajdz,
                                                          btnAnuluj, btnPomoc}) {
    control->installEventFilter(this);
  }
  WatchKeyPresses();
  TabToCheckedRadio({curr, arch});
  // F1 does what the Help button does.
  OpenHelpOnF1(*this, [this] { btnPomocClick(); });

  const QSize needed = sizeHint();
  // The designed size, or more where the layout needs it: a hint of 350 by 200 gives 350 by 210.
  setFixedSize(qMax(kClientWidth, needed.width()), qMax(kClientHeight, needed.height()));
  txtSzukany->setFocus();
}

void TfrmFind::btnZnajdzClick() {
  // The dialog stays open after the warning; text of spaces alone is not empty and goes through.
  if (txtSzukany->text().isEmpty()) {
    ShowWarning(QStringLiteral("Brak wzorca wyszukiwania"));
    return;
  }
  done(kMrOk);
}

void TfrmFind::btnAnulujClick() { done(kMrCancel); }

void TfrmFind::btnPomocClick() {
  // Set on each press, so help opens from this dialog's file whatever file was set before.
  SetApplicationHelpFile(FHelpFile);
  ApplicationHelpContext(kFindHelpContext, this);
}

void TfrmFind::chkOpcja1Click() {
  // The click has already changed the box: if that left both fields clear, this one is checked
  // again.
  if (!chkOpcja1->isChecked() && !chkOpcja2->isChecked()) chkOpcja1->setChecked(true);
}

void TfrmFind::chkOpcja2Click() {
  if (!chkOpcja1->isChecked() && !chkOpcja2->isChecked()) chkOpcja2->setChecked(true);
}

bool TfrmFind::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && watched == txtSzukany) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Return and Enter in the text field run Find, as the button does, and stop there.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      btnZnajdzClick();
      return true;
    }
  }
  // Every control that watches keys here closes the dialog on a released Escape.
  if (IsReleaseOfOwnPress(*event, this) &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    done(kMrCancel);
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmFind::keyPressEvent(QKeyEvent* event) {
  // Escape closes the dialog when it is released on one of its controls, not on its press.
  if (event->key() == Qt::Key_Escape) {
    // Taken and not passed on, since QDialog's own handling would reject the dialog on the press.
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}
