// The picture loader over real files of every format it accepts. The pictures are made here with
// ImageMagick's convert (a red 40 x 30 picture with a blue block in the middle) and the metafiles
// with tests/fixtures/make_metafile.py.
#include "browser/ui/image_control.h"
#include "browser/ui/picture_loader.h"

#include <QFile>
#include <QMovie>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Succeeds only when the process finishes within 30 seconds, exits normally and returns code 0. A
// program that cannot be started never finishes, so it counts as a failure.
bool RunTool(const QString& program, const QStringList& args) {
  QProcess process;
  process.start(program, args);
  return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
         process.exitCode() == 0;
}

class PictureLoader : public ::testing::Test {
 protected:
  // Writes every fixture once into a temporary directory that all tests share. A failed ASSERT
  // here only returns early, so the files after it are missing and the tests fail when they load
  // them.
  static void SetUpTestSuite() {
    FDir = new QTemporaryDir;
    // One convert run writes the picture in every format.
    QStringList convert = {"-size", "40x30", "xc:red", "-fill", "blue", "-draw",
                           "rectangle 10,8 29,21"};
    // Each -write saves the current image under that name, and the extension picks the format;
    // a.JPEG checks an upper-case extension.
    for (const char* name : {"a.jpg", "a.JPEG", "a.bmp", "a.ico", "a.gif", "a.png"}) {
      convert << "-write" << Path(name);
    }
    // Each parenthesised group clones the image, writes a variant and deletes the clone, so the
    // image itself stays in colour for the next step.
    convert << "(" << "+clone" << "-interlace" << "JPEG" << "-write" << Path("progressive.jpg")
            << "+delete" << ")";
    convert << "(" << "+clone" << "-colorspace" << "Gray" << "-write" << Path("gray.jpg")
            << "+delete" << ")";
    convert << "-colorspace" << "CMYK" << Path("cmyk.jpg");
    ASSERT_TRUE(RunTool("convert", convert));
    // Three frames of 20 x 10 pixels, each shown for 10 hundredths of a second, looping forever.
    ASSERT_TRUE(RunTool("convert", {"-delay", "10", "-size", "20x10", "xc:red", "xc:lime", "xc:blue",
                                "-loop", "0", Path("anim.gif")}));
    const QString script = VEXA_SOURCE_DIR "/tests/fixtures/make_metafile.py";
    ASSERT_TRUE(RunTool("python3", {script, "wmf", "40", "30", Path("a.wmf")}));
    ASSERT_TRUE(RunTool("python3", {script, "emf", "40", "30", Path("a.emf")}));
    // These files have a valid extension but hold text, so the loader gets past the extension
    // check and fails while decoding.
    for (const char* name : {"bad.jpg", "bad.bmp", "bad.ico", "bad.gif", "bad.png", "bad.wmf",
                             "bad.emf"}) {
      QFile file(Path(name));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("This is no picture at all, just a line of text long enough for any header.\n");
    }
    // The file is left empty; only its .txt extension matters.
    QFile text(Path("notes.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  }
  static void TearDownTestSuite() { delete FDir; }
  static QString Path(const QString& name) { return FDir->filePath(name); }

  static QTemporaryDir* FDir;
};
QTemporaryDir* PictureLoader::FDir = nullptr;

// The thresholds are loose so that the lossy colours of JPEG still count.
bool IsRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; }
bool IsBlue(QRgb c) { return qBlue(c) > 200 && qRed(c) < 60 && qGreen(c) < 60; }

// Pixel (2,2) lies outside the blue rectangle (10..29 x 8..21) and pixel (20,15) inside it. The
// progress values must never go down, must end at 100 and must reach 100 only once.
TEST_F(PictureLoader, EveryFormatGivesThePictureAtItsOwnSizeAndEndsAt100) {
  for (const char* name : {"a.jpg", "a.JPEG", "progressive.jpg", "cmyk.jpg", "a.bmp", "a.ico",
                           "a.gif", "a.png", "a.wmf", "a.emf"}) {
    SCOPED_TRACE(name);
    std::vector<int> reported;
    TResult<TPicture> picture = LoadPicture(Path(name), [&](int p) { reported.push_back(p); });
    ASSERT_TRUE(picture.Ok()) << picture.Error().Message;
    EXPECT_EQ(picture.Value().Size(), QSize(40, 30));
    EXPECT_TRUE(IsRed(picture.Value().Image.pixel(2, 2)));
    EXPECT_TRUE(IsBlue(picture.Value().Image.pixel(20, 15)));
    EXPECT_FALSE(picture.Value().Movie);
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.back(), 100);
    EXPECT_EQ(std::count(reported.begin(), reported.end(), 100), 1);
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
  }
}

TEST_F(PictureLoader, MetafilesKeepTheirVectorDrawing) {
  for (const char* name : {"a.wmf", "a.emf"}) {
    TResult<TPicture> picture = LoadPicture(Path(name));
    ASSERT_TRUE(picture.Ok()) << picture.Error().Message;
    EXPECT_TRUE(picture.Value().Vector) << name;
  }
}

// A progressive JPEG reports at least two values below 100 before the final 100.
TEST_F(PictureLoader, ProgressiveJpegReportsItsPassesBeforeThe100) {
  std::vector<int> reported;
  ASSERT_TRUE(LoadPicture(Path("progressive.jpg"), [&](int p) { reported.push_back(p); }).Ok());
  ASSERT_GE(reported.size(), 3u);
  EXPECT_LT(reported[reported.size() - 2], 100);
  EXPECT_EQ(reported.back(), 100);
}

TEST_F(PictureLoader, GrayJpegStaysGray) {
  TResult<TPicture> picture = LoadPicture(Path("gray.jpg"));
  ASSERT_TRUE(picture.Ok()) << picture.Error().Message;
  QRgb corner = picture.Value().Image.pixel(2, 2);
  EXPECT_EQ(qRed(corner), qGreen(corner));
  EXPECT_EQ(qGreen(corner), qBlue(corner));
}

TEST_F(PictureLoader, AnimatedGifComesWithAMovie) {
  TResult<TPicture> picture = LoadPicture(Path("anim.gif"));
  ASSERT_TRUE(picture.Ok()) << picture.Error().Message;
  ASSERT_TRUE(picture.Value().Movie);
  EXPECT_EQ(picture.Value().Movie->frameCount(), 3);
  EXPECT_EQ(picture.Value().Size(), QSize(20, 10));

  // Giving the picture to an image control starts its movie; QTRY_VERIFY runs the event loop until
  // a later frame is shown.
  TImage image;
  image.resize(100, 100);
  image.SetPicture(picture.Value());
  EXPECT_EQ(picture.Value().Movie->state(), QMovie::Running);
  QTRY_VERIFY(picture.Value().Movie->currentFrameNumber() > 0);
}

TEST_F(PictureLoader, FailuresAreErrorValuesWithTheirReason) {
  struct TCase {
    const char* Name;
    int Code;
    const char* Says;
  };
  // Each message must hold both the reason and the file's path. For an unknown extension, the
  // reason names that extension.
  const TCase cases[] = {
      {"notes.txt", kPictureUnknownExtension, "Nieznane rozszerzenie pliku obrazu (.txt)"},
      {"missing.png", kPictureUnreadable, "Nie można odczytać pliku obrazu"},
      {"bad.jpg", kPictureDamaged, "nie zawiera poprawnego obrazu JPEG"},
      {"bad.bmp", kPictureDamaged, "nie zawiera poprawnego obrazu BMP"},
      {"bad.ico", kPictureDamaged, "nie zawiera poprawnego obrazu ICO"},
      {"bad.gif", kPictureDamaged, "nie zawiera poprawnego obrazu GIF"},
      {"bad.png", kPictureDamaged, "nie zawiera poprawnego obrazu PNG"},
      {"bad.wmf", kPictureDamaged, "nie zawiera poprawnego obrazu WMF"},
      {"bad.emf", kPictureDamaged, "nie zawiera poprawnego obrazu EMF"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A failed load must never report 100.
    bool reached100 = false;
    TResult<TPicture> picture = LoadPicture(Path(c.Name), [&](int p) { reached100 |= p == 100; });
    ASSERT_FALSE(picture.Ok());
    EXPECT_EQ(picture.Error().Code, c.Code);
    QString message = QString::fromStdString(picture.Error().Message);
    EXPECT_TRUE(message.contains(QString::fromUtf8(c.Says))) << picture.Error().Message;
    EXPECT_TRUE(message.contains(Path(c.Name))) << picture.Error().Message;
    EXPECT_FALSE(reached100);
  }
}

TEST_F(PictureLoader, ImageControlCentresOrStretches) {
  TResult<TPicture> picture = LoadPicture(Path("a.png"));
  ASSERT_TRUE(picture.Ok());
  TImage image;
  image.resize(100, 80);
  image.SetPicture(picture.Value());
  // Centred in a 100 x 80 control: x = (100 - 40) / 2 = 30 and y = (80 - 30) / 2 = 25.
  EXPECT_EQ(image.PictureRect(), QRect(30, 25, 40, 30));
  image.resize(20, 10);  // larger than the control: centred, cut at its edges
  // (20 - 40) / 2 = -10 and (10 - 30) / 2 = -10, so the picture starts above and to the left of
  // the control.
  EXPECT_EQ(image.PictureRect(), QRect(-10, -10, 40, 30));
  image.SetStretch(true);
  // When stretched, the picture fills the whole control.
  EXPECT_EQ(image.PictureRect(), QRect(0, 0, 20, 10));
}

}  // namespace
