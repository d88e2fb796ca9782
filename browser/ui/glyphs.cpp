/*
 * Draws every browser picture with QPainter onto transparent pixmaps through Paint. Tree glyphs
 * are painted in pixel coordinates at 14 pixels without antialiasing. Command glyphs are drawn on
 * a 24-unit grid and wrapped in a TGlyphEngine that scales, paints and caches each size and mode
 * on first request. Dialog button glyphs are painted once at 16 pixels and the application icon at
 * three sizes, all sharing a small palette and the round-capped Pen.
 */
#include "browser/ui/glyphs.h"

#include <QApplication>
#include <QFont>
#include <QIconEngine>
#include <QStyle>
#include <QStyleOption>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>
#include <map>
#include <utility>

namespace {

// The shared palette: the folder fill and its outline, an ink for lines, and green, red and blue
// accents.
const QColor kFolder(0xE8, 0xB8, 0x3A);
const QColor kFolderDark(0x9C, 0x72, 0x10);
const QColor kInk(0x20, 0x30, 0x50);
const QColor kGreen(0x2E, 0x8B, 0x3A);
const QColor kRed(0xC0, 0x2A, 0x2A);
const QColor kBlue(0x2A, 0x5C, 0xB0);

// Fills with transparent first, so only what draw paints shows, then draws antialiased unless draw
// turns it off.
QPixmap Paint(int width, int height, const std::function<void(QPainter&)>& draw) {
  QPixmap pixmap(width, height);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  draw(painter);
  return pixmap;
}

QPen Pen(const QColor& color, qreal width) {
  return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// ---- tree icons ------------------------------------------------------------------------------

void DrawClosedFolder(QPainter& p) {
  // Coordinates end in .5 so the 1-pixel outline falls on pixel centres and stays one pixel wide
  // with antialiasing off.
  p.setPen(Pen(kFolderDark, 1));
  p.setBrush(kFolder);
  QPainterPath tab;
  tab.moveTo(1.5, 3.5);
  tab.lineTo(5.5, 3.5);
  tab.lineTo(6.5, 4.5);
  tab.lineTo(12.5, 4.5);
  tab.lineTo(12.5, 11.5);
  tab.lineTo(1.5, 11.5);
  tab.closeSubpath();
  p.drawPath(tab);
  p.drawLine(QPointF(1.5, 6.0), QPointF(12.5, 6.0));
}

void DrawOpenFolder(QPainter& p) {
  p.setPen(Pen(kFolderDark, 1));
  // The back is drawn darker and first; the lighter front flap drawn after it covers its lower
  // part.
  p.setBrush(kFolder.darker(115));
  QPainterPath back;
  back.moveTo(1.5, 3.5);
  back.lineTo(5.5, 3.5);
  back.lineTo(6.5, 4.5);
  back.lineTo(11.5, 4.5);
  back.lineTo(11.5, 11.5);
  back.lineTo(1.5, 11.5);
  back.closeSubpath();
  p.drawPath(back);
  p.setBrush(kFolder.lighter(115));
  QPainterPath front;
  front.moveTo(3.5, 6.5);
  front.lineTo(13.5, 6.5);
  front.lineTo(11.5, 11.5);
  front.lineTo(1.5, 11.5);
  front.closeSubpath();
  p.drawPath(front);
}

void DrawLeaf(QPainter& p) {
  p.setPen(Pen(QColor(0x70, 0x70, 0x70), 1));
  p.setBrush(Qt::white);
  QPainterPath page;
  page.moveTo(2.5, 1.5);
  page.lineTo(8.5, 1.5);
  page.lineTo(11.5, 4.5);
  page.lineTo(11.5, 12.5);
  page.lineTo(2.5, 12.5);
  page.closeSubpath();
  p.drawPath(page);
  p.setPen(Pen(kBlue, 1));
  for (qreal y : {5.5, 7.5, 9.5}) p.drawLine(QPointF(4.5, y), QPointF(9.5, y));
}

// ---- command glyphs (drawn on a 24 x 24 grid) --------------------------------------------------

void DrawExit(QPainter& p) {
  // Command glyphs use 24-unit coordinates; the engine scales the painter to the size asked for.
  p.setPen(Pen(kInk, 1.5));
  p.setBrush(QColor(0xB0, 0x80, 0x50));
  p.drawRect(QRectF(4, 3, 10, 18));
  p.setBrush(kInk);
  p.drawEllipse(QPointF(11.5, 12), 1, 1);
  p.setPen(Pen(kRed, 2.2));
  p.drawLine(QPointF(14, 12), QPointF(21, 12));
  p.drawLine(QPointF(18, 9), QPointF(21, 12));
  p.drawLine(QPointF(18, 15), QPointF(21, 12));
}

void DrawFind(QPainter& p) {
  p.setPen(Pen(kInk, 2));
  p.setBrush(QColor(0xD8, 0xEC, 0xFF));
  p.drawEllipse(QPointF(10, 10), 6, 6);
  p.setPen(Pen(kInk, 3.2));
  p.drawLine(QPointF(14.5, 14.5), QPointF(20.5, 20.5));
}

void DrawOption(QPainter& p) {
  p.setPen(Pen(kInk, 1.5));
  p.setBrush(QColor(0xC8, 0xCC, 0xD4));
  QPainterPath gear;
  constexpr int kTeeth = 8;
  for (int i = 0; i < kTeeth * 2; ++i) {
    // Sixteen points, alternately at radius 9 and 6.5 and stepping by pi / 8 (22.5 degrees), trace
    // eight teeth around the centre 12, 12.
    const qreal angle = i * 3.14159265 / kTeeth;
    const qreal r = (i % 2 == 0) ? 9.0 : 6.5;
    const QPointF point(12 + r * std::cos(angle), 12 + r * std::sin(angle));
    i == 0 ? gear.moveTo(point) : gear.lineTo(point);
  }
  gear.closeSubpath();
  p.drawPath(gear);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(12, 12), 2.5, 2.5);
}

// Shared by the help command glyph and, scaled to 16 pixels, the help dialog button glyph.
void DrawQuestion(QPainter& p, const QColor& disc) {
  p.setPen(Qt::NoPen);
  p.setBrush(disc);
  p.drawEllipse(QPointF(12, 12), 10, 10);
  p.setPen(Qt::white);
  QFont font;
  font.setBold(true);
  font.setPixelSize(15);
  p.setFont(font);
  p.drawText(QRectF(2, 2, 20, 20), Qt::AlignCenter, QStringLiteral("?"));
}

void DrawTree(QPainter& p) {
  p.setPen(Pen(kInk, 1.5));
  p.drawLine(QPointF(6, 7), QPointF(6, 19));
  p.drawLine(QPointF(6, 12), QPointF(12, 12));
  p.drawLine(QPointF(6, 19), QPointF(12, 19));
  p.setBrush(kFolder);
  p.setPen(Pen(kFolderDark, 1));
  p.drawRect(QRectF(2, 2, 9, 6));
  p.drawRect(QRectF(12, 9, 9, 6));
  p.drawRect(QRectF(12, 16, 9, 6));
}

void DrawInfoDisc(QPainter& p) {
  p.setPen(Qt::NoPen);
  p.setBrush(kBlue);
  p.drawEllipse(QPointF(12, 12), 10, 10);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(12, 7), 1.8, 1.8);
  // A dot above and a rounded bar below form the letter i on the disc.
  p.drawRoundedRect(QRectF(10.4, 10, 3.2, 9), 1, 1);
}

