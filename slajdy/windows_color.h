// Windows colour values as the INI file gives them: 0x00BBGGRR for a colour of its own, or
// 0x80000000 plus a system colour index (the button face, the window text, ...), which is taken
// from the desktop's palette.
#pragma once

#include <QColor>

#include <cstdint>

QColor ColorFromWindows(int32_t value);
