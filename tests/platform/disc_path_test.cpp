// The disc path resolver over a temporary tree spelled as discs spell it.
#include "platform/disc_path.h"

#include "tests/platform/temp_tree.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>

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
  void Link(const std::string& relative, const std::string& target) const {
    std::filesystem::create_symlink(target, FTree.Path(relative));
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

// Two links to the root that differ only in letter case give every component two candidates; a
// walk that retries each pair anew takes 2^n steps (seconds at 18 components, then doubling).
TEST_F(DiscPathTest, LinksSpelledInBothCasesResolveInLinearTime) {
  Link("a", ".");
  Link("A", ".");
  std::string path;
  for (int i = 0; i < 39; ++i) path += "a\\";
  const auto started = std::chrono::steady_clock::now();
  const TDiscPath missing = ResolveDiscPath(FTree.Root(), path + "x");
  const TDiscPath found = ResolveDiscPath(FTree.Root(), path + "pusty\\");
  const TDiscPath missingDir = ResolveDiscPath(FTree.Root(), path + "x\\y");
  // A generous bound: what it catches is the blow-up, which would take years here.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
  std::string walked = FTree.Root();
  for (int i = 0; i < 39; ++i) walked += "a/";
  EXPECT_EQ(missing.Outcome, TDiscPathOutcome::FileMissing);
  EXPECT_EQ(missing.HostPath, walked + "x");
  EXPECT_EQ(found.Outcome, TDiscPathOutcome::Found);
  EXPECT_EQ(found.HostPath, walked + "PUSTY/");
  EXPECT_EQ(missingDir.Outcome, TDiscPathOutcome::DirectoryMissing);
}

TEST_F(DiscPathTest, LinksAreFollowedOnlyWhileTheyStayOnTheDisc) {
  TTempTree outside;
  outside.File("tajny.txt", "not the disc's");
  Link("WEWN", "PROGRAMY/GRY");                       // inside, relative
  Link("SKROT.EXE", FTree.Path("PROGRAMY/GRY/SETUP.EXE"));  // inside, absolute
  Link("OBCY", outside.Root());
  Link("obcy.txt", outside.Path("tajny.txt"));
  Link("GORA", "..");
  Link("PETLA", "PETLA");
  Link("PROGRAMY/GRY/WYJSCIE", "../../GORA");          // a link to a link that leaves
  const std::string rootName = std::filesystem::path(FTree.Root()).parent_path().filename();
  struct TCase {
    std::string DiscPath;
    TDiscPathOutcome Outcome;
    std::string HostPath;  // relative
  } cases[] = {
      {"wewn\\setup.exe", TDiscPathOutcome::Found, "WEWN/SETUP.EXE"},
      {"SKROT.EXE", TDiscPathOutcome::Found, "SKROT.EXE"},
      {"OBCY\\tajny.txt", TDiscPathOutcome::DirectoryMissing, "OBCY/tajny.txt"},
      {"OBCY\\", TDiscPathOutcome::DirectoryMissing, "OBCY/"},
      {"OBCY.TXT", TDiscPathOutcome::FileMissing, "OBCY.TXT"},
      {"obcy.txt", TDiscPathOutcome::FileMissing, "obcy.txt"},
      {"GORA\\" + rootName + "\\PUSTY\\", TDiscPathOutcome::DirectoryMissing,
       "GORA/" + rootName + "/PUSTY/"},
      {"PROGRAMY\\GRY\\WYJSCIE\\" + rootName + "\\PUSTY\\", TDiscPathOutcome::DirectoryMissing,
       "PROGRAMY/GRY/WYJSCIE/" + rootName + "/PUSTY/"},
      {"PETLA\\x", TDiscPathOutcome::DirectoryMissing, "PETLA/x"},
  };
  for (const auto& c : cases) {
    const TDiscPath path = ResolveDiscPath(FTree.Root(), c.DiscPath);
    EXPECT_EQ(path.Outcome, c.Outcome) << c.DiscPath;
    EXPECT_EQ(path.HostPath, FTree.Path(c.HostPath)) << c.DiscPath;
  }
  // The root itself may be reached through a link: what counts is where it really is.
  const std::string viaLink = outside.Path("plyta");
  std::filesystem::create_symlink(FTree.Root(), viaLink);
  EXPECT_EQ(ResolveDiscPath(viaLink + "/", "WEWN\\SETUP.EXE").HostPath, viaLink + "/WEWN/SETUP.EXE");
  EXPECT_FALSE(ResolveDiscPath(viaLink + "/", "OBCY\\tajny.txt").Found());
}

// A slide show in a folder of the disc names its pictures from that folder.
TEST_F(DiscPathTest, WrittenPathsClimbByNameButNeverAboveTheRoot) {
  FTree.File("SLAJDY/A.PNG");
  FTree.File("ZRZUTY/Z.PNG");
  Link("OBCY", "/");
  const std::string show = FTree.Path("SLAJDY/");
  struct TCase {
    const char* Written;
    TDiscPathOutcome Outcome;
    const char* HostPath;  // relative
  } cases[] = {
      {"a.png", TDiscPathOutcome::Found, "SLAJDY/A.PNG"},
      {"..\\zrzuty\\z.png", TDiscPathOutcome::Found, "ZRZUTY/Z.PNG"},
      {"./../SLAJDY/./A.PNG", TDiscPathOutcome::Found, "SLAJDY/A.PNG"},
      {"BRAK\\..\\..\\PROGRAMY\\GRY\\SETUP.EXE", TDiscPathOutcome::Found, "PROGRAMY/GRY/SETUP.EXE"},
      {"..\\BRAK.PNG", TDiscPathOutcome::FileMissing, "BRAK.PNG"},
      {"..\\..\\ZRZUTY\\Z.PNG", TDiscPathOutcome::Refused, "SLAJDY/../../ZRZUTY/Z.PNG"},
      {"..\\OBCY\\etc\\hostname", TDiscPathOutcome::DirectoryMissing, "OBCY/etc/hostname"},
      {"...\\A.PNG", TDiscPathOutcome::Refused, "SLAJDY/.../A.PNG"},
      {"..\\C:\\A.PNG", TDiscPathOutcome::Refused, "SLAJDY/../C:/A.PNG"},
  };
  for (const auto& c : cases) {
    const TDiscPath path = ResolveWrittenPath(FTree.Root(), show, c.Written);
    EXPECT_EQ(path.Outcome, c.Outcome) << c.Written;
    EXPECT_EQ(path.HostPath, FTree.Path(c.HostPath)) << c.Written;
  }
  // A folder that is its own root: nothing above it.
  EXPECT_EQ(ResolveWrittenPath(show, show, "..\\SLAJDY\\A.PNG").Outcome, TDiscPathOutcome::Refused);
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