void DrawExec(QPainter& p) {
  p.setPen(Pen(kGreen.darker(130), 1.5));
  p.setBrush(kGreen);
  QPainterPath play;
  play.moveTo(7, 4);
  play.lineTo(20, 12);
  play.lineTo(7, 20);
  play.closeSubpath();
  p.drawPath(play);
}

void DrawInstall(QPainter& p) {
  p.setPen(Pen(kInk, 1.5));
  p.setBrush(QColor(0xD9, 0xB2, 0x7C));
  p.drawRect(QRectF(3, 12, 18, 9));
  p.setPen(Pen(kBlue, 2.5));
  p.drawLine(QPointF(12, 2), QPointF(12, 12));
  p.drawLine(QPointF(8, 8.5), QPointF(12, 12.5));
  p.drawLine(QPointF(16, 8.5), QPointF(12, 12.5));
}

void DrawCopy(QPainter& p) {
  p.setPen(Pen(kInk, 1.3));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(3, 3, 11, 14));
  p.setBrush(QColor(0xE6, 0xF0, 0xFF));
  p.drawRect(QRectF(9, 8, 11, 14));
  p.setPen(Pen(kBlue, 1));
  for (qreal y : {12.0, 15.0, 18.0}) p.drawLine(QPointF(11.5, y), QPointF(17.5, y));
}

void DrawView(QPainter& p) {
  p.setPen(Pen(kInk, 1.5));
  p.setBrush(QColor(0xBF, 0xE0, 0xFF));
  p.drawRect(QRectF(2.5, 4.5, 19, 15));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xF5, 0xC5, 0x18));
  p.drawEllipse(QPointF(16.5, 9), 2, 2);
  p.setBrush(kGreen);
  QPainterPath hills;
  hills.moveTo(3.3, 18.7);
  hills.lineTo(9, 11);
  hills.lineTo(13, 16);
  hills.lineTo(15.5, 13.5);
  hills.lineTo(20.7, 18.7);
  hills.closeSubpath();
  p.drawPath(hills);
}

