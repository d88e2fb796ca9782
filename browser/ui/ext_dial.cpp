/*
 * Builds a message box on a TMessageForm at run time and shows it through RunModal. ExtMessageDlg
 * derives margins, spacings and button size from the dialog font's average character and wraps the
 * message at half the screen width. It then places an optional type icon, a TMessageLabel and a
 * centred button row. Each button's click ends the dialog with its spec's result, except Help, and
 * the form keeps the button number that Esc clicks.
 */
#include "browser/ui/ext_dial.h"

#include "browser/ui/app_help.h"
#include "browser/ui/dialog_runner.h"
#include "browser/ui/glyphs.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <array>

namespace {

// One row per button number; Name is the object name that keyPressEvent and tests look the button
// up by.
struct TButtonSpec {
  const char* Name;
  const char* Caption;
  QStyle::StandardPixmap Glyph;
  int Result;
};

// Button numbers 0 to 10: component name, caption, glyph, modal result.
const std::array<TButtonSpec, kMbLast + 1> kButtonSpecs = {{
    {"Yes", "&Tak", QStyle::SP_DialogYesButton, kMrYes},
    {"No", "&Nie", QStyle::SP_DialogNoButton, kMrNo},
    {"OK", "OK", QStyle::SP_DialogOkButton, kMrOk},
    {"Cancel", "Anuluj", QStyle::SP_DialogCancelButton, kMrCancel},
    {"Abort", "&Przerwij", QStyle::SP_DialogAbortButton, kMrAbort},
    {"Retry", "P&onów próbę", QStyle::SP_DialogRetryButton, kMrRetry},
    {"Ignore", "&Ignoruj", QStyle::SP_DialogIgnoreButton, kMrIgnore},
    {"All", "&Wszystko", QStyle::SP_DialogYesToAllButton, kMrAll},
    {"NoToAll", "Nie dla &wszystkich", QStyle::SP_DialogNoToAllButton, kMrNoToAll},
    {"YesToAll", "Tak dla ws&zystkich", QStyle::SP_DialogYesToAllButton, kMrYesToAll},
    {"Help", "Pomoc", QStyle::SP_DialogHelpButton, kMrNone},
}};

// Indexed by dialog type 0 to 3, and read only when the type is in that range.
const char* const kTypeCaptions[] = {"Uwaga", "Błąd", "Informacja", "Potwierdź"};
const QStyle::StandardPixmap kTypeIcons[] = {
    QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxCritical,
    QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxQuestion};

constexpr int kIconSize = 32;
constexpr int kGlyphSize = 16;
constexpr int kGlyphMargin = 4;

// Windows' MulDiv: a * b / c rounded to the nearest integer.
int MulDiv(int a, int b, int c) {
  // The product is taken in 64 bits so it cannot overflow int, and half of c is added away from
  // zero before dividing: MulDiv(10, 7, 4) is (70 + 2) / 4 = 18, and MulDiv(-5, 1, 2) is (-5 - 1)
  // / 2 = -3.
  const long long p = static_cast<long long>(a) * b;
  return static_cast<int>((p + (p >= 0 ? c / 2 : -c / 2)) / c);
}

// Text with the browser's CR (or CR LF) line breaks, as Qt draws it.
QString DisplayText(const QString& message) {
  QString text = message;
  // CR LF must become one break before lone CRs are replaced, or each pair would yield two breaks.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

// The message label draws with the very flags it was measured with, so the measured rectangle
// always holds the text.
class TMessageLabel : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), kTextFlags, text());
  }
};

QIcon ButtonGlyph(const TButtonSpec& spec, int number) {
  QIcon icon = QApplication::style()->standardIcon(spec.Glyph);
  if (icon.isNull() || icon.availableSizes().isEmpty()) icon = DialogButtonGlyph(number);
  return icon;
}

}  // namespace

TMessageForm::TMessageForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("MessageForm"));
  // A fixed dialog border: caption and close box, no sizing, no help or minimise buttons.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
}

void TMessageForm::HelpButtonClick() { ApplicationHelpContext(FHelpContext, this); }

void TMessageForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    // Esc presses the cancel button; without one it does nothing.
    if (FCancelButton >= 0) {
      // Clicking the button found by its spec name ends the dialog with that button's result, or
      // opens help if that button is Help.
      if (auto* button = findChild<QPushButton*>(kButtonSpecs[FCancelButton].Name)) button->click();
    }
    // Accepted and not passed on, so QDialog's own Esc handling never reaches reject().
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// The close box and any other route to reject end with 2, whatever the cancel button is.
void TMessageForm::reject() { done(kMrCancel); }

namespace {

// The window a message serves: the modal dialog that is running, else the program's window the
// user works in. Its own top window is taken (the main window for a results window): that one
// lives as long as the message can, and the window manager stacks the message above it and
// every window of its own.
QWidget* MessageOwner() {
  // A running modal dialog wins; otherwise the active window is climbed to its top window through
  // each parent's window().
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  QWidget* owner = QApplication::activeWindow();
  if (!owner) return nullptr;
  while (owner->parentWidget()) owner = owner->parentWidget()->window();
  return owner;
}

}  // namespace

int ExtMessageDlg(const QString& message, const QString& caption, int dlgType, TMsgButtons buttons,
                  int defaultButton, int cancelButton, int helpContext) {
  // The form lives on the stack; the icon, label and buttons made below are its children and go
  // with it on return.
  TMessageForm form(MessageOwner());
  form.setProperty("messageText", message);

  // Average character size of the dialog font.
  const QFontMetrics metrics(form.font());
  const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  const int avgWidth = metrics.horizontalAdvance(alphabet) / 52;
  const int avgHeight = metrics.height();

  // A horizontal dialog unit is a quarter of the average width and a vertical one an eighth of the
  // height; width 7 and height 16 give margins 14 and 16, spacings 18 and 20, button height 36 and
  // a starting button width of 88.
  const int hMargin = MulDiv(8, avgWidth, 4);
  const int vMargin = MulDiv(8, avgHeight, 8);
  const int hSpacing = MulDiv(10, avgWidth, 4);
  const int vSpacing = MulDiv(10, avgHeight, 8);
  const int buttonHeight = MulDiv(18, avgHeight, 8);
  const int buttonSpacing = MulDiv(4, avgWidth, 4);
  // One width for every button; it grows only where a caption and its glyph would not fit.
  int buttonWidth = MulDiv(50, avgWidth, 4);
  for (int n = 0; n <= kMbLast; ++n) {
    if (!(buttons & (1u << n))) continue;
    QString shown = QString::fromUtf8(kButtonSpecs[n].Caption);
    shown.remove(QLatin1Char('&'));
    // The caption without its ampersand, plus the glyph, three glyph margins and 8: a 100-pixel
    // caption needs 136, widening every button from 88.
    const int needed = metrics.horizontalAdvance(shown) + kGlyphSize + 3 * kGlyphMargin + 8;
    buttonWidth = std::max(buttonWidth, needed);
  }

  const QScreen* screen = QGuiApplication::primaryScreen();
  const QSize screenSize = screen ? screen->geometry().size() : QSize(1024, 768);
  const QString text = DisplayText(message);
  // Empty text takes no room; otherwise the zero height lets the rectangle grow to the wrapped
  // text's full height.
  const QRect textRect =
      text.isEmpty() ? QRect() : metrics.boundingRect(QRect(0, 0, screenSize.width() / 2, 0),
                                                       kTextFlags, text);
  const int textWidth = textRect.width();
  const int textHeight = textRect.height();

  // Types outside 0 to 3, such as 4, get no icon and the caller's caption; the caption and icon
  // tables are indexed only inside that range.
  const bool hasIcon = dlgType >= kDlgWarning && dlgType <= kDlgConfirmation;
  int blockWidth = textWidth;
  int blockHeight = textHeight;
  if (hasIcon) {
    blockWidth += kIconSize + hSpacing;
    blockHeight = std::max(blockHeight, kIconSize);
  }

  int count = 0;
  for (int n = 0; n <= kMbLast; ++n) {
    if (buttons & (1u << n)) ++count;
  }
  const int rowWidth = count == 0 ? 0 : count * buttonWidth + (count - 1) * buttonSpacing;

  const int clientWidth = std::max(blockWidth, rowWidth) + 2 * hMargin;
  const int clientHeight = blockHeight + buttonHeight + vSpacing + 2 * vMargin;
  form.setFixedSize(clientWidth, clientHeight);
  form.move(screenSize.width() / 2 - clientWidth / 2, screenSize.height() / 2 - clientHeight / 2);

  form.setWindowTitle(hasIcon ? QString::fromUtf8(kTypeCaptions[dlgType]) : caption);

  if (hasIcon) {
    auto* image = new QLabel(&form);
    image->setObjectName(QStringLiteral("Image"));
    image->setPixmap(QApplication::style()->standardIcon(kTypeIcons[dlgType]).pixmap(kIconSize));
    image->setGeometry(hMargin, vMargin, kIconSize, kIconSize);
  }

  auto* label = new TMessageLabel(text, &form);
  label->setObjectName(QStringLiteral("Message"));
  label->setWordWrap(true);
  // The text stands at the block's right, after the icon and its spacing when there is one.
  label->setGeometry(blockWidth - textWidth + hMargin, vMargin, textWidth, textHeight);

  int x = (clientWidth - rowWidth) / 2;
  const int top = blockHeight + vMargin + vSpacing;
  QPushButton* focusButton = nullptr;
  for (int n = 0; n <= kMbLast; ++n) {
    if (!(buttons & (1u << n))) continue;
    const TButtonSpec& spec = kButtonSpecs[n];
    auto* button = new QPushButton(QString::fromUtf8(spec.Caption), &form);
    button->setObjectName(QString::fromLatin1(spec.Name));
    button->setIcon(ButtonGlyph(spec, n));
    button->setIconSize(QSize(kGlyphSize, kGlyphSize));
    button->setGeometry(x, top, buttonWidth, buttonHeight);
    button->setProperty("modalResult", spec.Result);
    button->setDefault(n == defaultButton);
    if (n == defaultButton) focusButton = button;
    if (n == kMbHelp) {
      QObject::connect(button, &QPushButton::clicked, &form, &TMessageForm::HelpButtonClick);
    } else {
      const int result = spec.Result;
      // The lambda holds the form by reference; the buttons are the form's children and are
      // destroyed with it.
      QObject::connect(button, &QPushButton::clicked, &form, [&form, result] { form.done(result); });
    }
    x += buttonWidth + buttonSpacing;
  }
  // A cancel number outside 0 to 10, or of a button not shown, becomes -1, so Esc does nothing;
  // the close box still answers 2.
  form.SetCancelButton(cancelButton >= 0 && cancelButton <= kMbLast &&
                               (buttons & (1u << cancelButton))
                           ? cancelButton
                           : -1);
  if (focusButton) focusButton->setFocus();

  form.SetHelpContext(helpContext);
  return RunModal(form);
}

void ShowErrorReport(const QString& message) {
  ExtMessageDlg(message, QString(), kDlgError, MsgButtons({kMbOK}), kMbOK, kMbOK, 0);
}

QString FileReadError(const std::string& reason) {
  // Splits at the last colon-space: "a/b.txt: Access denied" gives path a/b.txt and reason Access
  // denied; with no separator the whole string is the path and the reason is empty.
  const std::size_t split = reason.rfind(": ");
  const std::string path = split == std::string::npos ? reason : reason.substr(0, split);
  const std::string why = split == std::string::npos ? std::string() : reason.substr(split + 2);
  // The two CRs become two line breaks in DisplayText, leaving an empty line before the reason.
  return QStringLiteral("Błąd: Nie mogę odczytać pliku ") + QString::fromStdString(path) +
         QStringLiteral("\r\r") + QString::fromStdString(why);
}

bool AskYesNo(const QString& message) {
  // Only Tak gives true; Nie, Esc and the close box give false.
  return ExtMessageDlg(message, QString(), kDlgInformation, MsgButtons({kMbYes, kMbNo}), kMbYes,
                       kMbNo, 0) == kMrYes;
}
