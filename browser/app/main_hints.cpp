// The program hints of the main window: the hint text of a line, and the three modes of Dymki
// (0 off, 1 following the mouse, 2 on the left button).
#include "browser/app/browser_state.h"
#include "browser/app/main_form.h"
#include "browser/ui/hint_window.h"
#include "browser/ui/qt_text.h"

#include <QListWidget>

namespace {

constexpr int kHintAutomatic = 1;
constexpr int kHintOnLeftButton = 2;

}  // namespace

QString TfrmMain::ProgramHintText(int index) const {
  const auto& shown = Browser().Catalogue.ShownPrograms;
  if (index < 0 || index >= static_cast<int>(shown.size())) return QString();
  const TListaElement& p = shown[index];
  const std::pair<const char*, const std::string_view*> fields[] = {
      {"System: ", &p.System},      {"Wersja: ", &p.Version},     {"Wymagania: ", &p.Requirements},
      {"Na dysku: ", &p.DiskSize},  {"VEXA: ", &p.MagazineRef}};
  QString text;
  for (const auto& [label, value] : fields) {
    if (value->empty()) continue;
    text += QString::fromUtf8(label) + Cp1250ToShownText(*value) + QLatin1Char('\r');
  }
  text.chop(1);  // the last CR
  return text;
}

void TfrmMain::ShowLineHint(int index, const QPoint& pos) {
  THintWindow* hint = Browser().HintWindow;
  if (!hint) return;
  const QString text = ProgramHintText(index);
  if (text.isEmpty()) {
    hint->hide();
    return;
  }
  // Half a line below the bottom edge of the line under the mouse, 10 pixels in from the list's
  // left edge.
  const QRect line = lstProgramy->visualItemRect(lstProgramy->item(index));
  const int h = line.height();
  const QPoint below = lstProgramy->viewport()->mapToGlobal(QPoint(pos.x(), line.bottom() + 1 + h / 2));
  const int x = lstProgramy->mapToGlobal(QPoint(0, 0)).x() + 10;
  ShowHintAt(*hint, x, below.y(), text);
}

void TfrmMain::lstProgramyMouseMove(const QPoint& pos) {
  const TBrowserState& state = Browser();
  const int line = LineAt(pos);
  if (state.Options.Dymki == kHintAutomatic && state.ActionsReady) {
    if (line < 0) {
      HideHintWindow();
      return;
    }
    if (line == FHintItem) return;
    FHintItem = line;
    ShowLineHint(line, pos);
  } else if (state.Options.Dymki == kHintOnLeftButton) {
    if (line < 0) {
      HideHintWindow();
    } else if (line != FHintItem) {
      FHintItem = -1;
      HideHintWindow();
    }
  }
}