// ---- dialog button stand-ins (16 x 16) -----------------------------------------------------------

void DrawCheck(QPainter& p, qreal dx) {
  // dx shifts the whole check right; the double check draws a second one 6 units along.
  p.setPen(Pen(kGreen, 2.4));
  p.drawLine(QPointF(2 + dx, 8.5), QPointF(6 + dx, 12.5));
  p.drawLine(QPointF(6 + dx, 12.5), QPointF(13 + dx, 3.5));
}

void DrawCross(QPainter& p, const QColor& color) {
  p.setPen(Pen(color, 2.4));
  p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
  p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
}

// A command glyph is drawn when a button first shows it, at the size shown, and kept: the main
// window's eleven buttons then cost nothing before its first paint but the sizes it paints.
class TGlyphEngine : public QIconEngine {
 public:
  explicit TGlyphEngine(void (*draw)(QPainter&)) : FDraw(draw) {}

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    // Glyphs are square: the smaller side is used, at least 1, so a 32 x 24 request gives 24 x 24.
    const int side = qMax(1, qMin(size.width(), size.height()));
    // Keyed by side and mode; state is ignored, so On and Off share one pixmap.
    const auto key = std::make_pair(side, static_cast<int>(mode));
    const auto cached = FPixmaps.find(key);
    if (cached != FPixmaps.end()) return cached->second;
    QPixmap pixmap;
    // Normal and Active are painted directly; other modes, such as Disabled, are derived by the
    // style from the Normal pixmap, which the recursive call also caches.
    if (mode == QIcon::Normal || mode == QIcon::Active) {
      pixmap = Paint(side, side, [this, side](QPainter& p) {
        p.scale(side / 24.0, side / 24.0);
        FDraw(p);
      });
    } else {
      const QPixmap normal = this->pixmap(QSize(side, side), QIcon::Normal, state);
      QStyleOption option;
      option.palette = QApplication::palette();
      pixmap = QApplication::style()->generatedIconPixmap(mode, normal, &option);
    }
    FPixmaps.emplace(key, pixmap);
    return pixmap;
  }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    // Pixmaps are requested in device pixels: a 24 x 24 rect at ratio 2 gets a 48-pixel pixmap,
    // marked with ratio 2 so it fills the 24 logical pixels.
    const qreal scale = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
    QPixmap shown = pixmap(rect.size() * scale, mode, state);
    shown.setDevicePixelRatio(scale);
    painter->drawPixmap(rect.topLeft(), shown);
  }

  // Any size can be drawn, so the size asked for is the size given.
  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }

  // The copy shares the drawing function and starts with an empty cache.
  QIconEngine* clone() const override { return new TGlyphEngine(FDraw); }

 private:
  void (*FDraw)(QPainter&);
  // One pixmap per side and mode requested; entries are never removed.
  std::map<std::pair<int, int>, QPixmap> FPixmaps;
};

// The QIcon takes ownership of the engine.
QIcon Glyph24(void (*draw)(QPainter&)) { return QIcon(new TGlyphEngine(draw)); }

void DrawHelpGlyph(QPainter& p) { DrawQuestion(p, kBlue); }

}  // namespace

QPixmap TreeGlyph(TTreeGlyph kind) {
  return Paint(kTreeGlyphSize, kTreeGlyphSize, [kind](QPainter& p) {
    // Tree glyphs are painted without antialiasing so their 1-pixel lines stay on whole pixels at
    // 14 pixels.
    p.setRenderHint(QPainter::Antialiasing, false);
    switch (kind) {
      case TTreeGlyph::Closed: DrawClosedFolder(p); break;
      case TTreeGlyph::Open: DrawOpenFolder(p); break;
      case TTreeGlyph::Leaf: DrawLeaf(p); break;
    }
  });
}

