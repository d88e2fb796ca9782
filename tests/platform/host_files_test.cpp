// The file operations of copying over real trees: hidden names, links (a loop among them), the
// mask rule of the size walk, 64-bit sizes, directory creation, and copies of read-only disc
// files, with the permission cases run as an unprivileged user.
#include "platform/host_files.h"

#include "tests/platform/run_command.h"
#include "tests/platform/temp_tree.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<std::string> FileNames(const TDirListing& listing) {
  std::vector<std::string> names;
  for (const auto& f : listing.Files) names.push_back(f.Name);
  return names;
}

// A disc-like tree: hidden entries, a link back to its own root, a fifo, a dangling link.
class HostFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FTree.File("GRA/SETUP.EXE", "12345");
    FTree.File("GRA/.ukryty", "123");
    FTree.File("GRA/readme", "1234567");
    FTree.File("GRA/DANE/POZIOM1.DAT", "1234567890");
    FTree.File("GRA/DANE/opis.txt", "12");
    FTree.File("GRA/.git/config", "123456789012345");
    FTree.Dir("GRA/PUSTY");
    symlink("..", FTree.Path("GRA/DANE/petla").c_str());
    symlink("SETUP.EXE", FTree.Path("GRA/setup-link").c_str());
    symlink("nie-ma", FTree.Path("GRA/zerwany").c_str());
    mkfifo(FTree.Path("GRA/kolejka").c_str(), 0644);
  }
  TTempTree FTree;
};

TEST_F(HostFilesTest, ListingAppliesTheHiddenAndLinkRules) {
  const auto listing = ListDirectory(FTree.Path("GRA"));
  ASSERT_TRUE(listing);
  EXPECT_EQ(FileNames(listing.Value()),
            (std::vector<std::string>{".ukryty", "SETUP.EXE", "readme", "setup-link"}));
  EXPECT_EQ(listing.Value().Files[3].Size, 5);  // a link to a file counts as that file
  EXPECT_EQ(listing.Value().Directories, (std::vector<std::string>{"DANE", "PUSTY"}));
  const auto dane = ListDirectory(FTree.Path("GRA/DANE/"));
  ASSERT_TRUE(dane);
  EXPECT_TRUE(dane.Value().Directories.empty());  // the link loop is not a directory here

  const auto missing = ListDirectory(FTree.Path("BRAK"));
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.Error().Message.find(FTree.Path("BRAK/")), std::string::npos);
}

// Given the disc's root, a link off the disc is skipped (and counts nothing), as are special
// files; links inside the disc count as their files.
TEST_F(HostFilesTest, LinksOffTheDiscAndSpecialFilesAreSkippedWithTheirReasons) {
  TTempTree outside;
  const std::string secret = outside.File("haslo.txt", "1234567890123");
  symlink(secret.c_str(), FTree.Path("GRA/obcy").c_str());
  symlink("/proc/self/environ", FTree.Path("GRA/srodowisko").c_str());
  const std::string root = FTree.Path("");

  const auto listing = ListDirectory(FTree.Path("GRA"), root);
  ASSERT_TRUE(listing);
  EXPECT_EQ(FileNames(listing.Value()),
            (std::vector<std::string>{".ukryty", "SETUP.EXE", "readme", "setup-link"}));
  std::vector<std::pair<std::string, TSkipReason>> skipped;
  for (const auto& entry : listing.Value().Skipped) skipped.emplace_back(entry.Name, entry.Reason);
  EXPECT_EQ(skipped, (std::vector<std::pair<std::string, TSkipReason>>{
                         {"kolejka", TSkipReason::SpecialFile},
                         {"obcy", TSkipReason::LinkOffDisc},
                         {"srodowisko", TSkipReason::LinkOffDisc}}));
  EXPECT_EQ(DirectorySize(FTree.Path("GRA/"), root), 32);
  // Without a root (the target's own folders) links are followed as before (/proc's files say 0).
  EXPECT_EQ(DirectorySize(FTree.Path("GRA/")), 32 + 13);
}

