#include "browser/settings/options_command.h"

#include "browser/settings/directory_edit.h"
#include "browser/settings/u_option.h"
#include "browser/ui/dialog_runner.h"
#include "browser/ui/error_report.h"
#include "browser/ui/ext_dial.h"
#include "platform/shell_open.h"

#include <QCheckBox>
#include <QDir>
#include <QRadioButton>

#include <memory>

namespace {

void FillDialog(TfrmOption& dialog, const TOption& options) {
  dialog.chkOption2->setChecked(options.Koniec);
  switch (options.InterfejsN) {
    case 0: dialog.rdiOption4->setChecked(true); break;
    case 1: dialog.rdiOption3->setChecked(true); break;
    case 2: dialog.rdiOption1->setChecked(true); break;
    default: break;  // other values select no interface
  }
  switch (options.Dymki) {
    case 0: dialog.rdiOption13->setChecked(true); break;
    case 1: dialog.rdiOption8->setChecked(true); break;
    case 2: dialog.rdiOption9->setChecked(true); break;
    default: break;
  }
  dialog.txtOption13->setText(QString::fromStdString(options.Sciezka));
}

void ReadDialog(const TfrmOption& dialog, TOption& options) {
  options.Koniec = dialog.chkOption2->isChecked();
  if (dialog.rdiOption4->isChecked()) options.InterfejsN = 0;
  else if (dialog.rdiOption3->isChecked()) options.InterfejsN = 1;
  else if (dialog.rdiOption1->isChecked()) options.InterfejsN = 2;
  if (dialog.rdiOption8->isChecked()) options.Dymki = 1;
  else if (dialog.rdiOption9->isChecked()) options.Dymki = 2;
  else if (dialog.rdiOption13->isChecked()) options.Dymki = 0;
  // Taken as typed: the folder need not exist and gets no separator added.
  const QString path = dialog.txtOption13->text();
  options.Sciezka = path.isEmpty() ? DefaultSciezka() : path.toStdString();
}

bool Confirmed(const QString& question) {
  return ExtMessageDlg(question, QString(), kDlgInformation, MsgButtons({kMbYes, kMbNo}), kMbYes,
                       kMbNo) == kMrYes;
}

enum class THandOver { Done, Refused, Failed };

// Opens the other interface's start file from the disc and closes the browser. Failed: the disc
// root could not be made the current directory, or the start file could not be opened (missing,
// nothing to open it with); nothing was started, the current directory is as it was and the
// browser stays, so the user is never left without an interface.
THandOver HandOver(const TOptionsCommandHost& host, const QString& question,
                   const char* startFile) {
  if (!Confirmed(question)) return THandOver::Refused;
  const QString before = QDir::currentPath();
  if (!QDir::setCurrent(QString::fromStdString(host.DriveRoot))) {
    ShowErrorReport(host.Parent,
                    QStringLiteral("Nie można przejść do katalogu %1 (brak płyty w napędzie?)")
                        .arg(QString::fromStdString(host.DriveRoot)));
    return THandOver::Failed;
  }
  const TShellOpenResult opened = ShellOpenDiscFile(host.DriveRoot, startFile);
  if (!ShellErrorText(opened.Code).empty()) {
    QDir::setCurrent(before);  // nor does the disc stay busy as the working directory
    ExtMessageDlg(QString::fromStdString(ShellErrorMessage(opened.Path, opened.Code)), QString(),
                  kDlgError, MsgButtons({kMbOK}), kMbOK, kMbOK);
    return THandOver::Failed;
  }
  host.SetSwitchingInterface();
  host.CloseMainWindow();
  return THandOver::Done;
}

}  // namespace

void RunOptionsCommand(TOption& options, const TOptionsCommandHost& host) {
  if (host.HideHint) host.HideHint();
  auto dialog = std::make_unique<TfrmOption>(host.HelpFile, host.Parent);
  FillDialog(*dialog, options);

  if (RunModal(*dialog) == kMrOk) {
    ReadDialog(*dialog, options);
    if (options.InterfejsN == 1) {
      switch (HandOver(host, QStringLiteral("Czy na pewno chcesz zmienić interfejs na HTML-owy ?"),
                       kHtmlStartFile)) {
        case THandOver::Refused: options.InterfejsN = 2; break;
        case THandOver::Failed: return;  // not saved now; the exit saves later
        case THandOver::Done: break;
      }
    }
    if (options.InterfejsN == 0) {
      switch (HandOver(host,
                       QStringLiteral("Czy na pewno chcesz zmienić interfejs na multimedialny ?"),
                       kMultimediaStartFile)) {
        case THandOver::Refused: options.InterfejsN = 2; break;
        case THandOver::Failed: return;
        case THandOver::Done: break;
      }
    }
  }
  host.SaveOptions();
}
