// The main window's start-up and tear-down: the settings, the disc, the catalogue and the tree,
// the archive index handed to its background read, the hint window; and what the end undoes.
#include "browser/app/main_form.h"

#include "base/disc_files.h"
#include "base/file_any_case.h"
#include "browser/app/browser_state.h"
#include "browser/settings/settings_messages.h"
#include "browser/ui/error_report.h"
#include "browser/ui/ext_dial.h"
#include "browser/ui/hint_window.h"
#include "browser/ui/qt_text.h"
#include "platform/disc_image.h"
#include "platform/disc_label.h"
#include "platform/disc_location.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTreeWidget>

#include <cerrno>

std::optional<int> TfrmMain::FormCreate(const std::optional<std::string>& discArgument) {
  TBrowserState& state = Browser();
  state.frmMain = this;
  state.ActionsReady = true;
  FSwitchingInterface = false;
  FLastWidth = kMinWidth + kDesignBorderWidth;
  FLastHeight = kMinHeight + kDesignBorderHeight;
  FHintItem = -1;

  // A settings file that is no regular file, or far too large for one, is not read: the browser
  // says so once and starts with the defaults. One that cannot be read is passed over silently,
  // as a missing one is.
  const TIniReadStatus read = LoadOptions(state.Options, BrowserSettingsFile());
  if (read.State == TIniFileState::NotRegular || read.State == TIniFileState::TooLarge) {
    ShowErrorReport(SettingsReadFailedMessage(read));
  }
  state.Options.InterfejsN = 2;

  TResult<TDiscLocation> location = OpenDisc(discArgument, state.DiscImage);
  if (!location) {
    ShowErrorReport(QString::fromStdString(location.Error().Message));
    return 1;
  }
  state.AppDir = location.Value().AppDir;
  state.DriveRoot = location.Value().DriveRoot;
  state.DiscLabel = GetDiscLabel(state.DriveRoot);

  const TStatus loaded = state.Catalogue.LoadShownLayout(state.AppDir, state.Options.Drzewo);
  if (!loaded) {
    // No memory for the catalogue: the standard box with its own text, and the start-up ends
    // (an empty browser would help nobody).
    if (loaded.Error().Code == ENOMEM) {
      ShowErrorBox(this, QStringLiteral("Błąd"), QStringLiteral("Brak pamięci na bufor danych."));
    } else {
      ShowErrorReport(FileReadError(loaded.Error().Message));
    }
    return 1;
  }

  const TDiscInfo& info = state.Catalogue.DiscInfo;
  state.ApplicationTitle = Cp1250ToQString(info.TitleFirst + " " + info.TitleSecond);
  setWindowTitle(state.ApplicationTitle);

  ClearCategoryTree();
  AddCategoryNodes(nullptr, "root");
  // A catalogue that reads as nothing (empty, cut short, lines without CR LF) is said to be so,
  // rather than leaving an empty window without a word.
  if (TreeKategorie->topLevelItemCount() == 0) {
    ExtMessageDlg(QStringLiteral("Uwaga: katalog płyty (plik ") +
                      QString::fromStdString(FindFileAnyCase(state.AppDir, kCatalogueFileName)) +
                      QStringLiteral(") nie zawiera żadnej kategorii do pokazania."),
                  QString(), kDlgWarning, MsgButtons({kMbOK}), kMbOK, kMbOK, 0);
  }

  // The index is opened here and read in the background once the window has been painted
  // (paintEvent); LoadedArchive waits for it.
  TResult<TArchiveIndexFile> archive = OpenArchiveFile(state.AppDir);
  if (!archive) {
    ShowErrorReport(FileReadError(archive.Error().Message));
    return 1;
  }
  if (!archive.Value().IsOpen()) {
    ShowErrorReport(QStringLiteral("Błąd: Brak pliku archiwum."));
    return 0;
  }
  state.ArchiveLoader.Open(std::move(archive).Value(),
                           static_cast<unsigned char>(state.Options.ArchiveKey));

  state.HintWindow = new THintWindow(this);
  // Centred on the screen, at least 640 x 480.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - rect().center());
  }
  return std::nullopt;
}

void TfrmMain::FormDestroy() {
  TBrowserState& state = Browser();
  if (!FOptionsSavedOnClose) SaveBrowserOptions();  // ended without the closing rule
  state.Catalogue = TCatalogue();
  state.ArchiveLoader.Stop();
  state.Archive.FreeArchive();
  state.DiscImage.Release();  // last: nothing of the disc may be open any more
}