TEST_F(HostFilesTest, DirectorySizeWalksTheTreeWithItsMask) {
  const std::string gra = FTree.Path("GRA/");
  // 5 + 3 + 7 + 5 (the link) + 10 + 2; the hidden directory and the loop are not walked.
  EXPECT_EQ(DirectorySize(gra), 32);
  EXPECT_EQ(DirectorySize(gra + "*.*"), 32);
  EXPECT_EQ(DirectorySize(gra + "*.txt"), 2);
  EXPECT_EQ(DirectorySize(gra + "*.DAT"), 10);
  EXPECT_EQ(DirectorySize(gra + "S*"), 10);  // SETUP.EXE and setup-link: case is ignored
  EXPECT_EQ(DirectorySize(FTree.Path("GRA/PUSTY/")), 0);
  EXPECT_EQ(DirectorySize(FTree.Path("BRAK/")), 0);
}

// The copy dialog counts in a thread of its own and shows the count as it grows: the walk tells
// the bytes counted after each directory and stops at once when told to.
TEST_F(HostFilesTest, DirectorySizeTellsHowFarItGotAndStopsWhenTold) {
  const std::string gra = FTree.Path("GRA/");
  std::vector<std::int64_t> told;
  EXPECT_EQ(DirectorySize(gra, {}, [&](std::int64_t counted) {
              told.push_back(counted);
              return true;
            }),
            32);
  // GRA's own files, then DANE, then the empty PUSTY.
  EXPECT_EQ(told, (std::vector<std::int64_t>{20, 32, 32}));
  told.clear();
  EXPECT_EQ(DirectorySize(gra, {}, [&](std::int64_t counted) {
              told.push_back(counted);
              return false;
            }),
            20);
  EXPECT_EQ(told, std::vector<std::int64_t>{20});
}

