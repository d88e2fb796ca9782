// The one seam through which the browser shows every modal window (message dialogs, the find,
// options and copy dialogs). The real runner calls exec(); tests install a scripted runner that
// answers each dialog from a script and records what was shown, so no display is needed.
#pragma once

#include <QString>

#include <deque>
#include <functional>
#include <vector>

class QDialog;

class TDialogRunner {
 public:
  virtual ~TDialogRunner() = default;
  // Shows the dialog modally and returns its modal result (OK 1, Cancel 2, Yes 6, No 7, ...).
  virtual int Run(QDialog& dialog) = 0;
};

// Shows a dialog modally through the installed runner.
int RunModal(QDialog& dialog);
// Installs a runner; nullptr puts the real one back.
void SetDialogRunner(TDialogRunner* runner);

// What a scripted runner saw of one dialog. Text is the dialog's "messageText" property, which
// the message dialog sets to its message (empty for other dialogs).
struct TShownDialog {
  QString ObjectName;
  QString Caption;
  QString Text;
  int Result = 0;
};

// For tests: each dialog shown takes the next answer of the script. An answer is a function that
// may work the dialog's controls (it runs while the dialog exists, before the result is taken)
// and returns the modal result. A dialog shown with no answer left is recorded and gets Cancel (2),
// and Unanswered counts it so a test can fail on it.
class TScriptedDialogRunner : public TDialogRunner {
 public:
  using TAnswer = std::function<int(QDialog&)>;

  TScriptedDialogRunner();   // installs itself
  ~TScriptedDialogRunner() override;  // puts the real runner back

  void Push(TAnswer answer);
  void PushResult(int result);
  int Run(QDialog& dialog) override;

  std::vector<TShownDialog> Shown;
  int Unanswered = 0;

 private:
  std::deque<TAnswer> FScript;
};
