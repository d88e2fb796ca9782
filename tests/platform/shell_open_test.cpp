// ShellOpen with stand-in xdg-open and wine scripts first on PATH. They record their arguments
// and working directory, and end with the exit code a test asks for.
#include "platform/shell_open.h"

#include "tests/platform/run_command.h"
#include "tests/platform/temp_tree.h"

#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace {

constexpr const char* kStandIn =
    "#!/bin/sh\n"
    "{ printf 'cwd=%s\\n' \"$(pwd -P)\"; for a in \"$@\"; do printf 'arg=%s\\n' \"$a\"; done; }"
    " > \"$VEXA_RECORD.part\" && mv \"$VEXA_RECORD.part\" \"$VEXA_RECORD\"\n"
    "exit \"${VEXA_STANDIN_EXIT:-0}\"\n";

class ShellOpenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FSavedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    FBin = FTree.Dir("bin");
    FRecord = FTree.Path("record.txt");
    setenv("VEXA_RECORD", FRecord.c_str(), 1);
    unsetenv("VEXA_STANDIN_EXIT");
    UsePath(FBin + ":/usr/bin:/bin");
  }
  void TearDown() override {
    setenv("PATH", FSavedPath.c_str(), 1);
    unsetenv("VEXA_RECORD");
    unsetenv("VEXA_STANDIN_EXIT");
  }
  void UsePath(const std::string& path) { setenv("PATH", path.c_str(), 1); }
  void StandIn(const std::string& name) {
    const std::string path = FTree.File("bin/" + name, kStandIn);
    // A script on PATH is found only when it is executable.
    chmod(path.c_str(), 0755);
  }
  // What the stand-in recorded, once it has run.
  std::string Recorded() {
    // The launcher may start after ShellOpen returns, so this polls for up to 5 s while processing
    // Qt events.
    const bool arrived = QTest::qWaitFor([&] { return access(FRecord.c_str(), F_OK) == 0; }, 5000);
    EXPECT_TRUE(arrived) << "the launcher never ran";
    return ReadFileText(FRecord);
  }
  bool NothingRan() {
    // After a fixed 300 ms, a missing record is taken to mean nothing was launched.
    QTest::qWait(300);
    return access(FRecord.c_str(), F_OK) != 0;
  }

  TTempTree FTree;
  std::string FBin, FRecord, FSavedPath;
};

TEST_F(ShellOpenTest, OtherFilesGoToXdgOpenAsOneArgumentFromTheirOwnDirectory) {
  StandIn("xdg-open");
  // The name holds quotes, $(...), backticks and a semicolon. If any shell parsed it, touch would
  // create PWNED in the working directory, and both folders are checked for it.
  const std::string name = "Gra 'pierwsza' \"2\" $(touch PWNED) `id` ;x.txt";
  const std::string file = FTree.File("PROGRAMY/GRA DEMO/" + name, "opis");
  EXPECT_EQ(ShellOpen(file), kShellOpenOk);
  // The launcher ran from the file's own folder and got the full path as exactly one argument.
  EXPECT_EQ(Recorded(), "cwd=" + FTree.Path("PROGRAMY/GRA DEMO") + "\narg=" + file + "\n");
  EXPECT_FALSE(std::filesystem::exists(FTree.Path("PROGRAMY/GRA DEMO/PWNED")));
  EXPECT_FALSE(std::filesystem::exists(FTree.Path("PWNED")));
  // The launcher was reaped or handed to the system: no child of ours is left, not even a zombie.
  errno = 0;
  // waitpid(-1, WNOHANG) fails with ECHILD only when no child exists at all. A live child would
  // give 0 and a zombie its pid.
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST_F(ShellOpenTest, WindowsProgramsStartThroughWine) {
  StandIn("wine");
  StandIn("xdg-open");
  // Extensions match whatever their case. .EXE, .com, .Bat and .PIF all go to wine as "start /unix
  // PATH".
  for (const char* name : {"SETUP.EXE", "run.com", "Start.Bat", "dos.PIF"}) {
    // Removing the last record makes Recorded wait for this run's own record.
    std::filesystem::remove(FRecord);
    const std::string file = FTree.File(std::string("GRY/") + name);
    EXPECT_EQ(ShellOpen(file), kShellOpenOk) << name;
    EXPECT_EQ(Recorded(), "cwd=" + FTree.Path("GRY") + "\narg=start\narg=/unix\narg=" + file + "\n")
        << name;
  }
}

TEST_F(ShellOpenTest, WineStableServesWhenWineIsNotThere) {
  StandIn("wine-stable");
  const std::string file = FTree.File("SETUP.EXE");
  EXPECT_EQ(ShellOpen(file), kShellOpenOk);
  EXPECT_NE(Recorded().find("arg=/unix\narg=" + file), std::string::npos);
}

TEST_F(ShellOpenTest, CodesFoundBeforeAnythingStarts) {
  StandIn("xdg-open");
  FTree.File("GRY/x.txt");
  // A missing file in an existing folder gives 2 and a missing folder gives 3, the codes of the
  // texts below.
  EXPECT_EQ(ShellOpen(FTree.Path("GRY/BRAK.TXT")), 2);
  EXPECT_EQ(ShellOpen(FTree.Path("BRAK/x.txt")), 3);
  EXPECT_TRUE(NothingRan());

  // No launcher for the kind of file: 31 and its text, nothing started.
  UsePath(FTree.Dir("empty-bin"));
  EXPECT_EQ(ShellOpen(FTree.Path("GRY/x.txt")), 31);
  EXPECT_EQ(ShellOpen(FTree.File("GRY/SETUP.EXE")), 31);
  UsePath(FBin + ":/usr/bin:/bin");  // xdg-open but no wine: a Windows program still has none
  EXPECT_EQ(ShellOpen(FTree.Path("GRY/SETUP.EXE")), 31);
  EXPECT_TRUE(NothingRan());
}

TEST_F(ShellOpenTest, UnreadableFilesGiveAccessDenied) {
  // Root would pass every mode check, so the helper runs as uid and gid 65534 with no
  // supplementary groups.
  if (access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "setpriv is not installed";
  StandIn("xdg-open");
  // Everything the unprivileged user needs lies in a tree it may enter.
  chmod(FTree.Root().c_str(), 0755);
  chmod(FBin.c_str(), 0755);
  const std::string helper = FTree.Path("shell_helper");
  std::filesystem::copy_file(PLATFORM_HELPER, helper);
  chmod(helper.c_str(), 0755);
  const std::string secret = FTree.File("secret.txt");
  // A 0600 file and a 0700 folder owned by the test user are closed to uid 65534, and both must
  // give 5.
  chmod(secret.c_str(), 0600);
  const std::string closed = FTree.Dir("closed");
  FTree.File("closed/inside.txt");
  chmod(closed.c_str(), 0700);

  auto asNobody = [&](const std::string& path) {
    const auto r = RunCommand({"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                               helper, "open", path});
    return r.Output;
  };
  EXPECT_EQ(asNobody(secret), "5\n");
  EXPECT_EQ(asNobody(closed + "inside.txt"), "5\n");
  EXPECT_TRUE(NothingRan());
}

TEST_F(ShellOpenTest, MailAddressesGoToXdgOpen) {
  StandIn("xdg-open");
  EXPECT_EQ(ShellOpen("mailto:redakcja@example.pl"), kShellOpenOk);
  const std::string record = Recorded();
  EXPECT_NE(record.find("\narg=mailto:redakcja@example.pl\n"), std::string::npos);
}

TEST_F(ShellOpenTest, ALauncherThatFailsSoonAfterIsReportedThen) {
  StandIn("xdg-open");
  const std::string file = FTree.File("film.xyz");
  struct TCase {
    const char* Exit;
    int Reported;  // 0: nothing reported
  } cases[] = {{"3", 31}, {"4", 31}, {"2", 2}, {"5", 5}, {"0", 0}};
  for (const auto& c : cases) {
    setenv("VEXA_STANDIN_EXIT", c.Exit, 1);
    std::filesystem::remove(FRecord);
    int reported = 0;
    EXPECT_EQ(ShellOpen(file, [&](int code) { reported = code; }), kShellOpenOk);
    // Waiting for the record first makes sure the launcher ran before the callback is awaited.
    Recorded();
    if (c.Reported != 0) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return reported != 0; }, 5000)) << c.Exit;
    } else {
      // An absent report cannot be awaited, so a fixed wait comes before checking that none
      // arrived.
      QTest::qWait(300);
    }
    EXPECT_EQ(reported, c.Reported) << "exit " << c.Exit;
  }
}

