/*
 * Gives one shared browser state: a process-wide default that a TScopedBrowserState replaces for
 * its lifetime, plus helpers over that state for the hint window, the disc check, the archive
 * index, read errors and saving the settings.
 */
#include "browser/shell/browser_state.h"

#include "browser/shell/ext_dial.h"
#include "browser/shell/hint_window.h"
#include "platform/disc_label.h"
#include "platform/settings_location.h"

#include <QGuiApplication>

namespace {

TBrowserState& ProcessState() {
  static TBrowserState state;
  return state;
}

TBrowserState* gInstalled = nullptr;

const char* const kDiscMissingMessage = "Błąd: Włóż odpowiednią płytę do napędu.";
const char* const kSettingsWriteFailed =
    "Przeglądarka nie mogła utworzyć w katalogu Windows pliku VEXA.INI zawierającego "
    "konfigurację programu z powodu zabezpieczenia tej kartoteki przed zapisem.";

}  // namespace

// Every caller goes through this, so an installed scoped state takes effect everywhere at once.
TBrowserState& Browser() { return gInstalled ? *gInstalled : ProcessState(); }

// The previously installed pointer is kept and put back, so scopes nest and must end in the
// reverse order of their creation.
TScopedBrowserState::TScopedBrowserState() : FPrevious(gInstalled) { gInstalled = &FState; }

TScopedBrowserState::~TScopedBrowserState() { gInstalled = FPrevious; }

void HideHintWindow() {
  if (THintWindow* hint = Browser().HintWindow) hint->hide();
}

bool CheckDisc() {
  TBrowserState& state = Browser();
  // The disc counts as present when the label read at the drive root equals the one stored at
  // start-up.
  if (GetDiscLabel(state.DriveRoot) == state.DiscLabel) return true;
  ShowErrorReport(QString::fromUtf8(kDiscMissingMessage));
  return false;
}

const TArchive& LoadedArchive() {
  TBrowserState& state = Browser();
  // Only the first call after Open waits and can report an error; Finish clears the pending state,
  // so later calls return the index at once.
  if (state.ArchiveLoader.Pending()) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const TStatus read = state.ArchiveLoader.Finish(state.Archive);
    QGuiApplication::restoreOverrideCursor();
    if (!read) ShowErrorReport(FileReadError(read.Error().Message));
  }
  return state.Archive;
}

QString FileReadError(const std::string& reason) {
  // Splits at the last ": ", e.g. "/disc/ARCH.IDX: denied" gives path "/disc/ARCH.IDX" and reason
  // "denied"; with no ": " the whole text is the path and the reason is empty.
  const std::size_t split = reason.rfind(": ");
  const std::string path = split == std::string::npos ? reason : reason.substr(0, split);
  const std::string why = split == std::string::npos ? std::string() : reason.substr(split + 2);
  return QStringLiteral("Błąd: Nie mogę odczytać pliku ") + QString::fromStdString(path) +
         QStringLiteral("\r\r") + QString::fromStdString(why);
}

std::string BrowserSettingsFile() { return SettingsFilePath(); }

bool SaveBrowserOptions() {
  // The settings folder is made first, and the save is tried only if that succeeds; either failure
  // shows the same message.
  const bool saved =
      EnsureSettingsDirectory().Ok() && SaveOptions(Browser().Options, BrowserSettingsFile()).Ok();
  if (!saved) {
    ExtMessageDlg(QString::fromUtf8(kSettingsWriteFailed), QStringLiteral(" "), kDlgError,
                  MsgButtons({kMbOK}), kMbOK, kMbOK, 0);
  }
  return saved;
}
