/*
 * Loads a picture file for the viewer. LoadPicture picks the format by file extension from
 * kFormats and checks that the path is a regular file. Decode then dispatches: Qt's image reader
 * opens BMP, ICO, GIF and PNG itself, and a GIF with several frames also gets a QMovie. JPEG and
 * metafiles are first read whole into memory. Metafiles are converted to SVG and rendered once
 * into an image at their own size, and the renderer is kept for stretched drawing. Failures become
 * TError values whose messages show the file with native separators, and progress 100 is reported
 * only on success.
 */
#include "browser/ui/picture_loader.h"

#include "browser/ui/picture_decoders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMovie>
#include <QPainter>
#include <QSvgRenderer>

namespace {

enum class TDecoder { Jpeg, QtReader, Wmf, Emf };

struct TFormat {
  const char* Extension;  // lower case, without the dot
  TDecoder Decoder;
  const char* Name;       // Qt's format name, and what the error message calls it
};

constexpr TFormat kFormats[] = {
    {"jpg", TDecoder::Jpeg, "JPEG"}, {"jpeg", TDecoder::Jpeg, "JPEG"},
    {"bmp", TDecoder::QtReader, "BMP"}, {"ico", TDecoder::QtReader, "ICO"},
    {"gif", TDecoder::QtReader, "GIF"}, {"png", TDecoder::QtReader, "PNG"},
    {"wmf", TDecoder::Wmf, "WMF"},     {"emf", TDecoder::Emf, "EMF"},
};

// Case-insensitive. "A.JPG" matches "jpg", while "x.tar.gz" gives "gz" and a name without a suffix
// gives an empty string, and both return nullptr.
const TFormat* FormatOf(const QString& fileName) {
  const QString suffix = QFileInfo(fileName).suffix().toLower();
  for (const TFormat& format : kFormats) {
    if (suffix == QLatin1String(format.Extension)) return &format;
  }
  return nullptr;
}

QString Shown(const QString& fileName) { return QDir::toNativeSeparators(fileName); }

TError Damaged(const QString& fileName, const TFormat& format, const QString& reason) {
  QString message = QStringLiteral("Plik %1 nie zawiera poprawnego obrazu %2 (%3).")
                        .arg(Shown(fileName), QLatin1String(format.Name), reason);
  return TError{kPictureDamaged, message.toStdString()};
}

TError Unreadable(const QString& fileName) {
  QString message = QStringLiteral("Nie można odczytać pliku obrazu %1.").arg(Shown(fileName));
  return TError{kPictureUnreadable, message.toStdString()};
}

TResult<TPicture> FromQtReader(const QString& fileName, const TFormat& format) {
  // Only QtReader formats reach this point, so the names become "bmp", "ico", "gif" or "png".
  QByteArray qtFormat = QByteArray(format.Name).toLower();
  QImageReader reader(fileName, qtFormat);
  // The content is not consulted, so a PNG named .gif fails as a damaged GIF rather than loading.
  reader.setDecideFormatFromContent(false);
  TPicture picture;
  picture.Image = reader.read();
  if (picture.Image.isNull()) return Damaged(fileName, format, reader.errorString());
  // Image keeps the first frame even when a movie is attached. The movie is attached only when it
  // is valid.
  if (qtFormat == "gif" && reader.imageCount() > 1) {
    auto movie = std::make_shared<QMovie>(fileName, qtFormat);
    if (movie->isValid()) picture.Movie = std::move(movie);
  }
  return picture;
}

TResult<TPicture> FromSvg(const QString& fileName, const TFormat& format,
                          const TSvgDrawing& drawing) {
  auto renderer = std::make_shared<QSvgRenderer>(drawing.Svg);
  if (!renderer->isValid()) return Damaged(fileName, format, QStringLiteral("SVG rendering failed"));
  const QSize size = drawing.Size;
  // An empty size would make a null image and give no usable drawing, so it is reported as damage.
  if (size.isEmpty()) return Damaged(fileName, format, QStringLiteral("the picture has no size"));
  TPicture picture;
  picture.Image = QImage(size, QImage::Format_ARGB32_Premultiplied);
  if (picture.Image.isNull()) {
    return Damaged(fileName, format, QStringLiteral("not enough memory for %1x%2 pixels")
                                         .arg(size.width())
                                         .arg(size.height()));
  }
  // A new ARGB32 image is not initialised, so it is cleared first and parts the drawing leaves
  // untouched stay transparent.
  picture.Image.fill(Qt::transparent);
  QPainter painter(&picture.Image);
  renderer->render(&painter, QRectF(QPointF(0, 0), size));
  painter.end();
  // Kept so that a stretched control renders the vector form at its own size instead of scaling
  // the bitmap.
  picture.Vector = std::move(renderer);
  return picture;
}

TResult<TPicture> Decode(const QString& fileName, const TFormat& format,
                         const TProgressHandler& progress) {
  if (format.Decoder == TDecoder::QtReader) return FromQtReader(fileName, format);

  QFile file(fileName);
  // An open failure is reported as unreadable, not damaged, with its own error code.
  if (!file.open(QIODevice::ReadOnly)) return Unreadable(fileName);
  const QByteArray data = file.readAll();
  file.close();

  if (format.Decoder == TDecoder::Jpeg) {
    TResult<QImage> image = DecodeJpeg(data, progress);
    if (!image) return Damaged(fileName, format, QString::fromStdString(image.Error().Message));
    TPicture picture;
    picture.Image = std::move(image).Value();
    return picture;
  }
  // Only Wmf and Emf remain at this point.
  TResult<TSvgDrawing> svg = format.Decoder == TDecoder::Wmf ? WmfToSvg(data) : EmfToSvg(data);
  if (!svg) return Damaged(fileName, format, QString::fromStdString(svg.Error().Message));
  return FromSvg(fileName, format, svg.Value());
}

}  // namespace

bool IsPictureExtension(const QString& fileName) { return FormatOf(fileName) != nullptr; }

TResult<TPicture> LoadPicture(const QString& fileName, const TProgressHandler& progress) {
  const TFormat* format = FormatOf(fileName);
  if (!format) {
    QString suffix = QFileInfo(fileName).suffix();
    QString message = QStringLiteral("Nieznane rozszerzenie pliku obrazu (.%1): %2.")
                          .arg(suffix, Shown(fileName));
    return TError{kPictureUnknownExtension, message.toStdString()};
  }
  // An unknown extension is reported before this check, so a missing "x.txt" gives the extension
  // error. A directory or a missing picture path gives Unreadable.
  if (!QFileInfo(fileName).isFile()) return Unreadable(fileName);
  TResult<TPicture> picture = Decode(fileName, *format, progress);
  // On failure, progress stays wherever the decoder left it. QtReader formats report only this
  // final 100.
  if (picture && progress) progress(100);
  return picture;
}
