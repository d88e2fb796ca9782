/*
 * Turns a Windows colour value into a QColor. When the high flag bit is set, the low byte is
 * looked up in the system-colour table and the desktop palette's colour for that role is returned.
 * Otherwise the low three bytes are read as red, green and blue.
 */
#include "slajdy/windows_color.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

constexpr uint32_t kSystemColorFlag = 0x80000000u;

struct TSystemColor {
  uint32_t Index;  // COLOR_* of the Windows API
  QPalette::ColorRole Role;
};

// The system colours a form or a label is commonly given, and their palette counterparts.
constexpr TSystemColor kSystemColors[] = {
    {1, QPalette::Window},        {4, QPalette::Window},         {5, QPalette::Base},
    {7, QPalette::WindowText},    {8, QPalette::Text},           {9, QPalette::HighlightedText},
    {13, QPalette::Highlight},    {14, QPalette::HighlightedText}, {15, QPalette::Button},
    {16, QPalette::Dark},         {18, QPalette::ButtonText},    {20, QPalette::Light},
    {23, QPalette::ToolTipText},  {24, QPalette::ToolTipBase},   {26, QPalette::Link},
};

}  // namespace

QColor ColorFromWindows(int32_t value) {
  const uint32_t bits = static_cast<uint32_t>(value);
  if (bits & kSystemColorFlag) {
    // Only the low byte is compared. A flagged value whose index is not in the table falls through
    // and is read as RGB from its low bytes.
    const uint32_t index = bits & 0xFFu;
    for (const TSystemColor& system : kSystemColors) {
      if (system.Index == index) return QGuiApplication::palette().color(system.Role);
    }
  }
  // With 0x00FF0000, red is 0, green is 0 and blue is 255.
  return QColor(static_cast<int>(bits & 0xFFu), static_cast<int>((bits >> 8) & 0xFFu),
                static_cast<int>((bits >> 16) & 0xFFu));
}
