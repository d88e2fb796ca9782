// vexa-disc check over a disc laid out in a temporary folder (or an image made of it), with a
// catalogue written here from readable lines: every kind of finding once, and a sound disc that
// passes.
#include "tests/platform/disc_image_fixture.h"
#include "tests/platform/looping_image.h"
#include "tests/platform/run_command.h"
#include "tests/platform/temp_tree.h"

#include <QImage>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>

namespace {

// A section: its lines, each ended by CR LF (or the line end given), and the one byte the reader
// never looks at.
std::string Section(const std::vector<std::string>& lines, const std::string& lineEnd = "\r\n") {
  std::string text;
  for (const auto& line : lines) text += line + lineEnd;
  return text.empty() ? text : text + "\x1A";
}

void PutWord(std::string& image, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) image[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

using TLines = std::vector<std::string>;

// The catalogue file: the header of section offsets and sizes, then the five sections.
std::string Catalogue(const TLines& categories1, const TLines& programs1, const TLines& categories2,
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
std::string Program(const std::string& name, const std::string& category, const std::string& target,
                    const std::string& copy, const std::string& exec, const std::string& install,
                    const std::string& info, const std::string& shot, const std::string& archive) {
  return "1\t" + name + "\topis\t" + category + "\tWindows\t1.0\t\t1 MB\t12/2001\t" + target +
         "\t" + copy + "\t" + exec + "\t" + install + "\t" + info + "\t" + shot + "\t" + archive +
         "\t0";
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class DiscCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FTree.File("PROGRAMY/GRY/GRA.EXE");
    FTree.File("PROGRAMY/GRY/Setup.Exe");
    FTree.File("PROGRAMY/GRY/ZLY.PNG", "not a picture");
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(QString::fromStdString(FTree.Path("PROGRAMY/GRY/gra.png"))));
  }
  TCommandResult Check() { return RunCommand({VEXA_DISC, "check", FTree.Root()}); }
  TTempTree FTree;
};

TEST_F(DiscCheckTest, ASoundDiscPasses) {
  FTree.File("vexa.dat",
             Catalogue({"1\troot\tGRY\tGry\tGry i zabawy"},
                       {Program("Gra", "gry", "GRA", "programy\\gry\\", "PROGRAMY\\GRY\\GRA.EXE",
                                "programy\\gry\\setup.exe", "", "PROGRAMY\\GRY\\GRA.PNG", "")},
                       {"1\tROOT\tWSZYSTKO\tWszystko\t"},
                       {Program("Gra", "wszystko", "GRA", "", "PROGRAMY\\GRY\\GRA.EXE", "", "", "",
                                "")},
                       {"\tVEXA\t12/2001\t"}));
  const auto checked = Check();
  EXPECT_EQ(checked.ExitCode, 0) << checked.Output;
  EXPECT_NE(checked.Output.find("no errors"), std::string::npos) << checked.Output;
}

TEST_F(DiscCheckTest, EveryFindingNamesLayoutProgramFieldAndPath) {
  FTree.File("vexa.dat",
             Catalogue({"1\troot\tGRY\tGry\t", "2\tGRY\tAKCJA\tAkcja\t", "3\tBRAK\tSIEROTA\tx\t",
                        "4\tCYK2\tCYK1\tx\t", "5\tcyk1\tCYK2\tx\t", "6\troot\tgry\tGry 2\t"},
                       {Program("Gra", "akcja", "GRA", "programy\\gry\\", "PROGRAMY\\GRY\\GRA.EXE",
                                  "PROGRAMY\\GRY\\BRAK.EXE", "PROGRAMY\\NIE\\INFO.TXT",
                                  "programy\\gry\\gra.png", "GRA.ZIP"),
                          Program("Z\xB3y", "GRY", "", "PROGRAMY\\GRY", "..\\..\\etc\\passwd", "", "",
                                  "PROGRAMY\\GRY\\ZLY.PNG", ""),
                        Program("Nikt", "nic", "NIKT", "", "", "", "", "", ""),
                        Program("Start", "akcja", "..\\.config\\autostart", "programy\\gry\\",
                                "", "", "", "", "")},
                       {}, {}, {"\tVEXA\t12/2001\t"}));
  const auto checked = Check();
  EXPECT_EQ(checked.ExitCode, 1);
  std::vector<std::string> findings;
  for (const auto& line : Lines(checked.Output)) {
    if (line.rfind("vexa.dat: ", 0) == 0) findings.push_back(line);
  }
  const std::vector<std::string> expected = {
      "vexa.dat: layout 1: category \"GRY\": duplicate key (2 categories)",
      "vexa.dat: layout 1: category \"SIEROTA\": unreachable from \"root\" (parent \"BRAK\")",
      "vexa.dat: layout 1: category \"CYK1\": parent-key cycle",
      "vexa.dat: layout 1: category \"CYK2\": parent-key cycle",
      "vexa.dat: layout 1: program \"Gra\": InstallPath \"PROGRAMY\\GRY\\BRAK.EXE\": file missing",
      "vexa.dat: layout 1: program \"Gra\": InfoPath \"PROGRAMY\\NIE\\INFO.TXT\": directory missing",
      "vexa.dat: layout 1: program \"Gra\": ArchiveName \"GRA.ZIP\": file missing",
      "vexa.dat: layout 1: program \"Zły\": category \"GRY\" has sub-categories: never listed",
      "vexa.dat: layout 1: program \"Zły\": CopyPath \"PROGRAMY\\GRY\": no trailing '\\'",
      "vexa.dat: layout 1: program \"Zły\": TargetDir empty on a program that can be copied",
      "vexa.dat: layout 1: program \"Zły\": ExecPath \"..\\..\\etc\\passwd\": refused: leaves the "
      "disc root",
      "vexa.dat: layout 1: program \"Nikt\": category \"nic\" missing",
      "vexa.dat: layout 1: program \"Start\": TargetDir \"..\\.config\\autostart\": leads out of "
      "the target folder: the browser proposes \".config/autostart\" in it",
  };
  for (const auto& line : expected) {
    EXPECT_NE(std::find(findings.begin(), findings.end(), line), findings.end()) << line;
  }
  const auto decode = std::find_if(findings.begin(), findings.end(), [](const std::string& f) {
    return f.rfind("vexa.dat: layout 1: program \"Zły\": ScreenshotPath \"PROGRAMY\\GRY\\ZLY.PNG\": "
                   "does not decode: ", 0) == 0;
  });
  EXPECT_NE(decode, findings.end()) << checked.Output;
  EXPECT_EQ(findings.size(), expected.size() + 1) << checked.Output;
}

// The folder a program is copied from, walked as the copy walks it: links that lead off the disc
// (to the system's files, to /proc, to a file of the user's) and a fifo are reported, each under
// every program copied from that folder; a link within the disc is copied as it is and a program
// copied from a ZIP archive in the folder does not walk it.
TEST_F(DiscCheckTest, ProgramFolderLinksOffTheDiscAndSpecialFilesAreReported) {
  const TTempTree home;  // the user's own files, outside the disc
  const std::string own = home.File("list.txt", "prywatne");
  const std::string dir = FTree.Dir("PROGRAMY/GRY/DANE");
  ASSERT_EQ(symlink("/etc/passwd", (dir + "PASSWD").c_str()), 0);
  ASSERT_EQ(symlink("/proc/self/environ", (dir + "ENVIRON").c_str()), 0);
  ASSERT_EQ(symlink(own.c_str(), (dir + "LIST.TXT").c_str()), 0);
  ASSERT_EQ(symlink("../GRA.EXE", (dir + "KOPIA.EXE").c_str()), 0);
  ASSERT_EQ(mkfifo((dir + "KOLEJKA").c_str(), 0600), 0);
  FTree.File("vexa.dat",
             Catalogue({"1\troot\tGRY\tGry\t"},
                       {Program("Gra", "gry", "GRA", "programy\\gry\\", "", "", "", "", ""),
                        Program("Znacznik", "gry", "GRA", "PROGRAMY\\GRY\\", "", "", "", "",
                                "1GRA.ZIP"),
                        Program("Archiwum", "gry", "GRA", "PROGRAMY\\GRY\\", "", "", "", "",
                                "GRA.EXE.ZIP")},
                       {}, {}, {}));
  FTree.File("PROGRAMY/GRY/GRA.EXE.ZIP", "not an archive");
  const auto checked = Check();
  EXPECT_EQ(checked.ExitCode, 1);
  std::vector<std::string> findings;
  for (const auto& line : Lines(checked.Output)) {
    if (line.find("CopyPath") != std::string::npos) findings.push_back(line);
  }
  std::vector<std::string> expected;
  for (const std::string program : {"\"Gra\": CopyPath \"programy\\gry\\\"",
                                    "\"Znacznik\": CopyPath \"PROGRAMY\\GRY\\\""}) {
    const std::string prefix = "vexa.dat: layout 1: program " + program + ": \"DANE/";
    expected.push_back(prefix + "ENVIRON\": link to a file off the disc: never copied");
    expected.push_back(prefix + "KOLEJKA\": special file (fifo, socket or device): never copied");
    expected.push_back(prefix + "LIST.TXT\": link to a file off the disc: never copied");
    expected.push_back(prefix + "PASSWD\": link to a file off the disc: never copied");
  }
  EXPECT_EQ(findings, expected) << checked.Output;
}

// A disc image whose directory records make a program's sub-folder its own parent: the copy's
// walk would go round it for ever; the check names it once and ends (FUSE mount, as on a machine
// without the kernel's ISO filesystem).
TEST_F(DiscCheckTest, AFolderThatLoopsOnAnImageIsReportedOnce) {
  if (const std::string why = FuseUnavailableReason(); !why.empty()) GTEST_SKIP() << why;
  FTree.File("PROGRAMY/GRY/PETLA/PLIK.TXT", "w petli");
  FTree.File("vexa.dat", Catalogue({"1\troot\tGRY\tGry\t"},
                                   {Program("Gra", "gry", "GRA", "PROGRAMY\\GRY\\", "", "", "",
                                            "", "")},
                                   {}, {}, {}));
  const TTempTree images;
  const std::string image = images.Path("petla.iso");
  ASSERT_EQ(MakeIsoImage(FTree.Root(), image, "PETLA"), "");
  ASSERT_GT(PatchDirectoryIntoLoop(image, "PETLA"), 0);
  setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/vexa-test-bus", 1);
  const auto checked = RunCommand({VEXA_DISC, "check", image});
  unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
  EXPECT_EQ(checked.ExitCode, 1) << checked.Output;
  std::vector<std::string> findings;
  for (const auto& line : Lines(checked.Output)) {
    if (line.find("CopyPath") != std::string::npos) findings.push_back(line);
  }
  EXPECT_EQ(findings, std::vector<std::string>{
                          "vexa.dat: layout 1: program \"Gra\": CopyPath \"PROGRAMY\\GRY\\\": "
                          "\"PETLA/\": folder repeats a folder above it (a loop): not entered"})
      << checked.Output;
  EXPECT_FALSE(ImageMounted(image));
}

// Archives made with Python's zipfile and the zip tool: a sound one, one that is no archive, one
// whose entry is encrypted (the copy passes no password), one whose entry would leave the target.
TEST_F(DiscCheckTest, ArchivesAreTestedWithTheBrowsersZipUnit) {
  const std::string dir = FTree.Path("PROGRAMY/GRY/");
  const std::string script =
      "import zipfile, sys\n"
      "d = sys.argv[1]\n"
      "with zipfile.ZipFile(d + 'GRA.ZIP', 'w', zipfile.ZIP_DEFLATED) as z:\n"
      "    z.writestr('GRA/GRA.EXE', 'program ' * 100)\n"
      "with zipfile.ZipFile(d + 'WYJSCIE.ZIP', 'w') as z:\n"
      "    z.writestr('../evil.txt', 'x')\n";
  const auto made = RunCommand({"python3", "-c", script, dir});
  if (made.ExitCode == 127) GTEST_SKIP() << "python3 is not installed";
  ASSERT_EQ(made.ExitCode, 0) << made.Output;
  FTree.File("PROGRAMY/GRY/tajne.txt", "sekret");
  const auto encrypted = RunCommand({"zip", "-q", "-P", "haslo", "HASLO.ZIP", "tajne.txt"}, dir);
  if (encrypted.ExitCode == 127) GTEST_SKIP() << "zip is not installed";
  ASSERT_EQ(encrypted.ExitCode, 0) << encrypted.Output;
  FTree.File("PROGRAMY/GRY/ZLE.ZIP", "not an archive");

  auto copyable = [](const std::string& name, const std::string& archive) {
    return Program(name, "gry", "GRA", "PROGRAMY\\GRY\\", "", "", "", "", archive);
  };
  FTree.File("vexa.dat", Catalogue({"1\troot\tGRY\tGry\t"},
                                   {copyable("Dobre", "gra.zip"), copyable("Znacznik", "1GRA.ZIP"),
                                    copyable("Z\xB3" "e", "ZLE.ZIP"),  // code page 1250 names
                                    copyable("Has\xB3o", "HASLO.ZIP"),
                                    copyable("Wyj\x9C" "cie", "WYJSCIE.ZIP")},
                                   {}, {}, {}));
  const auto checked = Check();
  EXPECT_EQ(checked.ExitCode, 1);
  const std::vector<std::string> findings = Lines(checked.Output);
  const std::string prefix = "vexa.dat: layout 1: program ";
  const std::vector<std::string> expected = {
      prefix + "\"Złe\": ArchiveName \"ZLE.ZIP\": cannot be opened: ",
      prefix + "\"Hasło\": ArchiveName \"HASLO.ZIP\": entry \"tajne.txt\": encrypted: the copy "
               "asks for the archive's password (note)",
      prefix + "\"Wyjście\": ArchiveName \"WYJSCIE.ZIP\": entry \"../evil.txt\": leaves the target "
               "directory: never unpacked",
  };
  for (const auto& start : expected) {
    const bool found = std::any_of(findings.begin(), findings.end(),
                                   [&](const std::string& f) { return f.rfind(start, 0) == 0; });
    EXPECT_TRUE(found) << start << "\n" << checked.Output;
  }
  for (const auto& f : findings) {
    EXPECT_EQ(f.find("\"Dobre\""), std::string::npos) << f;
    EXPECT_EQ(f.find("\"Znacznik\""), std::string::npos) << f;
  }
}

// An encrypted entry works: the copy asks for the password. The check notes it and passes.
TEST_F(DiscCheckTest, AnEncryptedArchiveIsANoteNotAnError) {
  FTree.File("PROGRAMY/GRY/tajne.txt", "sekret");
  const auto encrypted =
      RunCommand({"zip", "-q", "-P", "haslo", "HASLO.ZIP", "tajne.txt"}, FTree.Path("PROGRAMY/GRY/"));
  if (encrypted.ExitCode == 127) GTEST_SKIP() << "zip is not installed";
  ASSERT_EQ(encrypted.ExitCode, 0) << encrypted.Output;
  FTree.File("vexa.dat",
             Catalogue({"1\troot\tGRY\tGry\t"},
                       {Program("Has\xB3o", "gry", "GRA", "PROGRAMY\\GRY\\", "", "", "", "",
                                "HASLO.ZIP")},
                       {}, {}, {}));
  const auto checked = Check();
  EXPECT_EQ(checked.ExitCode, 0) << checked.Output;
  EXPECT_NE(checked.Output.find("vexa.dat: layout 1: program \"Hasło\": ArchiveName \"HASLO.ZIP\": "
                                "entry \"tajne.txt\": encrypted: the copy asks for the archive's "
                                "password (note)\n"),
            std::string::npos)
      << checked.Output;
  EXPECT_NE(checked.Output.find("no errors, 1 note(s)"), std::string::npos) << checked.Output;
}

// Catalogues the browser reads as empty fail the check: nothing, a header cut short, and lines
// that end with CR or LF alone (no line of either layout is read).
TEST_F(DiscCheckTest, ACatalogueThatReadsEmptyFails) {
  const TLines categories = {"1\troot\tGRY\tGry\t"};
  const TLines programs = {
      Program("Gra", "gry", "GRA", "", "PROGRAMY\\GRY\\GRA.EXE", "", "", "", "")};
  const TLines disc = {"\tVEXA\t12/2001\t"};
  const std::string crOnly = Catalogue(categories, programs, categories, programs, disc, "\r");
  const std::string lfOnly = Catalogue(categories, programs, {}, {}, disc, "\n");
  const struct {
    const char* What;
    std::string Image;
    std::vector<std::string> Findings;
  } cases[] = {
      {"empty", "", {"vexa.dat: shorter than its header (0 bytes)"}},
      {"cut in its header", crOnly.substr(0, 30), {"vexa.dat: shorter than its header (30 bytes)"}},
      {"CR-only lines", crOnly,
       {"vexa.dat: layout 1: no category: the tree is empty (section 1 holds 17 bytes but no "
        "complete line; lines end with CR LF)",
        "vexa.dat: layout 2: no category: the tree is empty (section 3 holds 17 bytes but no "
        "complete line; lines end with CR LF)"}},
      {"LF-only lines", lfOnly,
       {"vexa.dat: layout 1: no category: the tree is empty (section 1 holds 17 bytes but no "
        "complete line; lines end with CR LF)"}},
  };
  for (const auto& c : cases) {
    FTree.File("vexa.dat", c.Image);
    const auto checked = Check();
    EXPECT_EQ(checked.ExitCode, 1) << c.What << "\n" << checked.Output;
    std::vector<std::string> findings;
    for (const auto& line : Lines(checked.Output)) {
      if (line.rfind("vexa.dat: ", 0) == 0) findings.push_back(line);
    }
    EXPECT_EQ(findings, c.Findings) << c.What;
  }
}

TEST_F(DiscCheckTest, ADamagedHeaderAndAMissingCatalogue) {
  EXPECT_EQ(Check().ExitCode, 1);  // no vexa.dat: no disc
  std::string image = Catalogue({"1\troot\tGRY\tGry\t"}, {}, {}, {}, {});
  PutWord(image, 28, 1000);  // section 4 begins past the end
  PutWord(image, 32, 10);
  FTree.File("VEXA.DAT", image);
  const auto checked = Check();
  EXPECT_EQ(checked.ExitCode, 1);
  EXPECT_NE(checked.Output.find("vexa.dat: section 4: offset 1000 size 10 lies outside the file"),
            std::string::npos)
      << checked.Output;
}

}  // namespace
