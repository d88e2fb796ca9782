/*
 * Builds the about dialog by hand at fixed pixel positions: a raised panel with the program
 * picture, a bold notice, a divider, right-aligned field titles beside left-aligned values, and a
 * licence line, with the OK button below. Rows from the address down follow the font's line
 * height, so the panel and the dialog grow with the desktop font. The e-mail value is watched by
 * the dialog's event filter, which passes a mailto address to the injected opener.
 */
#include "browser/ui/about_box.h"

#include "browser/ui/about_texts.h"
#include "browser/ui/ext_dial.h"
#include "browser/ui/glyphs.h"
#include "platform/shell_open.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace {

// Titles span x 6 to kTitleRight and values start at kValueLeft, leaving a 6-pixel gap between the
// two columns.
constexpr int kValueLeft = 108;
constexpr int kTitleRight = 102;

// A pointSize of zero or less keeps the inherited size; the parent owns the returned label.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QRect& bounds,
                  Qt::Alignment alignment, bool bold, int pointSize = 0) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setAlignment(alignment);
  QFont font = label->font();
  font.setBold(bold);
  if (pointSize > 0) font.setPointSize(pointSize);
  label->setFont(font);
  label->setGeometry(bounds);
  return label;
}

}  // namespace

TAboutBox::TAboutBox(QWidget* parent, TOpenLink openLink)
    : QDialog(parent), FOpenLink(std::move(openLink)) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QStringLiteral("O programie..."));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  // With no opener passed in, the link goes to ShellOpen.
  if (!FOpenLink) FOpenLink = [](const std::string& url) { ShellOpen(url); };

  const int lineHeight = fontMetrics().height();
  // The address takes two lines; every row below it follows the font's line height so that
  // nothing overlaps with larger desktop fonts.
  const int addressTop = 124;
  // With lineHeight 16: phoneTop = 124 + 32 + 4 = 160, faxTop 178, mailTop 196, licenceTop 218.
  const int phoneTop = addressTop + 2 * lineHeight + 4;
  const int faxTop = phoneTop + lineHeight + 2;
  const int mailTop = faxTop + lineHeight + 2;
  const int licenceTop = mailTop + lineHeight + 6;
  // The 225 floor holds for small fonts; with lineHeight 16, max(225, 238) gives 238 and a fixed
  // size of 306 by 285, adding 8 above the panel and 39 for the button row.
  const int panelHeight = std::max(225, licenceTop + lineHeight + 4);
  setFixedSize(306, panelHeight + 8 + 39);

  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("Panel1"));
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->setLineWidth(2);
  panel->setGeometry(8, 8, 289, panelHeight);

  ProgramIcon = new QLabel(panel);
  ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
  ProgramIcon->setPixmap(ProgramIconPicture());
  ProgramIcon->setGeometry(62, 11, kProgramIconWidth, kProgramIconHeight);

  Label1 = MakeLabel(panel, "Label1", QString::fromUtf8(kAboutNotice), QRect(6, 72, 277, 40),
                     Qt::AlignCenter, true, 10);
  Label1->setWordWrap(true);

  auto* bevel = new QFrame(panel);
  bevel->setObjectName(QStringLiteral("Bevel1"));
  bevel->setFrameShape(QFrame::HLine);
  bevel->setFrameShadow(QFrame::Sunken);
  bevel->setGeometry(10, 114, 256, 3);

  const Qt::Alignment titleAlign = Qt::AlignRight | Qt::AlignTop;
  const Qt::Alignment valueAlign = Qt::AlignLeft | Qt::AlignTop;
  // 289 - 108 - 6 = 175 pixels, keeping a 6-pixel right margin inside the 289-wide panel.
  const int valueWidth = 289 - kValueLeft - 6;
  MakeLabel(panel, "Label2", QStringLiteral("Adres:"), QRect(6, addressTop, kTitleRight - 6, lineHeight),
            titleAlign, true);
  MakeLabel(panel, "Label3", QStringLiteral("Tel.:"), QRect(6, phoneTop, kTitleRight - 6, lineHeight),
            titleAlign, true);
  MakeLabel(panel, "Label4", QStringLiteral("Faks:"), QRect(6, faxTop, kTitleRight - 6, lineHeight),
            titleAlign, true);
  MakeLabel(panel, "Label5", QStringLiteral("e-mail:"), QRect(6, mailTop, kTitleRight - 6, lineHeight),
            titleAlign, true);
  MakeLabel(panel, "Label6", QString::fromUtf8(kAboutAddress),
            QRect(kValueLeft, addressTop, valueWidth, 2 * lineHeight), valueAlign, false);
  MakeLabel(panel, "Label7", QString::fromUtf8(kAboutPhone),
            QRect(kValueLeft, phoneTop, valueWidth, lineHeight), valueAlign, false);
  MakeLabel(panel, "Label8", QString::fromUtf8(kAboutFax),
            QRect(kValueLeft, faxTop, valueWidth, lineHeight), valueAlign, false);
  Label9 = MakeLabel(panel, "Label9", QString::fromUtf8(kAboutEmail),
                     QRect(kValueLeft, mailTop, valueWidth, lineHeight), valueAlign, false);
  MakeLabel(panel, "lblLicence", QString::fromUtf8(kAboutLicence),
            QRect(6, licenceTop, 277, lineHeight), Qt::AlignHCenter | Qt::AlignTop, false);
  // Colour, underline, hand cursor and Tab focus make the label act as a link; a plain QLabel has
  // no clicked signal, so the event filter supplies the click.
  QPalette navy = Label9->palette();
  navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
  Label9->setPalette(navy);
  QFont linkFont = Label9->font();
  linkFont.setUnderline(true);
  Label9->setFont(linkFont);
  Label9->setCursor(Qt::PointingHandCursor);
  Label9->setFocusPolicy(Qt::TabFocus);
  Label9->setToolTip(QStringLiteral("Napisz do redakcji"));
  Label9->installEventFilter(this);

  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  // panelHeight + 8 is the panel's bottom edge; the button sits 11 pixels below it, inside the
  // 39-pixel row.
  OKButton->setGeometry(111, panelHeight + 8 + 11, 75, 25);
  OKButton->setDefault(true);
  OKButton->setFocus();
  connect(OKButton, &QPushButton::clicked, this, &TAboutBox::OKButtonClick);
}

void TAboutBox::OKButtonClick() { done(kMrOk); }

// The URL comes from the label's displayed text.
void TAboutBox::Label9Click() { FOpenLink("mailto:" + Label9->text().toStdString()); }

// Only Label9 is filtered: a left-button release, or Space while it has Tab focus, runs
// Label9Click and is consumed; all else goes to QDialog.
bool TAboutBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Label9) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      Label9Click();
      return true;
    }
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Space) {
        Label9Click();
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}
