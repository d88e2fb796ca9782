// The decoders behind LoadPicture, one per library, each turning a whole file's bytes into a
// picture or a reason (in the library's own words) why it cannot. Internal to the picture loader.
#pragma once

#include "browser/ui/picture_loader.h"

#include <QByteArray>

#include <string>

// JPEG through libjpeg. Progress goes through its progress monitor, capped at 99 while decoding;
// the 100 is left to the loader.
TResult<QImage> DecodeJpeg(const QByteArray& data, const TProgressHandler& progress);

// A metafile as an SVG document, and the metafile's own size in screen pixels.
struct TSvgDrawing {
  QByteArray Svg;
  QSize Size;
};

// A Windows metafile through libwmf.
TResult<TSvgDrawing> WmfToSvg(const QByteArray& data);

// An enhanced metafile through libemf2svg.
TResult<TSvgDrawing> EmfToSvg(const QByteArray& data);
