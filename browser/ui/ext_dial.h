// The browser's own modal message box. Every error report, warning and question of the browser
// goes through ExtMessageDlg: it builds a small TMessageForm at run time (icon of the dialog type,
// the word-wrapped message, a centred row of glyph buttons with Polish captions), lets the caller
// choose the button that answers Enter and the one that answers Esc, shows it through the dialog
// runner (so tests answer it from a script) and returns the modal result.
//
// Sizes follow the classic dialog-unit rules: margins, spacings and the button size come from the
// average character size of the dialog font; the text wraps at half the screen width.
#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <string>

// Dialog types: they choose the caption and the icon.
constexpr int kDlgWarning = 0;       // "Uwaga"
constexpr int kDlgError = 1;         // "Błąd"
constexpr int kDlgInformation = 2;   // "Informacja"
constexpr int kDlgConfirmation = 3;  // "Potwierdź"
constexpr int kDlgCustom = 4;        // the caller's caption, no icon

// Button numbers (bit n of a button set = button n present).
constexpr int kMbYes = 0;
constexpr int kMbNo = 1;
constexpr int kMbOK = 2;
constexpr int kMbCancel = 3;
constexpr int kMbAbort = 4;
constexpr int kMbRetry = 5;
constexpr int kMbIgnore = 6;
constexpr int kMbAll = 7;
constexpr int kMbNoToAll = 8;
constexpr int kMbYesToAll = 9;
constexpr int kMbHelp = 10;
constexpr int kMbLast = kMbHelp;

// Modal results.
constexpr int kMrNone = 0;
constexpr int kMrOk = 1;
constexpr int kMrCancel = 2;
constexpr int kMrAbort = 3;
constexpr int kMrRetry = 4;
constexpr int kMrIgnore = 5;
constexpr int kMrYes = 6;
constexpr int kMrNo = 7;
constexpr int kMrAll = 8;
constexpr int kMrNoToAll = 9;
constexpr int kMrYesToAll = 10;

using TMsgButtons = std::uint16_t;

constexpr TMsgButtons MsgButtons(std::initializer_list<int> numbers) {
  TMsgButtons set = 0;
  for (int n : numbers) set = static_cast<TMsgButtons>(set | (1u << n));
  return set;
}

// The dialog form. Its controls are named as the callers and tests look them up: "Image" (the
// icon), "Message" (the text) and one button per present number ("Yes", "No", "OK", ...).
class TMessageForm : public QDialog {
  Q_OBJECT
 public:
  explicit TMessageForm(QWidget* parent = nullptr);

  int HelpContext() const { return FHelpContext; }
  void SetHelpContext(int context) { FHelpContext = context; }
  // The button number that Esc presses, or -1 when Esc does nothing.
  void SetCancelButton(int number) { FCancelButton = number; }

  // The help button: opens the application's help at the dialog's context; the dialog stays.
  void HelpButtonClick();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override;  // the close box and the system menu answer 2

 private:
  int FHelpContext = 0;
  int FCancelButton = -1;
};

// Builds, shows (through RunModal) and frees the dialog; returns the modal result of the button
// pressed, or 2 when it was closed through the close box. The caption is used for type 4 only.
int ExtMessageDlg(const QString& message, const QString& caption, int dlgType, TMsgButtons buttons,
                  int defaultButton, int cancelButton, int helpContext = 0);

// The two combinations the browser uses everywhere.
// An error report: type 1, OK only.
void ShowErrorReport(const QString& message);
// The error report's text for a file that cannot be read; reason reads "path: system's reason".
QString FileReadError(const std::string& reason);
// A yes/no question: type 2 ("Informacja"), Tak the default, Nie on Esc; true for Tak.
bool AskYesNo(const QString& message);
