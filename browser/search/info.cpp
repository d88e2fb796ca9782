#include "browser/search/info.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace {
constexpr int kClientWidth = 303;
constexpr int kClientHeight = 92;
constexpr int kMaxExposeWaitMs = 300;
}  // namespace

TfrmInfo::TfrmInfo(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("frmInfo"));
  setWindowTitle(QStringLiteral("Info"));
  setCursor(Qt::WaitCursor);

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameShape(QFrame::Panel);
  Panel1->setFrameShadow(QFrame::Raised);
  Panel1->setLineWidth(2);
  Label1 = new QLabel(QStringLiteral("Wyszukiwanie w archiwum trwa..."), Panel1);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setAlignment(Qt::AlignCenter);
  auto* panelLayout = new QVBoxLayout(Panel1);
  panelLayout->addWidget(Label1);
  auto* formLayout = new QVBoxLayout(this);
  formLayout->setContentsMargins(8, 8, 8, 8);
  formLayout->addWidget(Panel1);

  const QSize needed = sizeHint();
  setFixedSize(qMax(kClientWidth, needed.width()), qMax(kClientHeight, needed.height()));
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
  show();
  raise();
  FormActivate();
}

void TfrmInfo::FormActivate() {
  // The scan that follows holds the event loop, so the window paints itself now or never. A new
  // window is mapped by the window system a moment after show(): wait for that (briefly). Input
  // waits meanwhile: nothing the user does may start another command inside the search.
  constexpr QEventLoop::ProcessEventsFlags kNoInput = QEventLoop::ExcludeUserInputEvents;
  QElapsedTimer waited;
  waited.start();
  while (windowHandle() != nullptr && !windowHandle()->isExposed() &&
         waited.elapsed() < kMaxExposeWaitMs) {
    QApplication::processEvents(kNoInput | QEventLoop::WaitForMoreEvents, 10);
  }
  repaint();
  QApplication::processEvents(kNoInput);
}
