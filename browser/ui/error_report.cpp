/*
 * Builds the error icon's message box with a single OK, names it "ErrorReport" and shows it
 * modally through the dialog runner, so tests can answer it from a script.
 */
#include "browser/ui/error_report.h"

#include "browser/ui/dialog_runner.h"

#include <QGuiApplication>
#include <QMessageBox>

void ShowErrorReport(QWidget* parent, const QString& message) {
  QString text = message;
  // An empty message stays empty; "Disk full" becomes "Disk full.".
  if (!text.isEmpty() && !text.endsWith(QLatin1Char('.'))) text += QLatin1Char('.');
  ShowErrorBox(parent, QGuiApplication::applicationDisplayName(), text);
}

void ShowErrorBox(QWidget* parent, const QString& caption, const QString& message) {
  QMessageBox box(QMessageBox::Critical, caption, message, QMessageBox::Ok, parent);
  box.setObjectName(QStringLiteral("ErrorReport"));
  box.setTextFormat(Qt::PlainText);  // the message may name a file of the disc
  box.setProperty("messageText", message);
  RunModal(box);
}
