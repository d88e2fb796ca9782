// Picture loading by file extension, shared by the browser's screenshot viewer and the slide show.
// The extension (any letter case) picks the decoder: ".jpg"/".jpeg" through libjpeg, reporting
// its decoding progress; ".bmp", ".ico", ".gif" and ".png" through Qt's image readers (a GIF of
// several frames comes with a QMovie that plays it); ".wmf" through libwmf and ".emf" through
// libemf2svg, both turned into SVG and drawn by QtSvg. A file that cannot be decoded gives an
// error value whose message the caller shows in its error report.
#pragma once

#include "base/result.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class QMovie;
class QSvgRenderer;

// A decoded picture. Image is always filled: the picture itself, the first frame of an animation,
// or a metafile rendered at its own size. Vector keeps a metafile's drawing so it can be scaled
// without loss; Movie plays an animated GIF.
struct TPicture {
  QImage Image;
  std::shared_ptr<QSvgRenderer> Vector;
  std::shared_ptr<QMovie> Movie;

  QSize Size() const { return Image.size(); }
};

// Decoding progress in percent, 0 to 100. A successful load ends with exactly one call with 100,
// as its last call (at once for formats that do not report progress); a failed load never
// reports 100. The handler may process pending events but must not throw.
using TProgressHandler = std::function<void(int percent)>;

// Error codes of LoadPicture.
constexpr int kPictureUnknownExtension = 1;
constexpr int kPictureUnreadable = 2;
constexpr int kPictureDamaged = 3;

// Loads the picture file named by fileName (a host path). The message of an error is Polish and
// names the file.
TResult<TPicture> LoadPicture(const QString& fileName, const TProgressHandler& progress = {});

// The extensions LoadPicture accepts, lower case with the dot.
bool IsPictureExtension(const QString& fileName);
