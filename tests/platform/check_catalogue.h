// The catalogue of a disc laid out by a test of vexa-disc check, written from readable lines,
// and the check's output split into lines.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

// A section: its lines, each ended by CR LF (or the line end given), and the one byte the reader
// never looks at.
inline std::string Section(const std::vector<std::string>& lines,
                           const std::string& lineEnd = "\r\n") {
  std::string text;
  for (const auto& line : lines) text += line + lineEnd;
  return text.empty() ? text : text + "\x1A";
}

inline void PutWord(std::string& image, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) image[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

using TLines = std::vector<std::string>;

// The catalogue file: the header of section offsets and sizes, then the five sections.
inline std::string Catalogue(const TLines& categories1, const TLines& programs1, const TLines& categories2,
                      const TLines& programs2, const TLines& discInfo,
                      const std::string& lineEnd = "\r\n") {
  const TLines* sections[] = {&categories1, &programs1, &categories2, &programs2, &discInfo};
  std::string image(44, '\0');
  for (size_t s = 0; s < 5; ++s) {
    const std::string body = Section(*sections[s], lineEnd);
    PutWord(image, 4 + 8 * s, static_cast<uint32_t>(image.size()));
    PutWord(image, 8 + 8 * s, static_cast<uint32_t>(body.size()));
    image += body;
  }
  return image;
}

// A program line: name, category, TargetDir, CopyPath, the four action paths, ArchiveName.
inline std::string Program(const std::string& name, const std::string& category, const std::string& target,
                    const std::string& copy, const std::string& exec, const std::string& install,
                    const std::string& info, const std::string& shot, const std::string& archive) {
  return "1\t" + name + "\topis\t" + category + "\tWindows\t1.0\t\t1 MB\t12/2001\t" + target +
         "\t" + copy + "\t" + exec + "\t" + install + "\t" + info + "\t" + shot + "\t" + archive +
         "\t0";
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}
