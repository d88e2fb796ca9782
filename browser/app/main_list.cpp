// The main window's program list: the selected line, the program it shows with its action
// buttons and their hints, the right-click menu, the left-button hint mode and the first arrow key.
#include "browser/app/main_form.h"

#include "browser/app/browser_state.h"
#include "browser/ui/qt_text.h"
#include "platform/disc_path.h"

#include <QAction>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>

// The first selected item's row, which doubles as an index into ShownPrograms because ShowCategory
// fills the list and ShownPrograms in the same order.
int TfrmMain::SelectedLine() const {
  const QList<QListWidgetItem*> selected = lstProgramy->selectedItems();
  return selected.isEmpty() ? -1 : lstProgramy->row(selected.first());
}

const TListaElement* TfrmMain::SelectedProgram() const {
  const int line = SelectedLine();
  const auto& shown = Browser().Catalogue.ShownPrograms;
  // A list line without a matching ShownPrograms entry yields nullptr; the pointer stays valid
  // only until ShowCategory clears ShownPrograms.
  if (line < 0 || line >= static_cast<int>(shown.size())) return nullptr;
  return &shown[line];
}

void TfrmMain::lstProgramyClick() {
  const int line = SelectedLine();
  if (line < 0) {
    DisableActionButtons();
  } else {
    ShowProgram(line);
  }
}

void TfrmMain::DisableActionButtons() {
  // Tooltips are cleared too, so a disabled button keeps no path from the program shown before.
  for (QToolButton* button : {btnCopy, btnExec, btnInstall, btnInfo, btnView}) {
    button->setEnabled(false);
    button->setToolTip(QString());
  }
  EnableMenuItemsAsButtons();
}

void TfrmMain::ShowProgram(int index) {
  const auto& shown = Browser().Catalogue.ShownPrograms;
  if (index < 0 || index >= static_cast<int>(shown.size())) return;
  const TListaElement& program = shown[index];
  memOpis->setPlainText(Cp1250ToShownText(program.Description));
  const std::string& driveRoot = Browser().DriveRoot;
  // The hint names the file the button opens, as the host spells it.
  auto pathButton = [&driveRoot](QToolButton* button, std::string_view path) {
    button->setEnabled(!path.empty());
    button->setToolTip(path.empty() ? QString()
                                    : PlainToolTip(QString::fromStdString(
                                          ResolveDiscPath(driveRoot, path).HostPath)));
  };
  pathButton(btnCopy, program.CopyPath);
  pathButton(btnExec, program.ExecPath);
  pathButton(btnInstall, program.InstallPath);
  btnInfo->setEnabled(!program.InfoPath.empty());
  btnView->setEnabled(!program.ScreenshotPath.empty());
  // Called after the buttons are set, so the menu items copy their new state.
  EnableMenuItemsAsButtons();
}

int TfrmMain::LineAt(const QPoint& pos) const {
  QListWidgetItem* item = lstProgramy->itemAt(pos);
  return item ? lstProgramy->row(item) : -1;
}

void TfrmMain::EnableMenuItemsAsButtons() {
  Instaluj1->setEnabled(btnExec->isEnabled());
  Instaluj2->setEnabled(btnInstall->isEnabled());
  Kopiuj1->setEnabled(btnCopy->isEnabled());
  Info1->setEnabled(btnInfo->isEnabled());
  Zrzut1->setEnabled(btnView->isEnabled());
}

void TfrmMain::PopupAt(const QPoint& globalPos) {
  EnableMenuItemsAsButtons();
  PopupMenu->popup(globalPos);
}

void TfrmMain::lstProgramyMouseDown(Qt::MouseButton button, const QPoint& pos) {
  if (button == Qt::RightButton) {
    const int line = LineAt(pos);
    if (line < 0) return;
    lstProgramy->setCurrentRow(line);  // selects it: the selection shows the program
    PopupAt(lstProgramy->viewport()->mapToGlobal(pos));
    return;
  }
  if (button != Qt::LeftButton || Browser().Options.Dymki != 2) return;
  const int line = LineAt(pos);
  if (line < 0) {
    HideHintWindow();
  } else if (line != FHintItem) {
    FHintItem = line;
    ShowLineHint(line, pos);
  }
}

bool TfrmMain::SelectFramedLine(const QKeyEvent& key) {
  // Keypad arrows count as plain arrows; any other modifier leaves the key to the list.
  if (key.modifiers() != Qt::NoModifier && key.modifiers() != Qt::KeypadModifier) return false;
  if (key.key() != Qt::Key_Down && key.key() != Qt::Key_Up) return false;
  QListWidgetItem* framed = lstProgramy->currentItem();
  // Applies only when a line is framed and none is selected; returning true makes eventFilter
  // consume the key, so the list does not move past the framed line.
  if (!framed || SelectedLine() >= 0) return false;
  framed->setSelected(true);
  return true;
}

