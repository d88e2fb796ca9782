#include "browser/copy/copy_command.h"

#include "browser/copy/u_struct.h"
#include "browser/shell/dialog_runner.h"
#include "browser/shell/ext_dial.h"
#include "tests/copy/copy_test_support.h"

#include <gtest/gtest.h>

namespace {

class CopyCommand : public ::testing::Test {
 protected:
  TTempTree Disc;
  TTempTree Home;
  TListaElement Program;
  TCopyParams Copy;
  TScriptedDialogRunner Runner;

  void SetUp() override {
    Disc.File("programy/winamp/winamp.exe", "program");
    Disc.File("programy/winamp/skins/base.wsz", "skin");
    Program.TargetDir = "WINAMP";
    Program.CopyPath = "PROGRAMY\\WINAMP\\";
    // Code page 1250: "Odtwarzacz dźwięku" with ź = 0x9F and ę = 0xEA.
    Program.Description = "Odtwarzacz d\x9Fwi\xEAku";
  }

  bool Run() {
    return RunCopyDialogs(Copy, Program, Disc.Root(), Home.Path("VEXA/"), Disc.Root(), nullptr);
  }
  std::string Target() const { return Home.Path("VEXA/WINAMP/"); }
};

TEST_F(CopyCommand, TheSourceIsTheDirectoryOrTheArchiveItNames) {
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
    EXPECT_EQ(CopySourceOf(Disc.Root(), Program), c.Source) << c.ArchiveName;
  }
  Program.CopyPath = "PROGRAMY\\BRAK\\";
  Program.ArchiveName = "";
  EXPECT_EQ(CopySourceOf(Disc.Root(), Program), Disc.Path("programy/BRAK/"));
}

TEST_F(CopyCommand, ACompletedCopyGetsItsDescriptionInUtf8) {
  Runner.Push(AcceptProposedTarget);
  Runner.Push(RunForReal);
  EXPECT_TRUE(Run());
  EXPECT_EQ(Copy.CopyTarget, Target());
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
  EXPECT_FALSE(Exists(Target() + "winamp.exe"));

  Program.ArchiveName = "1WINAMP.ZIP";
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
  ASSERT_EQ(Runner.Shown.size(), 3u);  // the message comes before its dialog is recorded
  EXPECT_EQ(Runner.Shown[1].Text,
            "Błąd: Nie mogę znaleźć plików do kopiowania w katalogu " +
                QString::fromStdString(Disc.Path("programy/BRAK/")));
  // The copy window fails: a damaged archive.
  Program.CopyPath = "PROGRAMY\\WINAMP\\";
  Program.ArchiveName = "ZLE.ZIP";
  CopyArchive("stara_metoda.zip", Disc.Path("programy/winamp/ZLE.ZIP"));
  Runner.Push(AcceptProposedTarget);
  Runner.Push(RunForReal);
  Runner.PushResult(kMrOk);
  EXPECT_FALSE(Run());
  EXPECT_FALSE(Exists(Target() + "Vexa-Opis.txt"));
  EXPECT_EQ(Runner.Unanswered, 0);
}

}  // namespace
