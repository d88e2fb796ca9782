// A small disc for the browser's window tests, written into a temporary directory from text:
// a catalogue with two layouts (root keys in several letter cases, nested and empty categories,
// programs with and without paths and hint fields), program files, a screenshot and an archive
// index. Text is given in UTF-8 and stored in code page 1250 as on a real disc.
#pragma once

#include <QTemporaryDir>

#include <string>
#include <vector>

struct TTestDiscContent {
  std::vector<std::string> Categories1, Programs1, Categories2, Programs2;
  std::string DiscInfo;
  bool WithArchive = true;
};

// The catalogue and files every window test starts from.
TTestDiscContent StandardDiscContent();

class TTestDisc {
 public:
  explicit TTestDisc(const TTestDiscContent& content = StandardDiscContent());

  // The disc's directory with a trailing '/'.
  std::string Root() const { return FDir.path().toStdString() + "/"; }
  // Writes a file of the disc (parents created).
  void WriteFile(const std::string& relativePath, const std::string& bytes) const;
  void WritePng(const std::string& relativePath, int width, int height) const;

 private:
  QTemporaryDir FDir;
};

// A catalogue image ("vexa.dat" bytes) from UTF-8 lines; each line is one record, fields
// separated by TAB.
std::string CatalogueImage(const TTestDiscContent& content);
