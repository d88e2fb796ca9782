#include "browser/shell/browser_start.h"

#include "browser/shell/browser_state.h"
#include "browser/shell/glyphs.h"
#include "browser/shell/main_form.h"
#include "platform/single_instance.h"

#include <QApplication>

int RunBrowser(QApplication& app, const std::optional<std::string>& discArgument) {
  // A second copy ends at once, silently; the lock lives as long as this call.
  TSingleInstance instance;
  if (instance.Acquire() == TInstanceState::AlreadyRunning) return 0;

  app.setWindowIcon(ApplicationIcon());
  Browser().ApplicationTitle = QStringLiteral("VEXA-CD");

  TfrmMain frmMain;
  if (const std::optional<int> early = frmMain.FormCreate(discArgument)) return *early;
  frmMain.show();
  const int code = app.exec();
  frmMain.FormDestroy();
  return code;
}
