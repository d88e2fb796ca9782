/*
 * Tests the hint window: measuring text whose lines are split by carriage returns, showing a hint
 * sized to its text at a given point, and placing it so that it stays whole on the primary screen.
 */
#include "browser/ui/hint_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

// The expected placements use the screen's full geometry, not its available area, so they follow
// whatever primary screen the test runs on.
QRect ScreenArea() { return QGuiApplication::primaryScreen()->geometry(); }

}  // namespace

TEST(HintWindow, MeasuresCrSeparatedLines) {
  const QFontMetrics fm(QFont("DejaVu Sans", 9));
  EXPECT_EQ(MultiLineTextHeight("a", fm), fm.height());
  EXPECT_EQ(MultiLineTextHeight("System: X\rWersja: 1\rNa dysku: 2 MB", fm), 3 * fm.height());
  EXPECT_EQ(MultiLineTextWidth("kr\rnajdłuższa linia\rśrednia", fm),
            fm.horizontalAdvance("najdłuższa linia"));
  EXPECT_EQ(MultiLineTextWidth("", fm), 0);
}

TEST(HintWindow, ShownSizedToItsTextAtThePoint) {
  THintWindow hint;
  const QString text = "System: Windows 95\rNa dysku: 2 MB";
  ShowHintAt(hint, 100, 120, text);
  const QFontMetrics fm(hint.font());
  EXPECT_TRUE(hint.isVisible());
  EXPECT_EQ(hint.Caption(), text);
  // The window's top-left is the asked point, and its size is the text plus 6 pixels in each
  // direction.
  EXPECT_EQ(hint.geometry(), QRect(100, 120, MultiLineTextWidth(text, fm) + 6,
                                   MultiLineTextHeight(text, fm) + 6));
  EXPECT_TRUE(hint.testAttribute(Qt::WA_ShowWithoutActivating));
  EXPECT_TRUE(hint.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST(HintWindow, KeptOnTheScreenWithItsFullSize) {
  const QRect area = ScreenArea();
  struct TCase {
    const char* What;
    QRect Asked;
    QRect Expected;
  };
  // QRect::bottom() is top + height - 1, so a 40-high hint asked at bottom - 5 moves up to bottom
  // - 39, which puts its last row on the screen's last row. A hint wider than the screen keeps its
  // width and is pinned at x = 0.
  const TCase cases[] = {
      {"inside", QRect(10, 10, 100, 40), QRect(10, 10, 100, 40)},
      {"below the bottom", QRect(10, area.bottom() - 5, 100, 40),
       QRect(10, area.bottom() - 39, 100, 40)},
      {"beyond the right", QRect(area.right() - 20, 10, 100, 40),
       QRect(area.right() - 99, 10, 100, 40)},
      {"both", QRect(area.right() - 20, area.bottom() - 5, 100, 40),
       QRect(area.right() - 99, area.bottom() - 39, 100, 40)},
      {"wider than the screen", QRect(30, 10, area.width() + 50, 40),
       QRect(0, 10, area.width() + 50, 40)},
  };
  // One window is placed again for each case, and every placement must leave it visible.
  THintWindow hint;
  for (const TCase& c : cases) {
    PlaceHintWindow(hint, c.Asked, "tekst");
    EXPECT_EQ(hint.geometry(), c.Expected) << c.What;
    EXPECT_TRUE(hint.isVisible()) << c.What;
  }
}