TEST(HostFiles, SizesBeyondTwoGigabytes) {
  TTempTree tree;
  const std::string big = tree.File("DVD/OBRAZ.BIN", "");
  std::filesystem::resize_file(big, 5'000'000'000LL);  // sparse: no space is taken
  tree.File("DVD/x", "1");
  EXPECT_EQ(DirectorySize(tree.Path("DVD/")), 5'000'000'001LL);
}

TEST(HostFiles, FileMasks) {
  struct TCase {
    const char* Name;
    const char* Mask;
    bool Matches;
  } cases[] = {
      {"SETUP.EXE", "*.*", true},   {"README", "*.*", true},     {".profile", "*.*", true},
      {"setup.exe", "*.EXE", true}, {"SETUP.EXE", "*.exe", true}, {"SETUP.EX", "*.EXE", false},
      {"A1.DAT", "A?.DAT", true},   {"A12.DAT", "A?.DAT", false}, {"x", "*", true},
      {"abc", "a*c*", true},        {"README", "READ*.*", true},  {"ab", "abc", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MatchesFileMask(c.Name, c.Mask), c.Matches) << c.Name << " " << c.Mask;
  }
}

TEST(HostFiles, CreatingDirectoriesWithTheirParents) {
  TTempTree tree;
  const mode_t previous = umask(022);
  EXPECT_TRUE(CreateDirectoryWithParents(tree.Path("a/b/c/")));
  EXPECT_EQ(ModeOf(tree.Path("a/b/c")), 0755);
  EXPECT_EQ(ModeOf(tree.Path("a")), 0755);
  chmod(tree.Path("a/b").c_str(), 0700);
  EXPECT_TRUE(CreateDirectoryWithParents(tree.Path("a/b")));  // an existing one is left alone
  EXPECT_EQ(ModeOf(tree.Path("a/b")), 0700);
  EXPECT_TRUE(CreateDirectoryWithParents("/"));
  EXPECT_TRUE(CreateDirectoryWithParents("//"));
  const std::string file = tree.File("plik", "x");
  // The folder that could not be made is named, with the reason.
  const TStatus underFile = CreateDirectoryWithParents(file + "/pod/dalej/");
  ASSERT_FALSE(underFile);
  EXPECT_EQ(underFile.Error().Message,
            "Nie można utworzyć katalogu " + file + "/pod/dalej/: Część ścieżki nie jest katalogiem");
  EXPECT_EQ(ReadFileText(file), "x");
  umask(previous);
}

TEST(HostFiles, ACopyIsANewWritableFileWithTheSourcesTime) {
  TTempTree tree;
  const mode_t previous = umask(022);
  const std::string source = tree.File("disc/GRA/SETUP.EXE", "program");
  chmod(source.c_str(), 0400);
  struct timespec times[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
  utimensat(AT_FDCWD, source.c_str(), times, 0);
  const std::string target = tree.Dir("kopia") + "SETUP.EXE";

  ASSERT_TRUE(CopyHostFile(source, target));
  EXPECT_EQ(ReadFileText(target), "program");
  EXPECT_EQ(ModeOf(target), 0644);
  struct stat st {};
  stat(target.c_str(), &st);
  EXPECT_EQ(st.st_mtim.tv_sec, 1'000'000'000);

  // An earlier read-only copy is replaced; no temporary file stays behind.
  chmod(target.c_str(), 0444);
  std::ofstream(source, std::ios::trunc) << "program 2";
  ASSERT_TRUE(CopyHostFile(source, target));
  EXPECT_EQ(ReadFileText(target), "program 2");
  EXPECT_EQ(ModeOf(target), 0644);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tree.Path("kopia")),
                          std::filesystem::directory_iterator()),
            1);
  umask(previous);
}

TEST(HostFiles, AFailedCopyLeavesTheEarlierTargetAsItWas) {
  TTempTree tree;
  const std::string target = tree.File("kopia/SETUP.EXE", "earlier");
  const std::string dir = tree.Dir("disc/KATALOG");
  mkfifo(tree.Path("disc/fifo").c_str(), 0644);
  for (const std::string& source : {tree.Path("disc/BRAK.EXE"), dir, tree.Path("disc/fifo")}) {
    const TStatus copied = CopyHostFile(source, target);
    ASSERT_FALSE(copied) << source;
    EXPECT_NE(copied.Error().Message.find(source), std::string::npos);
    EXPECT_EQ(ReadFileText(target), "earlier");
  }
  EXPECT_FALSE(CopyHostFile(tree.File("disc/x", "x"), tree.Path("brak/x")));
  EXPECT_FALSE(std::filesystem::exists(tree.Path("brak")));
}

// A source that gives fewer bytes than its size says (as a file of a damaged image whose data
// lies past the image's end does; a sysfs file, whose size is always a page, here) is a read
// error, and nothing appears under the target's name.
TEST(HostFiles, ASourceThatEndsBeforeItsSizeIsAReadError) {
  const std::string source = "/sys/devices/system/cpu/online";
  std::error_code error;
  const auto size = std::filesystem::file_size(source, error);
  if (error || size <= ReadFileText(source).size()) {
    GTEST_SKIP() << source << " does not end before its size here";
  }
  TTempTree tree;
  const std::string target = tree.Path("online");
  const TStatus copied = CopyHostFile(source, target);
  ASSERT_FALSE(copied);
  EXPECT_EQ(copied.Error().Code, EIO);
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_TRUE(std::filesystem::is_empty(tree.Root()));
}

// Within a file system the kernel copies the data, between file systems read and write do, and
// a file of /proc (size 0, yet it reads as text) is read: every byte arrives each way.
TEST(HostFiles, EveryByteArrivesWithinAndAcrossFileSystems) {
  TTempTree source;
  std::string big(600 * 1024 + 3, '\0');  // more than one read buffer
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + i / 4096);
  const std::vector<std::string> contents = {"", "x", big, ReadFileText("/proc/version")};
  const std::vector<std::string> sources = {source.File("pusty", ""), source.File("maly", "x"),
                                            source.File("duzy", big), "/proc/version"};
  for (const char* parent : {"/tmp", "/dev/shm"}) {
    if (!IsExistingDirectory(parent)) continue;
    TTempTree target(parent);
    for (size_t i = 0; i < sources.size(); ++i) {
      const std::string copy = target.Path(std::to_string(i));
      ASSERT_TRUE(CopyHostFile(sources[i], copy)) << sources[i] << " -> " << copy;
      EXPECT_EQ(ReadFileText(copy), contents[i]) << sources[i] << " -> " << copy;
    }
  }
}

