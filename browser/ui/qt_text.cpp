/*
 * Converts between code page 1250 bytes and Qt text, one character per byte, refusing text the
 * code page cannot hold.
 */
#include "browser/ui/qt_text.h"

#include "base/code_page.h"

#include <QList>

QString Cp1250ToQString(std::string_view text) {
  QString out;
  out.reserve(static_cast<qsizetype>(text.size()));
  for (unsigned char c : text) out += QChar(Cp1250ToUnicode(c));
  return out;
}

QString Cp1250ToShownText(std::string_view text) {
  if (text.size() <= kShownTextMax) return Cp1250ToQString(text);
  // Each byte is one character, so cutting at kShownTextMax bytes never splits a character.
  return Cp1250ToQString(text.substr(0, kShownTextMax)) + QChar(0x2026);
}

QString PlainToolTip(const QString& text) {
  if (text.isEmpty()) return text;
  return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

std::optional<std::string> QStringToCp1250(const QString& text) {
  std::string out;
  out.reserve(static_cast<std::size_t>(text.size()));
  for (char32_t cp : text.toUcs4()) {
    const auto byte = UnicodeToCp1250(cp);
    // A single character without a byte fails the whole conversion rather than being dropped.
    if (!byte) return std::nullopt;
    out += static_cast<char>(*byte);
  }
  return out;
}
