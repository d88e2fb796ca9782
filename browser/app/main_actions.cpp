// The program actions of the main window: Uruchom, Instaluj and Info open the selected program's
// file through the shell, Zrzut shows its screenshot. Each checks first that the disc the browser
// started from is still there.
#include "browser/app/browser_state.h"
#include "browser/app/main_form.h"
#include "browser/ui/ext_dial.h"
#include "browser/ui/show_pic.h"
#include "platform/disc_path.h"
#include "platform/shell_open.h"

#include <QPointer>

namespace {

// The failure message of the shell's open: the path, an empty line, the Polish text. Codes
// without a text show nothing.
void ReportShellFailure(const std::string& path, int code) {
  if (ShellErrorText(code).empty()) return;
  ShowErrorReport(QString::fromStdString(ShellErrorMessage(path, code)));
}

}  // namespace

void TfrmMain::OpenProgramFile(std::string_view path) {
  if (path.empty()) return;
  // Its own copy: the launcher's late report outlives this call.
  const std::string discPath(path);
  HideHintWindow();
  if (!CheckDisc()) return;
  const std::string root = Browser().DriveRoot;
  QPointer<TfrmMain> self(this);
  // The launcher may fail a moment later; the message comes then, if the window still exists.
  const TShellOpenResult opened = ShellOpenDiscFile(root, discPath, [self, root, discPath](int code) {
    if (!self) return;
    ReportShellFailure(ResolveDiscPath(root, discPath).HostPath, code);
  });
  ReportShellFailure(opened.Path, opened.Code);
  HideHintWindow();
}

void TfrmMain::btnExecClick() {
  if (const TListaElement* program = SelectedProgram()) OpenProgramFile(program->ExecPath);
}

void TfrmMain::Instaluj1Click() { btnExecClick(); }

void TfrmMain::btnInstallClick() {
  if (const TListaElement* program = SelectedProgram()) OpenProgramFile(program->InstallPath);
}

void TfrmMain::Instaluj2Click() { btnInstallClick(); }

void TfrmMain::btnInfoClick() {
  if (const TListaElement* program = SelectedProgram()) OpenProgramFile(program->InfoPath);
}

void TfrmMain::Info1Click() { btnInfoClick(); }

void TfrmMain::btnViewClick() {
  TBrowserState& state = Browser();
  const TListaElement* program = SelectedProgram();
  if (!state.ActionsReady || !program || program->ScreenshotPath.empty()) return;
  HideHintWindow();
  if (CheckDisc()) {
    state.ActionsReady = false;
    // A screenshot that is not on the disc shows nothing.
    const TDiscPath picture = ResolveDiscPath(state.DriveRoot, program->ScreenshotPath);
    if (picture.Found()) ShowPicture(QString::fromStdString(picture.HostPath));
    state.ActionsReady = true;
  }
  HideHintWindow();
}

void TfrmMain::Zrzut1Click() { btnViewClick(); }