// A file of several pieces reports each, within a file system (the kernel copies) and across
// (read and write); until the last piece the target holds nothing new under its name: a new
// target does not exist yet, an earlier one is unchanged. A stop after a piece ends the copy
// with ECANCELED and leaves nothing behind, and the earlier target as it was.
TEST(HostFiles, ALargeCopyReportsItsPiecesAndStopsWhenTold) {
  TTempTree source;
  const std::string big(3 * 1024 * 1024 + 5, 'd');
  const std::string from = source.File("DUZY.BIN", big);
  for (const char* parent : {"/tmp", "/dev/shm"}) {
    if (!IsExistingDirectory(parent)) continue;
    TTempTree target(parent);
    for (const bool earlier : {false, true}) {
      const std::string to = target.Path(earlier ? "STARY.BIN" : "NOWY.BIN");
      if (earlier) target.File("STARY.BIN", "earlier");
      auto unchanged = [&] {
        return earlier ? ReadFileText(to) == "earlier" : !std::filesystem::exists(to);
      };
      std::vector<std::int64_t> pieces;
      bool hiddenUntilComplete = true;
      ASSERT_TRUE(CopyHostFile(from, to, [&](std::int64_t copied) {
        pieces.push_back(copied);
        hiddenUntilComplete = hiddenUntilComplete && unchanged();
        return true;
      })) << to;
      EXPECT_EQ(ReadFileText(to), big);
      EXPECT_TRUE(hiddenUntilComplete) << to;
      ASSERT_GE(pieces.size(), 4u) << to;
      EXPECT_TRUE(std::is_sorted(pieces.begin(), pieces.end()));
      EXPECT_EQ(pieces.back(), static_cast<std::int64_t>(big.size()));

      if (earlier) {
        target.File("STARY.BIN", "earlier");
      } else {
        std::filesystem::remove(to);
      }
      int calls = 0;
      const TStatus stopped = CopyHostFile(from, to, [&](std::int64_t) { return ++calls < 2; });
      ASSERT_FALSE(stopped) << to;
      EXPECT_EQ(stopped.Error().Code, ECANCELED);
      EXPECT_EQ(calls, 2);
      EXPECT_TRUE(unchanged()) << to;
    }
    // Nothing but the earlier file: no partial copy, no temporary name.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(target.Root()),
                            std::filesystem::directory_iterator()),
              1);
  }
}

