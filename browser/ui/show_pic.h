// The screenshot viewer: ShowPicture shows a picture file in a borderless window centred on the
// screen. While a JPEG decodes the window is a thin progress bar; when decoding completes the
// window takes the picture's size plus a one-pixel margin, scaled down proportionally (integer
// arithmetic) when that is larger than the screen. Any character key, a click on the picture or
// switching to another window closes it.
#pragma once

#include <QDialog>
#include <QRect>
#include <QSize>
#include <QString>

class QProgressBar;
class TImage;

// Where the viewer goes for a picture of the given size on a screen of the given size, and
// whether the picture is stretched over it.
struct TViewerPlacement {
  QRect Window;
  bool Stretch = false;
};
TViewerPlacement FitPictureToScreen(QSize picture, QSize screen);

class TShowPic : public QDialog {
  Q_OBJECT
 public:
  explicit TShowPic(QWidget* parent = nullptr);

  // The decoding progress, 0 to 100; at 100 the window takes its final size.
  void ProgressUpdate(int percent);
  // Shows the decoded picture; the window is fitted once the progress has reached 100.
  void SetPicture(const struct TPicture& picture);

  QProgressBar* ProgressBar() const { return FProgressBar; }
  TImage* Image() const { return FImage; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void FormCreate();
  void ImageClick();
  void FitToScreen();

  TImage* FImage = nullptr;
  QProgressBar* FProgressBar = nullptr;
  bool FHasPicture = false;
  bool FWasActive = false;
};

// Shows the picture file at a host path and returns when the viewer has been closed: true. No
// file at the path: false at once, nothing shown. A file that cannot be decoded: the error report
// with the reason, then true.
bool ShowPicture(const QString& path);
