// The process-wide state of the browser: what the original units glob and main kept at unit
// level, held in one TBrowserState object. The program entry creates it once and every window
// reaches it through Browser(); a test creates its own with TScopedBrowserState.
//
//   unit glob
//     AppDir           host directory holding the catalogue, trailing '/'          (start-up)
//     DriveRoot        the disc root that catalogue paths are relative to, '/'     (start-up)
//     DiscLabel        the disc's label at start, "[LABEL]"; the disc check compares with it
//     CurrentCategory  key of the category whose programs the list shows (code page 1250)
//     CopySource, CopyTarget, CopySize   the copy in progress (copy command, copy window)
//     Options          the settings (PELTA.INI), loaded at start, saved on exit and by Opcje
//     DiscImage        the mount of a disc image given as DISC, while the browser runs
//   unit StrBase, Arch
//     Catalogue        the catalogue: layouts, working arrays, ShownPrograms, FoundCategoryKeys
//     Archive          the archive index of earlier discs, once ArchiveLoader has read it
//     ArchiveLoader    the index's read, started at start-up, in the background
//   unit main
//     frmMain          the main window (nullptr until it exists)
//     HintWindow       the one program-hint window (created last at start-up)
//     ActionsReady     false while a screenshot is shown or the copy dialogs are open
//     ApplicationTitle "VEXA-CD", then the catalogue's title
//
// Everything is touched from the user-interface thread only; the index being read belongs to
// ArchiveLoader's thread until LoadedArchive takes it.
#pragma once

#include "browser/app/archive_loader.h"
#include "browser/catalogue/str_base.h"
#include "browser/search/arch.h"
#include "browser/settings/ini_tools.h"
#include "platform/disc_image.h"

#include <QString>

#include <cstdint>
#include <string>

class TfrmMain;
class THintWindow;

struct TBrowserState {
  std::string AppDir;
  std::string DriveRoot;
  std::string DiscLabel;
  std::string CurrentCategory;
  std::string CopySource;
  std::string CopyTarget;
  std::int64_t CopySize = 0;
  TOption Options;
  TMountedImage DiscImage;

  TCatalogue Catalogue;
  TArchive Archive;
  TArchiveLoader ArchiveLoader;

  TfrmMain* frmMain = nullptr;
  THintWindow* HintWindow = nullptr;
  bool ActionsReady = true;
  QString ApplicationTitle = QStringLiteral("VEXA-CD");
};

// The state in use: the one installed by the innermost TScopedBrowserState, else the process's own.
TBrowserState& Browser();

// Installs a fresh state for as long as it lives (tests); the previous one comes back after.
class TScopedBrowserState {
 public:
  TScopedBrowserState();
  ~TScopedBrowserState();
  TScopedBrowserState(const TScopedBrowserState&) = delete;
  TScopedBrowserState& operator=(const TScopedBrowserState&) = delete;

  TBrowserState& State() { return FState; }

 private:
  TBrowserState FState;
  TBrowserState* FPrevious;
};

// Hides the program hint window, when there is one.
void HideHintWindow();

// The disc check before every disc action: compares the label of DriveRoot now with DiscLabel,
// and finds the catalogue where it was. When either fails it reports "Błąd: Włóż odpowiednią
// płytę do napędu." and returns false.
bool CheckDisc();

// The archive index, once its background read has ended: waits for it under the busy cursor. A
// read that failed leaves the index empty with its ReadError, which each archive search reports.
const TArchive& LoadedArchive();

// Saves Options to the settings file; a failure shows the settings' write-failure message (each
// time it happens) and the browser carries on. True when saved.
bool SaveBrowserOptions();

// The settings file the browser reads and writes (PELTA.INI in the user's settings directory).
std::string BrowserSettingsFile();