TEST(HostFiles, ACopierFollowsItsFilesFromDirectoryToDirectory) {
  TTempTree tree;
  tree.File("cd/A/1", "a1");
  tree.File("cd/A/2", "a2");
  tree.File("cd/B/3", "b3");
  tree.Dir("kopia/A");
  tree.Dir("kopia/B");
  THostFileCopier copier;
  const std::pair<const char*, const char*> copies[] = {
      {"cd/A/1", "kopia/A/1"}, {"cd/A/2", "kopia/A/2"}, {"cd/B/3", "kopia/B/3"}, {"cd/A/1", "kopia/B/1"}};
  for (const auto& [from, to] : copies) ASSERT_TRUE(copier.Copy(tree.Path(from), tree.Path(to))) << to;
  EXPECT_EQ(ReadFileText(tree.Path("kopia/A/2")), "a2");
  EXPECT_EQ(ReadFileText(tree.Path("kopia/B/3")), "b3");
  EXPECT_EQ(ReadFileText(tree.Path("kopia/B/1")), "a1");

  // A target directory that is not there is the copy's error, and the copier goes on after it.
  const TStatus missing = copier.Copy(tree.Path("cd/A/1"), tree.Path("brak/1"));
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.Error().Message.find(tree.Path("brak/1")), std::string::npos);
  EXPECT_NE(missing.Error().Message.find("Nie ma takiego pliku ani katalogu"), std::string::npos);
  ASSERT_TRUE(copier.Copy(tree.Path("cd/B/3"), tree.Path("kopia/A/3")));
  EXPECT_EQ(ReadFileText(tree.Path("kopia/A/3")), "b3");
  // Nothing but the copies: no temporary stays behind.
  for (const auto& [dir, count] : {std::pair{"kopia/A", 3}, std::pair{"kopia/B", 2}}) {
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tree.Path(dir)),
                            std::filesystem::directory_iterator()),
              count);
  }
}

// The disc as it is mounted (files 0400 in 0500 directories, owned by the user who mounted it),
// copied by that user, who is not root.
TEST(HostFiles, ReadOnlyDiscFilesArriveWritableForAnUnprivilegedUser) {
  if (access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "setpriv is not installed";
  if (geteuid() != 0) GTEST_SKIP() << "switching to another user needs root";
  TTempTree tree;
  chmod(tree.Root().c_str(), 0755);
  const std::string helper = tree.Path("platform_helper");
  std::filesystem::copy_file(PLATFORM_HELPER, helper);
  chmod(helper.c_str(), 0755);
  const std::string source = tree.File("disc/GRA/SETUP.EXE", "from the disc");
  const std::string target = tree.File("home/GRA/SETUP.EXE", "earlier copy");
  const std::string locked = tree.File("home/ZAMKNIETY/SETUP.EXE", "keep");
  for (const char* path : {"disc", "disc/GRA", "disc/GRA/SETUP.EXE", "home", "home/GRA",
                           "home/GRA/SETUP.EXE", "home/ZAMKNIETY", "home/ZAMKNIETY/SETUP.EXE"}) {
    ASSERT_EQ(chown(tree.Path(path).c_str(), 65534, 65534), 0);
  }
  chmod(source.c_str(), 0400);
  chmod(tree.Path("disc/GRA").c_str(), 0500);
  chmod(tree.Path("disc").c_str(), 0500);
  chmod(target.c_str(), 0444);
  chmod(tree.Path("home/ZAMKNIETY").c_str(), 0555);

  auto copyAsNobody = [&](const std::string& to) {
    return RunCommand({"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "sh", "-c",
                       "umask 022 && exec \"$0\" copy \"$1\" \"$2\"", helper, source, to});
  };
  // Over an earlier copy and as a new file: the complete file gets its name without a privilege.
  for (const std::string& to : {target, tree.Path("home/GRA/NOWY.EXE")}) {
    const auto copied = copyAsNobody(to);
    EXPECT_EQ(copied.ExitCode, 0) << copied.Output;
    EXPECT_EQ(ReadFileText(to), "from the disc");
    EXPECT_EQ(ModeOf(to), 0644);
    struct stat st {};
    stat(to.c_str(), &st);
    EXPECT_EQ(st.st_uid, 65534u);
  }

  // A target directory the user may not write: an error, and the earlier file stays.
  const auto refused = copyAsNobody(locked);
  EXPECT_EQ(refused.ExitCode, 1);
  EXPECT_NE(refused.Output.find("Dostęp zabroniony"), std::string::npos) << refused.Output;
  EXPECT_EQ(ReadFileText(locked), "keep");
}

}  // namespace
