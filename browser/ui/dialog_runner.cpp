/*
 * Routes every RunModal call through a swappable runner: QDialog::exec by default, or, while a
 * TScriptedDialogRunner exists, answers taken from its queue, with each shown dialog recorded.
 */
#include "browser/ui/dialog_runner.h"

#include <QDialog>
#include <QVariant>

namespace {

class TExecDialogRunner : public TDialogRunner {
 public:
  int Run(QDialog& dialog) override { return dialog.exec(); }
};

TExecDialogRunner gExecRunner;
TDialogRunner* gRunner = &gExecRunner;

}  // namespace

int RunModal(QDialog& dialog) { return gRunner->Run(dialog); }

// Passing nullptr restores exec, which the scripted runner's destructor relies on.
void SetDialogRunner(TDialogRunner* runner) { gRunner = runner ? runner : &gExecRunner; }

TScriptedDialogRunner::TScriptedDialogRunner() { SetDialogRunner(this); }

TScriptedDialogRunner::~TScriptedDialogRunner() { SetDialogRunner(nullptr); }

void TScriptedDialogRunner::Push(TAnswer answer) { FScript.push_back(std::move(answer)); }

void TScriptedDialogRunner::PushResult(int result) {
  Push([result](QDialog&) { return result; });
}

int TScriptedDialogRunner::Run(QDialog& dialog) {
  // A dialog met with an empty script is counted in Unanswered and gets result 2.
  TShownDialog shown{dialog.objectName(), dialog.windowTitle(),
                     dialog.property("messageText").toString(), 2};
  if (FScript.empty()) {
    ++Unanswered;
  } else {
    TAnswer answer = std::move(FScript.front());
    FScript.pop_front();
    shown.Result = answer(dialog);
  }
  Shown.push_back(shown);
  dialog.setResult(shown.Result);
  return shown.Result;
}
