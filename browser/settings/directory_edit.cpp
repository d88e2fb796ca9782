/*
 * A folder-path field: a line edit and a tool button side by side, where clicking the button runs
 * a chooser function starting at the nearest existing folder above the typed text and writes back
 * its answer with a trailing '/'. The chooser lives in one function-local static shared by every
 * TDirectoryEdit, so SetChooser changes it for all of them at once.
 */
#include "browser/settings/directory_edit.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace {

QString DesktopChooser(QWidget* parent, const QString& start) {
  return QFileDialog::getExistingDirectory(parent, QStringLiteral("Wybierz katalog"), start);
}

// The static starts as DesktopChooser on first use and keeps whatever SetChooser last stored.
TDirectoryEdit::TChooser& Chooser() {
  static TDirectoryEdit::TChooser chooser = DesktopChooser;
  return chooser;
}

// The nearest existing folder at or above the typed path, so the chooser opens somewhere useful.
QString StartFolder(const QString& typed) {
  QString path = QDir::cleanPath(typed.trimmed());
  // Walks up one '/' at a time: with only /home/u existing, "/home/u/new/sub" becomes
  // "/home/u/new", then "/home/u". A relative name without '/', or a missing folder whose only '/'
  // is the first character ("/nosuch"), gives the home folder.
  while (!path.isEmpty() && !QDir(path).exists()) {
    const int slash = path.lastIndexOf('/');
    if (slash <= 0) return QDir::homePath();
    path.truncate(slash);
  }
  return path.isEmpty() ? QDir::homePath() : path;
}

}  // namespace

TDirectoryEdit::TDirectoryEdit(QWidget* parent) : QWidget(parent) {
  Edit = new QLineEdit(this);
  Edit->setObjectName(QStringLiteral("Edit"));
  Button = new QToolButton(this);
  Button->setObjectName(QStringLiteral("Button"));
  Button->setText(QStringLiteral("…"));
  Button->setToolTip(QStringLiteral("Wybierz katalog"));
  Button->setAccessibleName(Button->toolTip());  // not "…"
  // Tab goes from the edit to the button: both can be reached without a mouse.
  Button->setFocusPolicy(Qt::StrongFocus);
  setFocusProxy(Edit);
  setTabOrder(Edit, Button);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(Edit, 1);
  layout->addWidget(Button);

  connect(Button, &QToolButton::clicked, this, &TDirectoryEdit::ChooseDirectory);
}

QString TDirectoryEdit::text() const { return Edit->text(); }

void TDirectoryEdit::setText(const QString& text) { Edit->setText(text); }

void TDirectoryEdit::ChooseDirectory() {
  QString chosen = Chooser()(this, StartFolder(Edit->text()));
  // An empty answer means the chooser was cancelled, and the typed text stays as it was.
  if (chosen.isEmpty()) return;
  if (!chosen.endsWith('/')) chosen += '/';
  Edit->setText(chosen);
}

void TDirectoryEdit::SetChooser(TChooser chooser) {
  // An empty std::function would throw when called, so it is turned back into the desktop chooser.
  Chooser() = chooser ? std::move(chooser) : TChooser(DesktopChooser);
}
