#include "browser/search/find_command.h"

#include "browser/catalogue/str_base.h"
#include "browser/search/search_current_disc.h"
#include "browser/search/u_find.h"
#include "browser/search/u_show_find_arch.h"
#include "browser/ui/dialog_runner.h"
#include "browser/ui/ext_dial.h"
#include "browser/ui/keyboard_rules.h"
#include "browser/ui/qt_text.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

#include <optional>
#include <string>

namespace {

void ShowNothingFound() {
  ExtMessageDlg(QStringLiteral("Brak elementów spełniających ten warunek."), QString(), kDlgWarning,
                MsgButtons({kMbOK}), kMbOK, kMbOK);
}

// Visible and in front. It stays above the main window, whose child window it is (the window
// manager keeps it above its parent), but not above other programs, nor above the dialogs of
// this one, which open above every window of the program.
void ShowInFront(QWidget& window) {
  window.show();
  window.raise();
  window.activateWindow();
}

void Free(QPointer<QWidget>& window) {
  delete window.data();
  window = nullptr;
}

// The window of a search that did not run or found nothing. The event pass lets the hiding take
// effect; input waits, so no other command can start in it.
void Discard(QPointer<QWidget>& window) {
  if (window.isNull()) return;
  window->hide();
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  if (!window.isNull()) window->close();
  Free(window);
}

}  // namespace

void RunFindCommand(const TFindContext& context, QPointer<QWidget>& frmZnalezione,
                    QPointer<QWidget>& frmArchZnalez) {
  Free(frmZnalezione);
  Free(frmArchZnalez);

  TfrmFind dialog(context.HelpFile, context.MainWindow);
  if (RunModal(dialog) != kMrOk) return;
  const bool byName = dialog.chkOpcja1->isChecked();
  const bool byDescription = dialog.chkOpcja2->isChecked();
  const bool caseSensitive = dialog.chkOpcja3->isChecked();
  const bool currentDisc = dialog.curr->isChecked();
  const bool archive = dialog.arch->isChecked();
  const std::optional<std::string> pattern = QStringToCp1250(dialog.txtSzukany->text());

  // The warnings and the archive search let events through: a window freed meanwhile (by
  // whatever closes the main window's children) is not touched again.
  const QPointer<TfrmZnalezione> found = new TfrmZnalezione(context.Target, context.MainWindow);
  const QPointer<TfrmArchZnalez> archFound = new TfrmArchZnalez(context.MainWindow);
  frmZnalezione = found.data();
  frmArchZnalez = archFound.data();
  // The results windows have no help of their own: F1 there opens the search's.
  OpenHelpOnF1(*found, context.HelpFile, kFindHelpContext);
  OpenHelpOnF1(*archFound, context.HelpFile, kFindHelpContext);

  bool shown = false;
  if (currentDisc && pattern) {
    TCatalogue& catalogue = *context.Target.Catalogue;
    std::vector<std::string> names;
    catalogue.FoundCategoryKeys.clear();
    if (SearchCurrentDisc(catalogue, byName, byDescription, caseSensitive, names, *pattern)) {
      found->SetFoundNames(std::move(names));
      ShowInFront(*found);
      shown = true;
    }
  }
  if (!shown) {
    if (currentDisc) ShowNothingFound();
    Discard(frmZnalezione);
  }

  bool unreadable = false;  // reported already: no second message
  if (archive && pattern && context.Archive && !archFound.isNull() &&
      SearchArchive(context.Archive, context.MainWindow, byName, byDescription, caseSensitive,
                    *archFound, *pattern, &unreadable)) {
    if (!archFound.isNull()) ShowInFront(*archFound);
    return;
  }
  if (archFound.isNull()) return;
  if (archive && !unreadable) ShowNothingFound();
  Discard(frmArchZnalez);
}