QPixmap ProgramIconPicture() {
  // A gradient disc of radius 26 centred at 29, 29 fills the 58-pixel height; the two lines of
  // text start at x 60 and run to the 158-pixel edge.
  return Paint(kProgramIconWidth, kProgramIconHeight, [](QPainter& p) {
    // A disc on the left, the product name beside it.
    QRadialGradient disc(QPointF(29, 29), 26);
    disc.setColorAt(0.0, QColor(0xF4, 0xF8, 0xFF));
    disc.setColorAt(0.6, QColor(0xB8, 0xC8, 0xE8));
    disc.setColorAt(1.0, QColor(0x7A, 0x8E, 0xC0));
    p.setPen(Pen(kInk, 1.2));
    p.setBrush(disc);
    p.drawEllipse(QPointF(29, 29), 26, 26);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(29, 29), 6, 6);
    QFont font;
    font.setBold(true);
    font.setPixelSize(26);
    p.setFont(font);
    p.setPen(kInk);
    p.drawText(QRectF(60, 2, 98, 32), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("VEXA"));
    font.setPixelSize(20);
    p.setFont(font);
    p.setPen(kRed);
    p.drawText(QRectF(60, 30, 98, 26), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("CD"));
  });
}

// Each call makes a new engine with an empty cache, so glyphs are cached per icon; About and Info
// share one drawing.
QIcon CommandGlyph(TCommandGlyph kind) {
  switch (kind) {
    case TCommandGlyph::Exit: return Glyph24(DrawExit);
    case TCommandGlyph::Find: return Glyph24(DrawFind);
    case TCommandGlyph::Option: return Glyph24(DrawOption);
    case TCommandGlyph::Help: return Glyph24(DrawHelpGlyph);
    case TCommandGlyph::Tree: return Glyph24(DrawTree);
    case TCommandGlyph::About: return Glyph24(DrawInfoDisc);
    case TCommandGlyph::Exec: return Glyph24(DrawExec);
    case TCommandGlyph::Install: return Glyph24(DrawInstall);
    case TCommandGlyph::Copy: return Glyph24(DrawCopy);
    case TCommandGlyph::Info: return Glyph24(DrawInfoDisc);
    case TCommandGlyph::View: return Glyph24(DrawView);
  }
  // A value outside the enum gives a null icon.
  return {};
}

QIcon DialogButtonGlyph(int number) {
  // Painted once at 16 pixels into a plain pixmap icon, unlike the command glyphs.
  return QIcon(Paint(16, 16, [number](QPainter& p) {
    switch (number) {
      case 0:  // Tak
      case 2:  // OK
        DrawCheck(p, 0);
        break;
      case 7:  // Wszystko
      case 9:  // Tak dla wszystkich
        // Shrinks x to 0.8 so two checks fit: the second spans 8 to 19 units, which becomes 6.4 to
        // 15.2 pixels.
        p.scale(0.8, 1.0);
        DrawCheck(p, 0);
        DrawCheck(p, 6);
        break;
      case 1:  // Nie
      case 8:  // Nie dla wszystkich
        p.setPen(Pen(kRed, 2));
        p.drawEllipse(QPointF(8, 8), 6, 6);
        p.drawLine(QPointF(3.8, 12.2), QPointF(12.2, 3.8));
        break;
      case 3:  // Anuluj
      case 4:  // Przerwij
        DrawCross(p, kRed);
        break;
      case 5:  // Ponów próbę
        p.setPen(Pen(kBlue, 2));
        // Angles are in sixteenths of a degree: the arc starts at 60 degrees and runs 300, leaving
        // a gap at the upper right where the arrow head is drawn.
        p.drawArc(QRectF(2.5, 2.5, 11, 11), 60 * 16, 300 * 16);
        p.drawLine(QPointF(11, 1.5), QPointF(11.5, 5));
        p.drawLine(QPointF(11.5, 5), QPointF(8, 5.5));
        break;
      case 6:  // Ignoruj
        p.setPen(Pen(kInk, 2));
        p.drawLine(QPointF(3, 8), QPointF(13, 8));
        break;
      // Number 10 and any number outside 0 to 9 get the question mark.
      default:  // Pomoc
        // Scales the 24-unit question glyph down to 16 pixels.
        p.scale(16.0 / 24.0, 16.0 / 24.0);
        DrawQuestion(p, kBlue);
        break;
    }
  }));
}

QIcon ApplicationIcon() {
  QIcon icon;
  // Three sizes are stored so the icon can pick the nearest one for each use.
  for (int size : {16, 32, 48}) {
    icon.addPixmap(Paint(size, size, [size](QPainter& p) {
      p.scale(size / 24.0, size / 24.0);
      QRadialGradient disc(QPointF(12, 12), 11);
      disc.setColorAt(0.0, QColor(0xF4, 0xF8, 0xFF));
      disc.setColorAt(1.0, QColor(0x7A, 0x8E, 0xC0));
      p.setPen(Pen(kInk, 1));
      p.setBrush(disc);
      p.drawEllipse(QPointF(12, 12), 11, 11);
      p.setBrush(Qt::white);
      p.drawEllipse(QPointF(12, 12), 3, 3);
    }));
  }
  return icon;
}