TEST_F(ShellOpenTest, DiscFilesAreResolvedFirst) {
  StandIn("xdg-open");
  const std::string file = FTree.File("PROGRAMY/GRY/OPIS.TXT");
  // A backslash path in other case resolves to the real names: programy\gry\opis.txt becomes
  // PROGRAMY/GRY/OPIS.TXT.
  const TShellOpenResult opened = ShellOpenDiscFile(FTree.Root(), "programy\\gry\\opis.txt");
  EXPECT_EQ(opened.Code, kShellOpenOk);
  EXPECT_EQ(opened.Path, file);
  EXPECT_NE(Recorded().find("arg=" + file), std::string::npos);

  const TShellOpenResult missing = ShellOpenDiscFile(FTree.Root(), "PROGRAMY\\GRY\\BRAK.TXT");
  EXPECT_EQ(missing.Code, 2);
  // The message is the path, a blank line, then the code's text.
  EXPECT_EQ(ShellErrorMessage(missing.Path, missing.Code),
            FTree.Path("PROGRAMY/GRY/BRAK.TXT") + "\n\nNie znaleziono pliku");
  EXPECT_EQ(ShellOpenDiscFile(FTree.Root(), "PROGRAMY\\NIC\\BRAK.TXT").Code, 3);
  // A path climbing out of the root with .. gives 3, as a missing folder does.
  EXPECT_EQ(ShellOpenDiscFile(FTree.Root(), "..\\..\\etc\\passwd").Code, 3);
}

TEST(ShellErrorText, ThePolishTable) {
  struct TCase {
    int Code;
    const char* Text;
  } cases[] = {
      {0, "Za mało pamięci, plik EXE uszkodzony lub błąd podczas alokacji pamięci"},
      {2, "Nie znaleziono pliku"},
      {3, "Nie znaleziono scieżki"},
      {5, "Dostęp zabroniony"},
      {8, "Za mało pamięci"},
      {10, "Nie odpowiednia wersja Windows"},
      {13, "Aplikacja została napisana dla MS-DOS 4.0"},
      {21, "Aplikacja wymaga 32 bitowego systemu operacyjnego"},
      {31, "Brak programu skojarzonego z tym plikiem"},
      {1, ""}, {4, ""}, {7, ""}, {9, ""}, {17, ""}, {18, ""}, {22, ""}, {32, ""}, {42, ""},
  };
  // Codes outside the table give an empty text.
  for (const auto& c : cases) EXPECT_EQ(ShellErrorText(c.Code), c.Text) << c.Code;
}

}  // namespace
