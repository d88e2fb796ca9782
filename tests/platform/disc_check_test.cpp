// vexa-disc check over a disc laid out in a temporary folder, with a catalogue written here from
// readable lines: every kind of finding once, and a sound disc that passes.
#include "tests/platform/check_catalogue.h"
#include "tests/platform/run_command.h"
#include "tests/platform/temp_tree.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class DiscCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FTree.File("PROGRAMY/GRY/GRA.EXE");
    FTree.File("PROGRAMY/GRY/Setup.Exe");
    FTree.File("PROGRAMY/GRY/ZLY.PNG", "not a picture");
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    // A fatal assertion in SetUp stops the test before its body, so no test runs without the
    // decodable picture.
    ASSERT_TRUE(picture.save(QString::fromStdString(FTree.Path("PROGRAMY/GRY/gra.png"))));
  }
  // Runs the built vexa-disc on the disc root and returns its exit code and output together.
  TCommandResult Check() { return RunCommand({VEXA_DISC, "check", FTree.Root()}); }
  TTempTree FTree;
};

TEST_F(DiscCheckTest, ASoundDiscPasses) {
  // The five lists are layout 1's categories and programs, layout 2's categories and programs,
  // then the disc lines; the catalogue spells setup.exe and GRA.PNG in a case the files do not
  // have, and the disc must still pass.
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
  // Each line is built to raise one finding: "gry" repeats "GRY" in another case, BRAK is no
  // category, and CYK1 and CYK2 name each other as parent, one of them in lower case. AKCJA under
  // GRY is what gives Zły's category sub-categories; Nikt has no CopyPath and its only finding is
  // its missing category.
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
    // rfind from position 0 is a prefix test: only lines that begin with the catalogue's name
    // count, so the closing summary line is left out.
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
  // Each expected line must be present; their order is not checked here.
  for (const auto& line : expected) {
    EXPECT_NE(std::find(findings.begin(), findings.end(), line), findings.end()) << line;
  }
  // The screenshot finding is matched by its start only, since its tail is the picture reader's
  // own reason.
  const auto decode = std::find_if(findings.begin(), findings.end(), [](const std::string& f) {
    return f.rfind("vexa.dat: layout 1: program \"Zły\": ScreenshotPath \"PROGRAMY\\GRY\\ZLY.PNG\": "
                   "does not decode: ", 0) == 0;
  });
  EXPECT_NE(decode, findings.end()) << checked.Output;
  // The 13 listed lines plus the screenshot one make 14, so any extra finding, or a line given
  // twice, fails the test.
  EXPECT_EQ(findings.size(), expected.size() + 1) << checked.Output;
}

// Archives made with Python's zipfile and the zip tool: a sound one, one that is no archive, one
// whose entry is encrypted (the copy passes no password), one whose entry would leave the target.
TEST_F(DiscCheckTest, ArchivesAreTestedWithTheBrowsersZipUnit) {
  // The trailing slash lets the script join folder and file name with a plain '+'.
  const std::string dir = FTree.Path("PROGRAMY/GRY/");
  // GRA.ZIP gets one deflated entry of 800 bytes ('program ' is 8 characters, written 100 times);
  // WYJSCIE.ZIP gets one stored entry whose name starts with '..'.
  const std::string script =
      "import zipfile, sys\n"
      "d = sys.argv[1]\n"
      "with zipfile.ZipFile(d + 'GRA.ZIP', 'w', zipfile.ZIP_DEFLATED) as z:\n"
      "    z.writestr('GRA/GRA.EXE', 'program ' * 100)\n"
      "with zipfile.ZipFile(d + 'WYJSCIE.ZIP', 'w') as z:\n"
      "    z.writestr('../evil.txt', 'x')\n";
  const auto made = RunCommand({"python3", "-c", script, dir});
  // An exit code of 127 is taken as the tool not being installed, and the test is skipped rather
  // than failed.
  if (made.ExitCode == 127) GTEST_SKIP() << "python3 is not installed";
  ASSERT_EQ(made.ExitCode, 0) << made.Output;
  FTree.File("PROGRAMY/GRY/tajne.txt", "sekret");
  // Run inside the program's folder, so the encrypted entry is named tajne.txt with no folder
  // part, as the expected finding spells it.
  const auto encrypted = RunCommand({"zip", "-q", "-P", "haslo", "HASLO.ZIP", "tajne.txt"}, dir);
  if (encrypted.ExitCode == 127) GTEST_SKIP() << "zip is not installed";
  ASSERT_EQ(encrypted.ExitCode, 0) << encrypted.Output;
  FTree.File("PROGRAMY/GRY/ZLE.ZIP", "not an archive");

  // The programs differ only in name and archive; Dobre names gra.zip in lower case against
  // GRA.ZIP on the disc and must still raise nothing.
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
  // ZLE.ZIP and WYJSCIE.ZIP give errors; HASLO.ZIP alone would give only a note, as the next test
  // shows.
  EXPECT_EQ(checked.ExitCode, 1);
  const std::vector<std::string> findings = Lines(checked.Output);
  const std::string prefix = "vexa.dat: layout 1: program ";
  // These are starts of lines: the opening failure ends with the zip unit's own reason, which the
  // test does not fix.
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
  // Neither the sound archive nor the program whose archive name is 1GRA.ZIP may appear in any
  // line of the output.
  for (const auto& f : findings) {
    EXPECT_EQ(f.find("\"Dobre\""), std::string::npos) << f;
    EXPECT_EQ(f.find("\"Znacznik\""), std::string::npos) << f;
  }
}

