#include "slajdy/main.h"

#include "browser/ui/error_report.h"
#include "browser/ui/image_control.h"
#include "browser/ui/picture_loader.h"
#include "slajdy/windows_color.h"

#include <QCloseEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

#include <algorithm>
#include <limits>

namespace {

// The link's distance from the right and the bottom edges of the screen.
constexpr int kSkipMargin = 7;
constexpr int kSkipFontPoints = 8;

// ImgDelay seconds as a timer interval; 0 (and a negative delay) means no automatic advance.
int DelayToInterval(int32_t seconds) {
  if (seconds <= 0) return 0;
  const int64_t ms = int64_t{seconds} * 1000;
  return static_cast<int>(std::min<int64_t>(ms, std::numeric_limits<int>::max()));
}

}  // namespace

TfSplash::TfSplash(const QString& dir, const QString& iniName, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), Timer(this) {
  setObjectName(QStringLiteral("fSplash"));
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(true);

  Img = new TImage(this);
  Img->setObjectName(QStringLiteral("Img"));
  connect(Img, &TImage::Clicked, this, &TfSplash::ImgClick);

  lblSkip = new QLabel(QStringLiteral("Pomiń pokaz"), this);
  lblSkip->setObjectName(QStringLiteral("lblSkip"));
  lblSkip->setCursor(Qt::PointingHandCursor);
  lblSkip->setAutoFillBackground(false);  // the picture or the background shows through
  QFont linkFont = lblSkip->font();
  linkFont.setPointSize(kSkipFontPoints);
  linkFont.setUnderline(true);
  lblSkip->setFont(linkFont);
  lblSkip->installEventFilter(this);

  Timer.setObjectName(QStringLiteral("Timer"));
  connect(&Timer, &QTimer::timeout, this, &TfSplash::TimerTimer);

  FormCreate(dir, iniName);
}

void TfSplash::FormCreate(const QString& dir, const QString& iniName) {
  QPalette colors = palette();
  colors.setColor(QPalette::Window, Qt::black);
  setPalette(colors);
  QPalette linkColors = lblSkip->palette();
  linkColors.setColor(QPalette::WindowText, Qt::blue);
  lblSkip->setPalette(linkColors);

  QString root = dir;
  if (!root.endsWith(QLatin1Char('/'))) root += QLatin1Char('/');
  std::optional<TShowSettings> show =
      ReadShow(QFile::encodeName(root).toStdString(), QFile::encodeName(iniName).toStdString());
  if (show) {
    colors.setColor(QPalette::Window, ColorFromWindows(show->BkgColor));
    setPalette(colors);
    linkColors.setColor(QPalette::WindowText, ColorFromWindows(show->LnkColor));
    lblSkip->setPalette(linkColors);
    Timer.setInterval(DelayToInterval(show->ImgDelay));
    for (const std::string& path : show->Images) {
      FImages.push_back(QFile::decodeName(QByteArray::fromStdString(path)));
    }
    FCount = static_cast<int>(FImages.size());
  }
  lblSkip->adjustSize();

  if (FCount < 1) {
    FTerminated = true;
    return;
  }
  FCurrent = 1;
  if (ShowCurrent()) StartTimer();
}

// An interval of 0 means no automatic advance: a Qt timer of 0 would fire at every idle moment.
void TfSplash::StartTimer() {
  if (Timer.interval() > 0 && !FClosed) Timer.start();
}

bool TfSplash::ShowCurrent() {
  TResult<TPicture> picture = LoadPicture(FImages[static_cast<size_t>(FCurrent - 1)]);
  if (picture) {
    Img->SetPicture(std::move(picture).Value());
    return true;
  }
  Img->SetPicture(TPicture{});
  // The timer rests while the report is open, so no tick advances the show behind it.
  const bool running = Timer.isActive();
  Timer.stop();
  ShowErrorReport(this, QString::fromStdString(picture.Error().Message));
  if (running) StartTimer();
  return false;
}

void TfSplash::NextPicture() {
  ++FCurrent;
  if (FCurrent > FCount) {
    close();
  } else {
    ShowCurrent();
  }
}

void TfSplash::ImgClick() {
  Timer.stop();
  NextPicture();
  StartTimer();
}

void TfSplash::TimerTimer() { NextPicture(); }

void TfSplash::lblSkipClick() { close(); }

// Keys that produce a character end the show: a printable one, space, Enter, Escape, Tab,
// Backspace, and the control characters Ctrl with a letter gives (Ctrl+C, Ctrl+W). Delete, which
// produces none on the system the show was made for, and keys without a character (arrows,
// function keys, modifiers alone) do nothing.
void TfSplash::FormKeyPress(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Delete:
      return;
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Backspace:
      close();
      return;
    default:
      break;
  }
  if (!event->text().isEmpty()) close();
}

void TfSplash::keyPressEvent(QKeyEvent* event) { FormKeyPress(event); }

void TfSplash::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Img->setGeometry(rect());
  PlaceSkipLink();
}

void TfSplash::PlaceSkipLink() {
  lblSkip->move(width() - kSkipMargin - lblSkip->width(),
                height() - kSkipMargin - lblSkip->height());
  lblSkip->raise();
}

void TfSplash::closeEvent(QCloseEvent* event) {
  FClosed = true;
  Timer.stop();
  QWidget::closeEvent(event);
}

// The link is a label: a left press and release over it count as its click.
bool TfSplash::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lblSkip && event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton && lblSkip->rect().contains(mouse->position().toPoint())) {
      lblSkipClick();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}
