// Code page 1250 text of the engines on Qt's side: what the windows show and what the user types.
#pragma once

#include <QString>

#include <optional>
#include <string>
#include <string_view>

QString Cp1250ToQString(std::string_view text);

// The most of one text from the disc that a text control shows (a description, a hint field, an
// archive entry's detail): far beyond any real description, while megabytes would keep the
// window busy for seconds.
inline constexpr std::size_t kShownTextMax = 64 * 1024;
// Text for a text control: Cp1250ToQString of at most kShownTextMax bytes, and "…" after a text
// that was cut.
QString Cp1250ToShownText(std::string_view text);
// Nothing when the text holds a character code page 1250 cannot hold (such text matches nothing).
std::optional<std::string> QStringToCp1250(const QString& text);

// A tool tip that shows Text exactly as it stands. Qt takes a tool tip that looks like HTML for
// rich text, so text from a disc ("<b>" in a path) is escaped into a rich text of its own.
// Empty stays empty (no tool tip).
QString PlainToolTip(const QString& text);
