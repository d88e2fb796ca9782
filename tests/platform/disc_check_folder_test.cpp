// vexa-disc check over the folders programs are copied from, walked as the copy walks them: in a
// temporary folder with links made here, and on a disc image whose directory records loop.
#include "tests/platform/check_catalogue.h"
#include "tests/platform/disc_image_fixture.h"
#include "tests/platform/looping_image.h"
#include "tests/platform/run_command.h"
#include "tests/platform/temp_tree.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace {

class DiscCheckFolders : public ::testing::Test {
 protected:
  void SetUp() override { FTree.File("PROGRAMY/GRY/GRA.EXE"); }
  TCommandResult Check() { return RunCommand({VEXA_DISC, "check", FTree.Root()}); }
  // The findings about the folders of programs.
  static std::vector<std::string> FolderFindings(const std::string& output) {
    std::vector<std::string> findings;
    for (const auto& line : Lines(output)) {
      if (line.find("CopyPath") != std::string::npos) findings.push_back(line);
    }
    return findings;
  }
  TTempTree FTree;
};

// The folder a program is copied from, walked as the copy walks it: links that lead off the disc
// (to the system's files, to /proc, to a file of the user's) and a fifo are reported, each under
// every program copied from that folder; a link within the disc is copied as it is and a program
// copied from a ZIP archive in the folder does not walk it.
TEST_F(DiscCheckFolders, ProgramFolderLinksOffTheDiscAndSpecialFilesAreReported) {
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
  const std::vector<std::string> findings = FolderFindings(checked.Output);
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
TEST_F(DiscCheckFolders, AFolderThatLoopsOnAnImageIsReportedOnce) {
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
  EXPECT_EQ(FolderFindings(checked.Output), std::vector<std::string>{
                          "vexa.dat: layout 1: program \"Gra\": CopyPath \"PROGRAMY\\GRY\\\": "
                          "\"PETLA/\": folder repeats a folder above it (a loop): not entered"})
      << checked.Output;
  EXPECT_FALSE(ImageMounted(image));
}

}  // namespace
