#include "browser/ui/show_pic.h"

#include "browser/ui/dialog_runner.h"
#include "browser/ui/ext_dial.h"
#include "browser/ui/image_control.h"
#include "browser/ui/picture_loader.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QProgressBar>
#include <QScreen>

namespace {

constexpr int kBarWidth = 292;
constexpr int kBarHeight = 23;

QSize ScreenSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry().size() : QSize(1024, 768);
}

QRect CentredRect(QSize size, QSize screen) {
  return QRect((screen.width() - size.width()) / 2, (screen.height() - size.height()) / 2,
               size.width(), size.height());
}

}  // namespace

TViewerPlacement FitPictureToScreen(QSize picture, QSize screen) {
  const int sw = screen.width();
  const int sh = screen.height();
  // One pixel of the window colour on every side.
  const int w = picture.width() + 2;
  const int h = picture.height() + 2;
  TViewerPlacement placement;
  int width = w;
  int height = h;
  if (w > sw || h > sh) {
    width = sw;
    height = sw * h / w;
    if (height > sh) {
      height = sh;
      width = sh * w / h;
    }
    placement.Stretch = true;
  }
  placement.Window = QRect((sw - width) / 2, (sh - height) / 2, width, height);
  return placement;
}

TShowPic::TShowPic(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ShowPic"));
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setWindowModality(Qt::ApplicationModal);
  FImage = new TImage(this);
  FImage->setObjectName(QStringLiteral("Image"));
  FProgressBar = new QProgressBar(this);
  FProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  FProgressBar->setRange(0, 100);
  FProgressBar->setValue(0);
  FProgressBar->setTextVisible(false);
  FProgressBar->setGeometry(1, 1, kBarWidth - 2, kBarHeight - 3);
  setGeometry(CentredRect(QSize(kBarWidth, kBarHeight), ScreenSize()));
  FImage->setGeometry(1, 1, kBarWidth - 2, kBarHeight - 2);
  FormCreate();
}

void TShowPic::FormCreate() {
  connect(FImage, &TImage::Clicked, this, &TShowPic::ImageClick);
}

void TShowPic::ProgressUpdate(int percent) {
  FProgressBar->setValue(percent);
  if (FProgressBar->value() == 100 && FHasPicture) FitToScreen();
}

void TShowPic::SetPicture(const TPicture& picture) {
  FImage->SetPicture(picture);
  FHasPicture = true;
  if (FProgressBar->value() == 100) FitToScreen();
}

void TShowPic::FitToScreen() {
  FProgressBar->setValue(100);
  FProgressBar->hide();
  FImage->SetStretch(false);
  const TViewerPlacement placement = FitPictureToScreen(FImage->Picture().Size(), ScreenSize());
  // The picture control fills the window less the margin; stretched it is scaled into it,
  // otherwise the picture sits at its own size in its centre.
  FImage->setGeometry(1, 1, placement.Window.width() - 2, placement.Window.height() - 2);
  FImage->SetStretch(placement.Stretch);
  setGeometry(placement.Window);
}

void TShowPic::ImageClick() { done(kMrCancel); }

void TShowPic::keyPressEvent(QKeyEvent* event) {
  // Any character key closes the viewer (Esc and Enter included); other keys do nothing.
  if (!event->text().isEmpty()) {
    done(kMrCancel);
    return;
  }
  QDialog::keyPressEvent(event);
}

void TShowPic::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange) {
    // Closing on the loss of activation only counts once the viewer has had it.
    if (isActiveWindow()) {
      FWasActive = true;
    } else if (FWasActive && isVisible()) {
      done(kMrCancel);
    }
  }
  QDialog::changeEvent(event);
}

bool ShowPicture(const QString& path) {
  if (!QFileInfo(path).isFile()) return false;
  TShowPic viewer;
  // The bar shows while the picture decodes; pending paints keep it moving, input waits.
  viewer.show();
  auto progress = [&viewer](int percent) {
    viewer.ProgressUpdate(percent);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  };
  TResult<TPicture> picture = LoadPicture(path, progress);
  if (!picture) {
    viewer.hide();
    ShowErrorReport(QString::fromStdString(picture.Error().Message));
    return true;
  }
  viewer.SetPicture(picture.Value());
  RunModal(viewer);
  return true;
}
