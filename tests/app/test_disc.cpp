/*
 * Builds the test disc. StandardDiscContent gives the catalogue records as tab-separated UTF-8
 * lines. CatalogueImage turns each of the five lists into a section of code page 1250 lines and
 * packs the sections with MakeCatalogueImage into the bytes of vexa.dat. The TTestDisc constructor
 * writes that file into its temporary directory, together with the program files, a screenshot
 * and, when asked, snd.dll. WriteFile and WritePng create missing parent folders first, so callers
 * may pass nested paths.
 */
#include "tests/app/test_disc.h"

#include "base/code_page.h"
#include "tests/catalogue/catalogue_image.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace {

// value() throws std::bad_optional_access when a line holds a character with no byte in the code
// page, so bad test data fails the test instead of being stored.
std::string Cp1250(const std::string& utf8) { return Utf8ToCp1250(utf8).value(); }

// A section: its lines, each closed by CR LF, and the one more byte the loader never examines.
std::string Section(const std::vector<std::string>& lines) {
  std::string section;
  for (const std::string& line : lines) section += Cp1250(line) + "\r\n";
  return section + '\0';
}

}  // namespace

// The parent keys "root", "ROOT", "Root" and "gry" differ from the keys only in letter case.
// "Pusta" has no programs. Szachy's BRAK.EXE and BRAK.PNG are never written, program 3's
// BRAKKATALOG folder is never created, and Zepsuty's BRAK.EXE is missing. Rajd's info path is
// given in lower case while the file is written as PROGRAMY/RAJD/INFO.TXT.
TTestDiscContent StandardDiscContent() {
  TTestDiscContent c;
  // Number, ParentKey, Key, Caption, Description
  c.Categories1 = {
      "1\troot\tGRY\tGry\tGry komputerowe wszelkiego rodzaju",
      "2\tGRY\tGRY-AKC\tAkcja\tGry zręcznościowe",
      "3\tgry\tGRY-LOG\tLogiczne\tŁamigłówki i gry logiczne",
      "4\tROOT\tNARZ\tNarzędzia\tPrzydatne programy",
      "5\tRoot\tPUSTA\tPusta\tKategoria bez programów",
  };
  // Number, Name, Description, CategoryKey, System, Version, Requirements, DiskSize,
  // MagazineRef, TargetDir, CopyPath, ExecPath, InstallPath, InfoPath, ScreenshotPath,
  // ArchiveName, Tag
  c.Programs1 = {
      "1\tKosmiczny rajd\tWyścigi w kosmosie.\tGRY-AKC\tWindows 95\t1.2\tPentium 100\t2 MB\t"
      "VEXA 5/99\tRAJD\tPROGRAMY\\RAJD\\\tPROGRAMY\\RAJD\\RAJD.EXE\tPROGRAMY\\RAJD\\SETUP.EXE\t"
      "programy\\rajd\\info.txt\tPROGRAMY\\RAJD\\SHOT.PNG\t\t0",
      "2\tSzachy\tKlasyczne szachy.\tgry-akc\tWindows 98\t\t\t1 MB\t\tSZACHY\t\t"
      "PROGRAMY\\SZACHY\\BRAK.EXE\t\t\tPROGRAMY\\SZACHY\\BRAK.PNG\t\t0",
      "3\tBez danych\tProgram bez pól podpowiedzi.\tGRY-AKC\t\t\t\t\t\t\t\t"
      "BRAKKATALOG\\X.EXE\t\t\t\t\t0",
      "4\tSudoku\tŁamigłówka liczbowa.\tGRY-LOG\tDOS\t2.0\t\t300 KB\tVEXA 4/99\tSUDOKU\t"
      "PROGRAMY\\SUDOKU\\\tPROGRAMY\\SUDOKU\\SUDOKU.EXE\t\t\t\t\t0",
      "5\tEdytor\tEdytor tekstu.\tNARZ\tWindows 95\t3.1\t8 MB RAM\t4 MB\tVEXA 5/99\tEDYTOR\t"
      "PROGRAMY\\EDYTOR\\\tPROGRAMY\\EDYTOR\\EDIT.EXE\t\t\t\t\t0",
      "6\tZepsuty\tPlik programu zginął.\tNARZ\t\t\t\t\t\t\t\tPROGRAMY\\EDYTOR\\BRAK.EXE\t\t\t\t\t0",
  };
  // The second layout has two root categories and two programs, each filed under one of them.
  c.Categories2 = {
      "1\troot\tWIN\tWindows\tProgramy dla Windows",
      "2\troot\tDOS\tDOS\tProgramy dla DOS",
  };
  c.Programs2 = {
      "1\tKosmiczny rajd\tWyścigi w kosmosie.\tWIN\tWindows 95\t1.2\t\t2 MB\t\tRAJD\t"
      "PROGRAMY\\RAJD\\\tPROGRAMY\\RAJD\\RAJD.EXE\t\t\t\t\t0",
      "2\tSudoku\tŁamigłówka liczbowa.\tDOS\tDOS\t2.0\t\t300 KB\t\tSUDOKU\t\t"
      "PROGRAMY\\SUDOKU\\SUDOKU.EXE\t\t\t\t\t0",
  };
  // One record of four tab-separated fields, which becomes a one-line section.
  c.DiscInfo = "Wstęp\tVEXA-CD 5/99\tProgramy na płycie\tKoniec";
  return c;
}

std::string CatalogueImage(const TTestDiscContent& content) {
  // Section order: categories and programs of the first layout, then of the second, then the disc
  // info.
  return MakeCatalogueImage({Section(content.Categories1), Section(content.Programs1),
                             Section(content.Categories2), Section(content.Programs2),
                             Section({content.DiscInfo})});
}

TTestDisc::TTestDisc(const TTestDiscContent& content) {
  WriteFile("vexa.dat", CatalogueImage(content));
  // WithArchive only decides whether an empty snd.dll is written.
  if (content.WithArchive) WriteFile("snd.dll", "");
  WriteFile("PROGRAMY/RAJD/RAJD.EXE", "MZ");
  WriteFile("PROGRAMY/RAJD/SETUP.EXE", "MZ");
  WriteFile("PROGRAMY/RAJD/INFO.TXT", "Informacje");
  WritePng("PROGRAMY/RAJD/SHOT.PNG", 64, 48);
  WriteFile("PROGRAMY/SUDOKU/SUDOKU.EXE", "MZ");
  WriteFile("PROGRAMY/EDYTOR/EDIT.EXE", "MZ");
}

void TTestDisc::WriteFile(const std::string& relativePath, const std::string& bytes) const {
  const QString path = FDir.filePath(QString::fromStdString(relativePath));
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  // A file that cannot be opened is skipped without notice, and the number of bytes written is not
  // checked.
  if (file.open(QIODevice::WriteOnly)) file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

void TTestDisc::WritePng(const std::string& relativePath, int width, int height) const {
  const QString path = FDir.filePath(QString::fromStdString(relativePath));
  QDir().mkpath(QFileInfo(path).path());
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  // A 64 by 48 image in one colour; the result of save is not checked.
  image.save(path, "PNG");
}
