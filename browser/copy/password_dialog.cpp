/*
 * Builds the password prompt and routes every Escape key event, whether the dialog or one of its
 * controls receives it, through EscapeKey. The constructor lays out the label, the edit and the
 * buttons, then fixes the size to the layout's hint. The OK and Anuluj buttons finish the dialog
 * with kMrOk or kMrCancel. FEscapePressed ties a release to a press seen here.
 */
#include "browser/copy/password_dialog.h"

#include "browser/ui/ext_dial.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <initializer_list>

namespace {

// The label's minimum width in average characters; with a 7-pixel average character it is 336
// pixels, and longer text wraps.
constexpr int kTextWidthInAverageCharacters = 48;

}  // namespace

TfrmHaslo::TfrmHaslo(const QString& archiveName, bool again, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("frmHaslo"));
  setWindowTitle(QStringLiteral("Hasło"));
  QString text =
      QStringLiteral("Archiwum %1 jest zabezpieczone hasłem. Podaj hasło:").arg(archiveName);
  if (again) text = QStringLiteral("Podane hasło jest błędne.\n") + text;
  setProperty("messageText", text);  // what a scripted dialog runner records

  lblHaslo = new QLabel(text, this);
  lblHaslo->setObjectName(QStringLiteral("lblHaslo"));
  lblHaslo->setTextFormat(Qt::PlainText);  // the archive's name comes from the disc
  lblHaslo->setWordWrap(true);
  lblHaslo->setMinimumWidth(lblHaslo->fontMetrics().averageCharWidth() *
                            kTextWidthInAverageCharacters);
  txtHaslo = new QLineEdit(this);
  txtHaslo->setObjectName(QStringLiteral("txtHaslo"));
  txtHaslo->setEchoMode(QLineEdit::Password);
  lblHaslo->setBuddy(txtHaslo);
  txtHaslo->setAccessibleName(windowTitle());
  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  btnAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);
  btnAnuluj->setObjectName(QStringLiteral("btnAnuluj"));

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnAnuluj);
  auto* client = new QVBoxLayout(this);
  client->addWidget(lblHaslo);
  client->addWidget(txtHaslo);
  client->addLayout(buttons);
  // Taken after the layout is filled, so the hint includes the label's wrapped lines and the
  // minimum width.
  setFixedSize(sizeHint());

  // Each control filters its own key events, so Escape is handled before the focused control acts
  // on it.
  for (QWidget* control : std::initializer_list<QWidget*>{txtHaslo, btnOK, btnAnuluj}) {
    control->installEventFilter(this);
  }
  connect(btnOK, &QPushButton::clicked, this, [this] { done(kMrOk); });
  connect(btnAnuluj, &QPushButton::clicked, this, [this] { done(kMrCancel); });
  txtHaslo->setFocus();
}

// The edit is cleared after reading, so a second call returns an empty string.
QString TfrmHaslo::TakePassword() {
  const QString password = txtHaslo->text();
  txtHaslo->clear();
  return password;
}

bool TfrmHaslo::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
    if (EscapeKey(static_cast<QKeyEvent*>(event))) return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmHaslo::keyPressEvent(QKeyEvent* event) {
  if (!EscapeKey(event)) QDialog::keyPressEvent(event);
}

void TfrmHaslo::keyReleaseEvent(QKeyEvent* event) {
  if (!EscapeKey(event)) QDialog::keyReleaseEvent(event);
}

bool TfrmHaslo::EscapeKey(QKeyEvent* event) {
  if (event->key() != Qt::Key_Escape) return false;
  // Escape closes the dialog when it is released, and only when its press came here.
  if (event->type() == QEvent::KeyPress) {
    // A held key's auto-repeat presses and releases neither arm nor fire the close; only the final
    // release does.
    if (!event->isAutoRepeat()) FEscapePressed = true;
  } else if (FEscapePressed && !event->isAutoRepeat()) {
    done(kMrCancel);
  }
  // Both press and release are consumed, so the press never reaches QDialog's handling.
  event->accept();
  return true;
}

// Any other way of rejecting ends with the same kMrCancel result.
void TfrmHaslo::reject() { done(kMrCancel); }
