#include "browser/app/browser_state.h"

#include "base/disc_files.h"
#include "base/file_any_case.h"
#include "browser/settings/settings_messages.h"
#include "browser/ui/ext_dial.h"
#include "browser/ui/hint_window.h"
#include "platform/disc_label.h"
#include "platform/settings_location.h"

#include <QGuiApplication>

#include <filesystem>
#include <system_error>

namespace {

TBrowserState& ProcessState() {
  static TBrowserState state;
  return state;
}

TBrowserState* gInstalled = nullptr;

const char* const kDiscMissingMessage = "Błąd: Włóż odpowiednią płytę do napędu.";

}  // namespace

TBrowserState& Browser() { return gInstalled ? *gInstalled : ProcessState(); }

TScopedBrowserState::TScopedBrowserState() : FPrevious(gInstalled) { gInstalled = &FState; }

TScopedBrowserState::~TScopedBrowserState() { gInstalled = FPrevious; }

void HideHintWindow() {
  if (THintWindow* hint = Browser().HintWindow) hint->hide();
}

bool CheckDisc() {
  TBrowserState& state = Browser();
  // The label alone holds over a disc that is gone but whose folder remains (a lazy unmount
  // leaves the empty mount point, whose name may be the label): the catalogue must be there too.
  std::error_code error;
  if (GetDiscLabel(state.DriveRoot) == state.DiscLabel &&
      std::filesystem::is_regular_file(FindFileAnyCase(state.AppDir, kCatalogueFileName), error)) {
    return true;
  }
  ShowErrorReport(QString::fromUtf8(kDiscMissingMessage));
  return false;
}

const TArchive& LoadedArchive() {
  TBrowserState& state = Browser();
  if (state.ArchiveLoader.Pending()) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // A failed read stays with the index (its ReadError): every search of it reports it.
    state.ArchiveLoader.Finish(state.Archive);
    QGuiApplication::restoreOverrideCursor();
  }
  return state.Archive;
}

std::string BrowserSettingsFile() { return SettingsFilePath(); }

bool SaveBrowserOptions() {
  // The save makes the settings folder when it is missing.
  const TStatus saved = SaveOptions(Browser().Options, BrowserSettingsFile());
  if (!saved) {
    ExtMessageDlg(SettingsWriteFailedMessage(BrowserSettingsFile(), saved.Error()),
                  QStringLiteral(" "), kDlgError, MsgButtons({kMbOK}), kMbOK, kMbOK, 0);
  }
  return saved.Ok();
}
