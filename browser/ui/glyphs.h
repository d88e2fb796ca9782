// The browser's own pictures, drawn with QPainter at run time (no image files): the three tree
// icons (14 x 14: closed folder, open folder, leaf), the product picture of the main window and
// the about box, the glyphs of the command and action buttons, and stand-ins for the dialog
// button glyphs that a Qt style does not provide.
#pragma once

#include <QIcon>
#include <QPixmap>

enum class TTreeGlyph { Closed, Open, Leaf };
enum class TCommandGlyph { Exit, Find, Option, Help, Tree, About, Exec, Install, Copy, Info, View };

constexpr int kTreeGlyphSize = 14;
constexpr int kProgramIconWidth = 158;
constexpr int kProgramIconHeight = 58;

QPixmap TreeGlyph(TTreeGlyph kind);
QPixmap ProgramIconPicture();
QIcon CommandGlyph(TCommandGlyph kind);
// A glyph for message dialog button number 0 to 10 (see ext_dial.h).
QIcon DialogButtonGlyph(int number);
// The window icon of the browser.
QIcon ApplicationIcon();
