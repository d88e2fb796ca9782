// The disc path resolver over a temporary tree spelled as discs spell it.
#include "platform/disc_path.h"

#include "tests/platform/temp_tree.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

class DiscPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FTree.File("PROGRAMY/GRY/SETUP.EXE");
    FTree.File("PROGRAMY/GRY/Opis.Txt");
    FTree.File("Programy/Narzedzia/zip.exe");  // a second spelling of the same directory
    FTree.File("PROGRAMY/GRY/\xC5\xBB\xC3\x93\xC5\x81W.TXT");  // "ŻÓŁW.TXT" in UTF-8
    FTree.File("CP1250/\xAF\xD3\xA3W.TXT");    // "ŻÓŁW.TXT" written in code page 1250 bytes
    FTree.Dir("PUSTY");
  }
  TTempTree FTree;
};

TEST_F(DiscPathTest, ResolvesExactMixedAndFoldedNames) {
  struct TCase {
    const char* DiscPath;  // code page 1250
    const char* Expected;  // relative host path
  } cases[] = {
      {"PROGRAMY\\GRY\\SETUP.EXE", "PROGRAMY/GRY/SETUP.EXE"},
      {"programy\\gry\\setup.exe", "PROGRAMY/GRY/SETUP.EXE"},
      {"PROGRAMY\\GRY\\OPIS.TXT", "PROGRAMY/GRY/Opis.Txt"},
      {"PROGRAMY/GRY/opis.txt", "PROGRAMY/GRY/Opis.Txt"},
      {"\\PROGRAMY\\\\GRY\\SETUP.EXE", "PROGRAMY/GRY/SETUP.EXE"},
      {"PROGRAMY\\GRY\\", "PROGRAMY/GRY/"},
      {"pusty\\", "PUSTY/"},
      {"", ""},
      // Polish letters in code page 1250: "żółw.txt" matches the UTF-8 name "ŻÓŁW.TXT".
      {"PROGRAMY\\GRY\\\xBF\xF3\xB3w.txt", "PROGRAMY/GRY/\xC5\xBB\xC3\x93\xC5\x81W.TXT"},
      // An entry whose name is not UTF-8 is read as code page 1250.
      {"CP1250\\\xAF\xD3\xA3W.TXT", "CP1250/\xAF\xD3\xA3W.TXT"},
      {"cp1250\\\xBF\xF3\xB3w.txt", "CP1250/\xAF\xD3\xA3W.TXT"},
      // PROGRAMY has no NARZEDZIA: the other spelling of the directory is tried.
      {"PROGRAMY\\NARZEDZIA\\ZIP.EXE", "Programy/Narzedzia/zip.exe"},
  };
  for (const auto& c : cases) {
    const TDiscPath path = ResolveDiscPath(FTree.Root(), c.DiscPath);
    EXPECT_EQ(path.Outcome, TDiscPathOutcome::Found) << c.DiscPath;
    EXPECT_EQ(path.HostPath, FTree.Path(c.Expected)) << c.DiscPath;
  }
}

TEST_F(DiscPathTest, ReportsWhatIsMissingAndRefusesLeavingTheRoot) {
  struct TCase {
    const char* DiscPath;
    TDiscPathOutcome Outcome;
    int Code;
    const char* HostPath;  // relative; what a message names
  } cases[] = {
      {"PROGRAMY\\GRY\\BRAK.EXE", TDiscPathOutcome::FileMissing, 2, "PROGRAMY/GRY/BRAK.EXE"},
      {"programy\\gry\\BRAK\\SETUP.EXE", TDiscPathOutcome::DirectoryMissing, 3, "PROGRAMY/GRY/BRAK/SETUP.EXE"},
      {"PROGRAMY\\GRY\\SETUP.EXE\\", TDiscPathOutcome::DirectoryMissing, 3, "PROGRAMY/GRY/SETUP.EXE/"},
      {"PROGRAMY\\GRY\\SETUP.EXE\\X", TDiscPathOutcome::DirectoryMissing, 3, "PROGRAMY/GRY/SETUP.EXE/X"},
      {"PROGRAMY\\BRAK\\", TDiscPathOutcome::DirectoryMissing, 3, "PROGRAMY/BRAK/"},
      {"..\\etc\\passwd", TDiscPathOutcome::Refused, 3, "../etc/passwd"},
      {"PROGRAMY\\..\\..\\x", TDiscPathOutcome::Refused, 3, "PROGRAMY/../../x"},
      {"PROGRAMY\\.\\GRY\\SETUP.EXE", TDiscPathOutcome::Refused, 3, "PROGRAMY/./GRY/SETUP.EXE"},
      {"...\\x", TDiscPathOutcome::Refused, 3, ".../x"},
      {"C:\\WINDOWS\\WIN.INI", TDiscPathOutcome::Refused, 3, "C:/WINDOWS/WIN.INI"},
  };
  for (const auto& c : cases) {
    const TDiscPath path = ResolveDiscPath(FTree.Root(), c.DiscPath);
    EXPECT_EQ(path.Outcome, c.Outcome) << c.DiscPath;
    EXPECT_EQ(DiscPathErrorCode(path.Outcome), c.Code) << c.DiscPath;
    EXPECT_EQ(path.HostPath, FTree.Path(c.HostPath)) << c.DiscPath;
  }
}

TEST_F(DiscPathTest, ARefusedPathReachesNothingEvenWhenItWouldExist) {
  // "PROGRAMY\..\PUSTY\" exists on the host, yet a catalogue may not walk upwards at all.
  EXPECT_EQ(ResolveDiscPath(FTree.Root(), "PROGRAMY\\..\\PUSTY\\").Outcome, TDiscPathOutcome::Refused);
  // A root that is gone resolves nothing.
  EXPECT_EQ(ResolveDiscPath(FTree.Path("GONE/"), "x").Outcome, TDiscPathOutcome::DirectoryMissing);
}

TEST_F(DiscPathTest, HostRelativePathsAndNameComparison) {
  EXPECT_EQ(ResolveHostRelativePath(FTree.Root(), "programy/gry/żółw.txt").HostPath,
            FTree.Path("PROGRAMY/GRY/ŻÓŁW.TXT"));
  EXPECT_TRUE(SameNameIgnoringCase("vexa.dat", "VEXA.DAT"));
  EXPECT_TRUE(SameNameIgnoringCase("ĄĘŚĆ", "ąęść"));
  // NFC: "ó" composed equals "o" + combining acute.
  EXPECT_TRUE(SameNameIgnoringCase("\xC3\xB3", "o\xCC\x81"));
  EXPECT_FALSE(SameNameIgnoringCase("vexa.dat", "vexa.da"));
}

}  // namespace
