#include "browser/app/browser_start.h"

#include "browser/app/browser_state.h"
#include "browser/app/main_form.h"
#include "browser/app/shelf_adder.h"
#include "browser/ui/glyphs.h"
#include "browser/ui/qt_translations.h"
#include "browser/ui/window_rules.h"
#include "platform/single_instance.h"
#include "platform/termination_signals.h"

#include <QApplication>

int RunBrowser(QApplication& app, const std::optional<std::string>& discArgument,
               const std::optional<std::string>& program) {
  // A second copy ends at once, silently; the lock lives as long as this call.
  TSingleInstance instance;
  if (instance.Acquire() == TInstanceState::AlreadyRunning) return 0;

  // Logout, kill or Ctrl+C end the run as Wyjście does: an image mounted here is unmounted.
  QuitOnTerminationSignals();
  app.setWindowIcon(ApplicationIcon());
  InstallWindowRules();
  LoadQtPolishTexts();
  Browser().ApplicationTitle = QStringLiteral("VEXA-CD");

  TfrmMain frmMain;
  if (const std::optional<int> early = frmMain.FormCreate(discArgument)) {
    Browser().DiscImage.Release();  // an image whose disc did not open is unmounted at once
    return *early;
  }
  // Closing the main window ends the run, even while a window of its own (help, search results)
  // is still open: the tear-down then saves the settings and the lock goes.
  QObject::connect(&frmMain, &TfrmMain::Closed, &app, &QCoreApplication::quit);
  frmMain.show();
  if (program) frmMain.StartAtProgram(*program);
  TShelfAdder shelf(frmMain, discArgument, Browser().AppDir, Browser().DriveRoot);
  const int code = app.exec();
  frmMain.FormDestroy();
  return code;
}
