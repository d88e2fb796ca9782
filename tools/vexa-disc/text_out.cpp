#include "tools/vexa-disc/text_out.h"

#include <cstdio>

#include "base/code_page.h"

std::string ToOutputText(std::string_view cp1250) {
  std::string out;
  out.reserve(cp1250.size());
  size_t runStart = 0;
  const auto flush = [&](size_t end) {
    out += Cp1250ToUtf8(cp1250.substr(runStart, end - runStart));
  };
  for (size_t i = 0; i < cp1250.size(); ++i) {
    const auto b = static_cast<unsigned char>(cp1250[i]);
    if (b >= 0x20 && b != 0x7F) continue;
    flush(i);
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += "\\x";
    out += kHex[b >> 4];
    out += kHex[b & 0xF];
    runStart = i + 1;
  }
  flush(cp1250.size());
  return out;
}

void PrintFields(const std::vector<std::string_view>& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += '\t';
    line += ToOutputText(fields[i]);
  }
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stdout);
}

std::string OutputText(std::string_view value) {
  const std::string utf8 = IsValidUtf8(value) ? std::string(value) : Cp1250ToUtf8(value);
  std::string out;
  for (char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}
