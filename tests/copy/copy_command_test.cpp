/*
 * Tests of the copy command on a temporary disc and home. One group checks which source a
 * catalogue line names: its directory, or the archive in it. The others drive the dialogs through
 * a scripted runner and check what each run leaves behind, including the description file written
 * after a completed copy. Each test pushes the runner's answers in the order the dialogs appear.
 * Runner.Unanswered equal to 0 then shows that every pushed answer was used.
 */
#include "browser/copy/copy_command.h"

#include "browser/copy/u_struct.h"
#include "browser/ui/dialog_runner.h"
#include "browser/ui/ext_dial.h"
#include "tests/copy/copy_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class CopyCommand : public ::testing::Test {
 protected:
  TTempTree Disc;
  TTempTree Home;
  // The catalogue line under test; SetUp gives it a program of two files, "program" (7 bytes) and
  // "skin" (4 bytes).
  TListaElement Program;
  // Filled in by RunCopyDialogs: CopyTarget, CopySize and SourceOnDisc are read back after each
  // run.
  TCopyParams Copy;
  TScriptedDialogRunner Runner;

  void SetUp() override {
    Disc.File("programy/winamp/winamp.exe", "program");
    Disc.File("programy/winamp/skins/base.wsz", "skin");
    Program.TargetDir = "WINAMP";
    // Upper-case with backslashes, while the disc's names are lower-case: the source lookup has to
    // match names regardless of case.
    Program.CopyPath = "PROGRAMY\\WINAMP\\";
    // Code page 1250: "Odtwarzacz dźwięku" with ź = 0x9F and ę = 0xEA.
    Program.Description = "Odtwarzacz d\x9Fwi\xEAku";
  }

  bool Run() {
    // The copy lands under the VEXA folder of Home; the catalogue's TargetDir is appended to that
    // base.
    return RunCopyDialogs(Copy, Program, Disc.Root(), Home.Path("VEXA/"), Disc.Root(), nullptr);
  }
  std::string Target() const { return Home.Path("VEXA/WINAMP/"); }
};

TEST_F(CopyCommand, TheSourceIsTheDirectoryOrTheArchiveItNames) {
  // The disc holds the archive as WINAMP.ZIP, so a lower-case ArchiveName still finds it. A name
  // that is not a zip, or one with the leading '1', falls back to the directory.
  CopyArchive("gra.zip", Disc.Path("programy/winamp/WINAMP.ZIP"));
  const struct {
    const char* ArchiveName;
    std::string Source;
  } cases[] = {
      {"", Disc.Path("programy/winamp/")},
      {"WINAMP.ZIP", Disc.Path("programy/winamp/WINAMP.ZIP")},
      {"winamp.zip", Disc.Path("programy/winamp/WINAMP.ZIP")},
      {"1WINAMP.ZIP", Disc.Path("programy/winamp/")},  // the marker: the directory as it stands
      {"README.TXT", Disc.Path("programy/winamp/")},
  };
  for (const auto& c : cases) {
    Program.ArchiveName = c.ArchiveName;
    EXPECT_EQ(CopySourceOf(Disc.Root(), Program).HostPath, c.Source) << c.ArchiveName;
  }
  // When the directory is missing, the matched part is returned as found ("programy") and the rest
  // as written ("BRAK").
  Program.CopyPath = "PROGRAMY\\BRAK\\";
  Program.ArchiveName = "";
  EXPECT_EQ(CopySourceOf(Disc.Root(), Program).HostPath, Disc.Path("programy/BRAK/"));
}

TEST_F(CopyCommand, ACompletedCopyGetsItsDescriptionInUtf8) {
  Runner.Push(AcceptProposedTarget);
  Runner.Push(RunForReal);
  EXPECT_TRUE(Run());
  EXPECT_EQ(Copy.CopyTarget, Target());
  // Only the program's files count, 7 + 4 = 11 bytes; the description written afterwards is not
  // included.
  EXPECT_EQ(Copy.CopySize, 7 + 4);
  EXPECT_EQ(TreeOf(Target()), std::vector<std::string>({"Vexa-Opis.txt", "skins/", "skins/base.wsz",
                                                        "winamp.exe"}));
  EXPECT_EQ(ReadFileText(Target() + "Vexa-Opis.txt"), "Odtwarzacz dźwięku ");
  EXPECT_EQ(Runner.Unanswered, 0);
}