// An encrypted entry works: the copy asks for the password. The check notes it and passes.
TEST_F(DiscCheckTest, AnEncryptedArchiveIsANoteNotAnError) {
  FTree.File("PROGRAMY/GRY/tajne.txt", "sekret");
  // As in the test above, zip runs in the program's folder so the entry has no folder part.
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
  // A note alone leaves the exit code at 0.
  EXPECT_EQ(checked.ExitCode, 0) << checked.Output;
  // The whole line, with its newline, must appear, so nothing may follow "(note)".
  EXPECT_NE(checked.Output.find("vexa.dat: layout 1: program \"Hasło\": ArchiveName \"HASLO.ZIP\": "
                                "entry \"tajne.txt\": encrypted: the copy asks for the archive's "
                                "password (note)\n"),
            std::string::npos)
      << checked.Output;
  // The summary must count exactly one note beside no errors.
  EXPECT_NE(checked.Output.find("no errors, 1 note(s)"), std::string::npos) << checked.Output;
}

// Catalogues the browser reads as empty fail the check: nothing, a header cut short, and lines
// that end with CR or LF alone (no line of either layout is read).
TEST_F(DiscCheckTest, ACatalogueThatReadsEmptyFails) {
  const TLines categories = {"1\troot\tGRY\tGry\t"};
  const TLines programs = {
      Program("Gra", "gry", "GRA", "", "PROGRAMY\\GRY\\GRA.EXE", "", "", "", "")};
  const TLines disc = {"\tVEXA\t12/2001\t"};
  // crOnly fills both layouts and ends every line with a lone CR; lfOnly fills layout 1 only and
  // ends lines with a lone LF, so only layout 1 is reported for it.
  const std::string crOnly = Catalogue(categories, programs, categories, programs, disc, "\r");
  const std::string lfOnly = Catalogue(categories, programs, {}, {}, disc, "\n");
  // Each case gives the catalogue's bytes and the exact findings expected; 30 bytes cut from
  // crOnly fall short of the header, which runs past byte 32, where the last test writes section
  // 4's size.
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
    // Every case overwrites the same vexa.dat, so no case sees the previous one's catalogue.
    FTree.File("vexa.dat", c.Image);
    const auto checked = Check();
    EXPECT_EQ(checked.ExitCode, 1) << c.What << "\n" << checked.Output;
    std::vector<std::string> findings;
    for (const auto& line : Lines(checked.Output)) {
      if (line.rfind("vexa.dat: ", 0) == 0) findings.push_back(line);
    }
    // Compared as whole vectors: the findings must come in this order and no other catalogue line
    // may appear.
    EXPECT_EQ(findings, c.Findings) << c.What;
  }
}

TEST_F(DiscCheckTest, ADamagedHeaderAndAMissingCatalogue) {
  // Runs before any vexa.dat is written: the tree from SetUp alone is no disc.
  EXPECT_EQ(Check().ExitCode, 1);  // no vexa.dat: no disc
  std::string image = Catalogue({"1\troot\tGRY\tGry\t"}, {}, {}, {}, {});
  // Bytes 28 and 32 of the header hold section 4's offset and size; an offset of 1000 lies past
  // the end of a catalogue with one category line, and both numbers reappear in the finding.
  PutWord(image, 28, 1000);  // section 4 begins past the end
  PutWord(image, 32, 10);
  // Written as VEXA.DAT in capitals, yet the finding names vexa.dat: the check must find the
  // catalogue whatever its letter case.
  FTree.File("VEXA.DAT", image);
  const auto checked = Check();
  EXPECT_EQ(checked.ExitCode, 1);
  EXPECT_NE(checked.Output.find("vexa.dat: section 4: offset 1000 size 10 lies outside the file"),
            std::string::npos)
      << checked.Output;
}

}  // namespace
