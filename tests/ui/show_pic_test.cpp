/*
 * Tests the picture viewer: fitting a picture to a screen, showing nothing for a missing file, the
 * viewer's geometry and its closing on a key or a click, and an error report for a file that
 * cannot be decoded. Dialogs go through TScriptedDialogRunner: each pushed callback receives the
 * shown dialog and returns its result, and the runner records each dialog it shows in Shown.
 */
#include "browser/ui/dialog_runner.h"
#include "browser/ui/image_control.h"
#include "browser/ui/show_pic.h"

#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QProgressBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

TEST(ShowPic, FitsPicturesToTheScreen) {
  struct TCase {
    QSize Picture;
    QRect Window;
    bool Stretch;
  };
  const QSize screen(1024, 768);
  // The window is the picture plus 2. For 640 x 480 it is centred: (1024 - 642) / 2 = 191 and (768
  // - 482) / 2 = 143. For 2000 x 1000 the height is 1024 * 1002 / 2002 = 512 (rounded down), so y
  // = (768 - 512) / 2 = 128. For 1000 x 2000 the width is 768 * 1002 / 2002 = 384, so x = 320. A
  // 1022 x 766 picture plus 2 fills the screen exactly, so it is not stretched.
  const TCase cases[] = {
      {QSize(640, 480), QRect(191, 143, 642, 482), false},
      // H = 1024 * 1002 div 2002
      {QSize(2000, 1000), QRect(0, 128, 1024, 512), true},
      // H = 1024 * 2002 div 1002 = 2045 > 768, so W = 768 * 1002 div 2002
      {QSize(1000, 2000), QRect(320, 0, 384, 768), true},
      {QSize(1022, 766), QRect(0, 0, 1024, 768), false},
  };
  for (const TCase& c : cases) {
    const TViewerPlacement placement = FitPictureToScreen(c.Picture, screen);
    EXPECT_EQ(placement.Window, c.Window) << c.Picture.width() << "x" << c.Picture.height();
    EXPECT_EQ(placement.Stretch, c.Stretch) << c.Picture.width() << "x" << c.Picture.height();
  }
}

TEST(ShowPic, MissingFileShowsNothing) {
  TScriptedDialogRunner runner;
  // A missing file returns false and opens no dialog at all.
  EXPECT_FALSE(ShowPicture("/nonexistent/SHOT.JPG"));
  EXPECT_TRUE(runner.Shown.empty());
}

TEST(ShowPic, ShowsThePictureFittedAndClosesOnAKeyOrAClick) {
  QTemporaryDir dir;
  const QString path = dir.filePath("shot.jpg");
  QImage image(300, 200, QImage::Format_RGB32);
  image.fill(Qt::darkGreen);
  ASSERT_TRUE(image.save(path, "JPG"));
  const QSize screen = QGuiApplication::primaryScreen()->geometry().size();

  TScriptedDialogRunner runner;
  QRect shown;
  int progress = 0;
  bool barHidden = false;
  int afterKey = 0;
  // The callback reads the viewer while it is shown. By then loading has finished, so the bar is
  // at 100 and hidden. Any key closes the viewer with result 2.
  runner.Push([&](QDialog& d) {
    shown = d.geometry();
    auto& viewer = static_cast<TShowPic&>(d);
    progress = viewer.ProgressBar()->value();
    barHidden = viewer.ProgressBar()->isHidden();
    QTest::keyClick(&d, Qt::Key_A);
    afterKey = d.result();
    return afterKey;
  });
  EXPECT_TRUE(ShowPicture(path));
  // 300 x 200 plus 2 on each axis, centred on the real screen.
  EXPECT_EQ(shown, QRect((screen.width() - 302) / 2, (screen.height() - 202) / 2, 302, 202));
  EXPECT_EQ(progress, 100);
  EXPECT_TRUE(barHidden);
  EXPECT_EQ(afterKey, 2);

  int afterClick = 0;
  runner.Push([&](QDialog& d) {
    d.show();
    auto& viewer = static_cast<TShowPic&>(d);
    // A left click on the image at (10,10) closes the viewer with the same result 2 as a key.
    QTest::mouseClick(viewer.Image(), Qt::LeftButton, {}, QPoint(10, 10));
    afterClick = d.result();
    return afterClick;
  });
  EXPECT_TRUE(ShowPicture(path));
  EXPECT_EQ(afterClick, 2);
}

TEST(ShowPic, AFileThatCannotBeDecodedGetsTheErrorReport) {
  QTemporaryDir dir;
  const QString path = dir.filePath("zepsuty.jpg");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("to nie jest JPEG");
  file.close();
  TScriptedDialogRunner runner;
  // The error report is answered with 1, and ShowPicture still returns true even though no picture
  // was shown.
  runner.PushResult(1);
  EXPECT_TRUE(ShowPicture(path));
  ASSERT_EQ(runner.Shown.size(), 1u);  // only the report, no viewer
  EXPECT_EQ(runner.Shown[0].Caption, "Błąd");
  EXPECT_FALSE(runner.Shown[0].Text.isEmpty());
}