TEST_F(CopyCommand, AnArchiveIsUnpackedAndTheMarkedOneCopied) {
  CopyArchive("gra.zip", Disc.Path("programy/winamp/WINAMP.ZIP"));
  Program.ArchiveName = "WINAMP.ZIP";
  Runner.Push(AcceptProposedTarget);
  Runner.Push(RunForReal);
  EXPECT_TRUE(Run());
  EXPECT_TRUE(Exists(Target() + "dane/mapa.dat"));
  EXPECT_TRUE(Exists(Target() + "Vexa-Opis.txt"));
  // The target holds the archive's contents, not the directory beside it.
  EXPECT_FALSE(Exists(Target() + "winamp.exe"));

  Program.ArchiveName = "1WINAMP.ZIP";
  // A fresh TargetDir, so the second copy does not land in the first one's target.
  Program.TargetDir = "KOPIA";
  Runner.Push(AcceptProposedTarget);
  Runner.Push(RunForReal);
  EXPECT_TRUE(Run());
  EXPECT_TRUE(Exists(Home.Path("VEXA/KOPIA/WINAMP.ZIP")));
  EXPECT_TRUE(Exists(Home.Path("VEXA/KOPIA/winamp.exe")));
}

TEST_F(CopyCommand, NoDescriptionWithoutACompletedCopy) {
  // Cancel in the target dialog.
  Runner.PushResult(kMrCancel);
  EXPECT_FALSE(Run());
  // Nothing to copy: the dialog says so and cancels.
  Program.CopyPath = "PROGRAMY\\BRAK\\";
  Runner.Push(AcceptProposedTarget);
  Runner.PushResult(kMrOk);
  EXPECT_FALSE(Run());
  // Shown collects across all runs: entry 0 is the first run's cancelled dialog, so the second
  // run's message is entry 1.
  ASSERT_EQ(Runner.Shown.size(), 3u);  // the message comes before its dialog is recorded
  EXPECT_EQ(Runner.Shown[1].Text,
            "Błąd: Nie mogę znaleźć plików do kopiowania w katalogu " +
                QString::fromStdString(Disc.Path("programy/BRAK/")));
  // The copy window fails: a damaged archive.
  Program.CopyPath = "PROGRAMY\\WINAMP\\";
  Program.ArchiveName = "ZLE.ZIP";
  // The runner answers the target dialog, runs the copy window, then accepts the error message
  // with kMrOk.
  CopyArchive("stara_metoda.zip", Disc.Path("programy/winamp/ZLE.ZIP"));
  Runner.Push(AcceptProposedTarget);
  Runner.Push(RunForReal);
  Runner.PushResult(kMrOk);
  EXPECT_FALSE(Run());
  // A failed copy writes no description.
  EXPECT_FALSE(Exists(Target() + "Vexa-Opis.txt"));
  EXPECT_EQ(Runner.Unanswered, 0);
}

// A copy path that leads off the disc (a link on the disc, or ".." climbing above its root) is
// missing: the dialog names it and nothing is read from where it leads.
TEST_F(CopyCommand, ASourceOffTheDiscIsMissing) {
  TTempTree outside;
  outside.File("PRYWATNE/list.txt", "the user's own");
  CopyArchive("gra.zip", outside.Path("PRYWATNE/GRA.ZIP"));
  // OBCY is a link inside the disc that points to the outside tree.
  std::filesystem::create_symlink(outside.Path("PRYWATNE"), Disc.Path("OBCY"));
  // With ".." from the disc root, this name reaches the outside tree, which the third case relies
  // on.
  const std::string outsideName = std::filesystem::path(outside.Root()).parent_path().filename();
  const struct {
    std::string CopyPath;
    const char* ArchiveName;
    std::string Named;
  } cases[] = {
      {"OBCY\\", "", Disc.Path("OBCY/")},
      {"OBCY\\", "GRA.ZIP", Disc.Path("OBCY/GRA.ZIP")},
      {"..\\" + outsideName + "\\PRYWATNE\\", "", Disc.Path("../" + outsideName + "/PRYWATNE/")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.CopyPath + c.ArchiveName);
    Program.CopyPath = c.CopyPath;
    Program.ArchiveName = c.ArchiveName;
    Runner.Shown.clear();
    Runner.Push(AcceptProposedTarget);
    Runner.PushResult(kMrOk);
    EXPECT_FALSE(Run());
    // The source is judged off the disc before anything is measured, so the size stays 0.
    EXPECT_FALSE(Copy.SourceOnDisc);
    EXPECT_EQ(Copy.CopySize, 0);
    ASSERT_EQ(Runner.Shown.size(), 2u);
    // The message names the path as written on the disc, not the place the link leads to.
    EXPECT_EQ(Runner.Shown[0].Text, "Błąd: Nie mogę znaleźć plików do kopiowania w katalogu " +
                                        QString::fromStdString(c.Named));
    EXPECT_FALSE(Exists(Target()));
  }
  EXPECT_EQ(Runner.Unanswered, 0);
}

}  // namespace
