// The extraction run: entry statuses and counters, the overwrite and path options, test mode,
// the run errors with their messages, progress, break, and names that must never leave the
// target directory.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <memory>
#include <stdexcept>

#include "browser/zip/tsunzip.h"
#include "tests/zip/zip_test_support.h"

namespace {

uint32_t gFakeTick = 0;
uint32_t gTickStep = 0;
uint32_t FakeTicks() { return gFakeTick += gTickStep; }

class ZipRunTest : public ::testing::Test {
 protected:
  // Writes the archive, opens it and runs UnzipFiles into Dest.
  int RunZip(const std::vector<TTestEntry>& entries, bool overwrite = true, bool usePaths = true,
             bool testOnly = false, TRuntimeInfoProc callback = nullptr,
             const std::string& password = "") {
    WriteFile(Archive, BuildZip(entries));
    EXPECT_EQ(Zip->OpenZip(Archive), 0) << Zip->ZipErrorMsg;
    return Zip->UnzipFiles(Dest + "/", password, overwrite, usePaths, testOnly, callback);
  }
  std::string Status(size_t i) const { return Zip->ZipItems.at(i).Status; }
  std::pair<int32_t, int64_t> Progress() const {
    int32_t files = 0;
    int64_t bytes = 0;
    Zip->GetUnzipProgress(files, bytes);
    return {files, bytes};
  }

  TTempDir Dir;
  std::string Archive = Dir / "a.zip";
  std::string Dest = Dir / "dest";
  std::unique_ptr<TZipUnit> Zip = std::make_unique<TZipUnit>();
};

TEST_F(ZipRunTest, NamesPathsFoldersAndEmptyEntries) {
  const TBytes empty;
  ASSERT_EQ(RunZip({StoredEntry("Docs/ReadMe.TXT", "abc"), StoredEntry("docs/", ""),
                    StoredEntry("New/Deep/file.txt", "x"), StoredEntry("empty.txt", ""),
                    DeflateEntry("empty.dfl", ZlibDeflate(empty, 6), empty),
                    StoredEntry("\xBF\xF3\xB3w.txt", "cp1250")}),
            0);
  EXPECT_EQ(ReadFile(Dest + "/docs/readme.txt"), ToBytes("abc"));
  EXPECT_EQ(ReadFile(Dest + "/new/deep/file.txt"), ToBytes("x"));
  EXPECT_EQ(ReadFile(Dest + "/empty.txt"), TBytes{});
  EXPECT_EQ(ReadFile(Dest + "/empty.dfl"), TBytes{});
  EXPECT_EQ(ReadFile(Dest + "/\xC5\xBC\xC3\xB3\xC5\x82w.txt"), ToBytes("cp1250"));  // żółw
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(Status(i), "Ok.") << i;
  EXPECT_EQ(Progress(), std::make_pair(6, int64_t(3 + 1 + 6)));
}

// Names come out in lower case, Polish letters included, whether stored in code page 1250 or
// (flag bit 11) in UTF-8.
TEST_F(ZipRunTest, PolishCapitalsAreLowered) {
  TTestEntry utf8 = StoredEntry("\u017B\u00D3\u0141W.TXT", "utf8");
  utf8.Flags = 1 << 11;
  ASSERT_EQ(RunZip({StoredEntry("ZA\xAF\xD3\xA3\xC6/G\xCA\x8CL\xA5.TXT", "cp1250"), utf8}), 0)
      << Zip->ZipErrorMsg;
  EXPECT_EQ(ReadFile(Dest + "/za\u017C\u00F3\u0142\u0107/g\u0119\u015Bl\u0105.txt"),
            ToBytes("cp1250"));
  EXPECT_EQ(ReadFile(Dest + "/\u017C\u00F3\u0142w.txt"), ToBytes("utf8"));
  EXPECT_EQ(Zip->ZipItems[1].FileName, "\u017C\u00F3\u0142w.txt");
}

TEST_F(ZipRunTest, FlatPutsFilesInDestButStillMakesFolders) {
  RunShell("mkdir -p '" + Dest + "'");
  ASSERT_EQ(RunZip({StoredEntry("a/b/c.txt", "1"), StoredEntry("f/", "")}, true, false), 0);
  EXPECT_EQ(ReadFile(Dest + "/c.txt"), ToBytes("1"));
  EXPECT_FALSE(Exists(Dest + "/a"));
  EXPECT_TRUE(Exists(Dest + "/f"));
}

TEST_F(ZipRunTest, TestModeCreatesNothing) {
  TTestEntry bad = StoredEntry("bad.txt", "data");
  bad.Crc ^= 1;
  bad.LocalCrc = bad.Crc;
  ASSERT_EQ(RunZip({StoredEntry("d/", ""), StoredEntry("d/x.txt", "12"), bad}, true, true, true),
            0);
  EXPECT_FALSE(Exists(Dest));
  EXPECT_EQ(Status(0), "Ok.");
  EXPECT_EQ(Status(1), "Ok.");
  EXPECT_EQ(Status(2), "BAD CRC!");
  EXPECT_EQ(Progress(), std::make_pair(3, int64_t(6)));
}

TEST_F(ZipRunTest, KeepExistingSkipsAndLeavesFileAlone) {
  RunShell("mkdir -p '" + Dest + "'");
  WriteFile(Dest + "/old.txt", "precious");
  ASSERT_EQ(RunZip({StoredEntry("old.txt", "new content"), StoredEntry("next.txt", "n")}, false),
            0);
  EXPECT_EQ(Status(0), "Skiped! File exists.");
  EXPECT_EQ(ReadFile(Dest + "/old.txt"), ToBytes("precious"));
  EXPECT_EQ(Status(1), "Ok.");
  EXPECT_EQ(Progress(), std::make_pair(2, int64_t(11 + 1)));
  // With overwrite the file is replaced.
  ASSERT_EQ(RunZip({StoredEntry("old.txt", "new content")}), 0);
  EXPECT_EQ(ReadFile(Dest + "/old.txt"), ToBytes("new content"));
}

TEST_F(ZipRunTest, BadCrcDeletesTheFileAndGoesOn) {
  TTestEntry bad = StoredEntry("bad.txt", "data");
  bad.Crc ^= 0x100;
  bad.LocalCrc = bad.Crc;
  ASSERT_EQ(RunZip({bad, StoredEntry("good.txt", "ok")}), 0);
  EXPECT_EQ(Status(0), "BAD CRC!");
  EXPECT_FALSE(Exists(Dest + "/bad.txt"));
  EXPECT_EQ(Status(1), "Ok.");
}

TEST_F(ZipRunTest, UnsupportedMethodStopsTheRunAndLeavesAnEmptyFile) {
  TTestEntry imploded = StoredEntry("Old/Tool.EXE", "xxxx");
  imploded.Method = 6;
  ASSERT_EQ(RunZip({StoredEntry("first.txt", "1"), imploded, StoredEntry("later.txt", "2")}), 2);
  EXPECT_EQ(Zip->ZipErrorMsg, "old\\tool.exe is compressed with not supported old method!");
  EXPECT_EQ(ReadFile(Dest + "/old/tool.exe"), TBytes{});
  EXPECT_EQ(Status(0), "Ok.");
  EXPECT_EQ(Status(1), "");
  EXPECT_EQ(Status(2), "");
  EXPECT_FALSE(Exists(Dest + "/later.txt"));
}

TEST_F(ZipRunTest, RunErrors) {
  TTestEntry badLocal = StoredEntry("x", "1");
  TBytes zip = BuildZip({badLocal});
  zip[0] = 'Q';
  WriteFile(Archive, zip);
  ASSERT_EQ(Zip->OpenZip(Archive), 0);
  EXPECT_EQ(Zip->UnzipFiles(Dest + "/", "", true, true, false, nullptr), 1);
  EXPECT_EQ(Zip->ZipErrorMsg, "The structure of local file header is damaged!");

  TTestEntry longName = StoredEntry(std::string(600, 'n'), "1");
  EXPECT_EQ(RunZip({longName}), 1);
  EXPECT_EQ(Zip->ZipErrorMsg, "The structure of local file header is damaged!");

  TTestEntry longExtra = StoredEntry("e", "1");
  longExtra.LocalExtra = std::string(40000, 'e');
  EXPECT_EQ(RunZip({longExtra}), 1);
  EXPECT_EQ(Zip->ZipErrorMsg, "The structure of local file header is damaged!");

  // The destination is a file: nothing can be created under it.
  WriteFile(Dir / "plain", "f");
  WriteFile(Archive, BuildZip({StoredEntry("a.txt", "1")}));
  ASSERT_EQ(Zip->OpenZip(Archive), 0);
  EXPECT_EQ(Zip->UnzipFiles(Dir / "plain/", "", true, true, false, nullptr), 1);
  EXPECT_EQ(Zip->ZipErrorMsg, "Can not create directory " + (Dir / "plain/"));
  EXPECT_EQ(Zip->UnzipFiles(Dir / "plain/", "", true, false, false, nullptr), 1);
}

// The progress counts an entry of 2 to 4 GiB in full, also when the entry is skipped.
TEST_F(ZipRunTest, SkippedEntriesOfOverTwoGibibytesCountInFull) {
  TTestEntry secret = StoredEntry("secret.bin", std::string(12, 'e'));
  secret.Flags = 1;
  secret.LocalUncompressed = 3'000'000'000u;
  secret.UncompressedSize = 3'000'000'000u;
  EXPECT_EQ(RunZip({secret, StoredEntry("a.txt", "abc")}), 0) << Zip->ZipErrorMsg;
  EXPECT_EQ(Status(0), "Skiped! Bad password.");
  EXPECT_EQ(Status(1), "Ok.");
  EXPECT_EQ(Progress(), std::make_pair(2, int64_t(3'000'000'003LL)));
}

TEST_F(ZipRunTest, WriteErrorDeletesThePartialFile) {
  std::string big(300000, 'w');
  WriteFile(Archive, BuildZip({StoredEntry("Big.txt", big), StoredEntry("next.txt", "n")}));
  ASSERT_EQ(Zip->OpenZip(Archive), 0);
  // A file size limit makes the second window write fail.
  std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit old;
  ::getrlimit(RLIMIT_FSIZE, &old);
  struct rlimit small = old;
  small.rlim_cur = 100000;
  ::setrlimit(RLIMIT_FSIZE, &small);
  const int error = Zip->UnzipFiles(Dest + "/", "", true, true, false, nullptr);
  ::setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_EQ(error, 5);
  EXPECT_EQ(Zip->ZipErrorMsg, "Error writing to file big.txt !");
  EXPECT_EQ(Status(0), "BAD CRC!");
  EXPECT_FALSE(Exists(Dest + "/big.txt"));
  EXPECT_EQ(Status(1), "");
}

TEST_F(ZipRunTest, ProgressIsThrottledAndOnlyAtRefills) {
  std::string big(1000000, 'p');
  for (size_t i = 0; i < big.size(); i += 7) big[i] = char(i);
  const std::vector<TTestEntry> entries = {StoredEntry("big.bin", big)};
  int calls = 0;
  Zip->SetTickSource(FakeTicks);
  gTickStep = 1;  // never 200 ms apart
  ASSERT_EQ(RunZip(entries, true, true, true, [&] { ++calls; }), 0);
  EXPECT_EQ(calls, 0);
  gTickStep = 201;  // every refill is due: one call per 32 KiB of input
  std::vector<int64_t> seen;
  ASSERT_EQ(RunZip(entries, true, true, true, [&] { seen.push_back(Progress().second); }), 0);
  EXPECT_GE(seen.size(), 25u);
  EXPECT_LE(seen.size(), 40u);
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i - 1], seen[i]);
  Zip->SetTickSource(nullptr);
}

TEST_F(ZipRunTest, BreakAndThrowingProgressStopTheRun) {
  std::string big(500000, 'b');
  const std::vector<TTestEntry> entries = {StoredEntry("a.txt", "first"),
                                           StoredEntry("big.txt", big),
                                           StoredEntry("c.txt", "last")};
  Zip->SetTickSource(FakeTicks);
  gTickStep = 201;
  // A break requested before the run has no effect: each run clears it.
  Zip->BreakUnzip();
  WriteFile(Archive, BuildZip(entries));
  ASSERT_EQ(Zip->OpenZip(Archive), 0);
  Zip->BreakUnzip();
  EXPECT_EQ(Zip->UnzipFiles(Dest + "/", "", true, true, false, nullptr), 0);

  int calls = 0;
  EXPECT_EQ(RunZip(entries, true, true, false, [&] {
              if (++calls == 3) Zip->BreakUnzip();
            }),
            3);
  EXPECT_EQ(Zip->ZipErrorMsg, "User break!");
  EXPECT_EQ(Status(0), "Ok.");
  EXPECT_EQ(Status(1), "BAD CRC!");
  EXPECT_EQ(Status(2), "");  // never reached
  EXPECT_TRUE(Exists(Dest + "/a.txt"));
  RunShell("rm -rf '" + Dest + "'");

  EXPECT_EQ(RunZip(entries, true, true, false, [] { throw std::runtime_error("boom"); }), 22);
  EXPECT_EQ(Zip->ZipErrorMsg, "Error in runtime info function");
  EXPECT_FALSE(Exists(Dest + "/big.txt"));
  Zip->SetTickSource(nullptr);
}

// An entry whose name would leave the target is skipped with a status of its own; the entries
// after it are unpacked.
TEST_F(ZipRunTest, HostileNamesNeverLeaveTheTargetAndTheRunGoesOn) {
  const std::string names[] = {"../evil.txt", "a/../../evil.txt", "..\\evil.txt", "c:evil.txt",
                               "C:\\evil.txt", "../evil/",      "ok/..\\../evil/"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const bool folder = name.back() == '/';
    EXPECT_EQ(RunZip({StoredEntry("before.txt", "b"), StoredEntry(name, folder ? "" : "x"),
                      StoredEntry("after/later.txt", "l")}),
              0)
        << Zip->ZipErrorMsg;
    EXPECT_EQ(Status(0), "Ok.");
    EXPECT_EQ(Status(1), "Skiped! Unsafe path.");
    EXPECT_TRUE(EntryNotUnpacked(Zip->ZipItems[1]));
    EXPECT_EQ(Status(2), "Ok.");
    EXPECT_EQ(ReadFile(Dest + "/after/later.txt"), ToBytes("l"));
    EXPECT_EQ(Progress(), std::make_pair(3, int64_t(folder ? 2 : 3)));
    EXPECT_FALSE(Exists(Dir / "evil.txt"));
    EXPECT_FALSE(Exists(Dir / "evil"));
    RunShell("rm -rf '" + Dest + "'");
  }
  // In flat mode the directory part is dropped, so the name is harmless.
  RunShell("mkdir -p '" + Dest + "'");
  EXPECT_EQ(RunZip({StoredEntry("../flat.txt", "f")}, true, false), 0);
  EXPECT_TRUE(Exists(Dest + "/flat.txt"));
  // A leading separator stays inside the target.
  EXPECT_EQ(RunZip({StoredEntry("/abs/root.txt", "r")}), 0);
  EXPECT_EQ(ReadFile(Dest + "/abs/root.txt"), ToBytes("r"));
}

// Entry names that lead to one file: the first entry's file stays, the later ones are reported
// as not unpacked, and the run goes on.
TEST_F(ZipRunTest, NamesLeadingToAFileAnotherEntryWroteKeepThatFile) {
  struct TCase {
    const char* Label;
    std::string First, Second, Path;
    bool Overwrite, UsePaths;
  };
  const TCase cases[] = {
      {"letter case", "d/A.h", "d/a.h", "d/a.h", true, true},
      {"Polish letter case", "\xA5.txt", "\xB9.txt", "\u0105.txt", true, true},
      {"a dot component", "./d/a.h", "d/a.h", "d/a.h", true, true},
      {"keeping existing files", "A.H", "a.h", "a.h", false, true},
      {"flat", "x/a.h", "y/a.h", "a.h", true, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Label);
    RunShell("rm -rf '" + Dest + "' && mkdir -p '" + Dest + "'");
    const std::vector<TTestEntry> entries = {StoredEntry(c.First, "upper\n"),
                                             StoredEntry(c.Second, "lower\n"),
                                             StoredEntry("next.txt", "n")};
    ASSERT_EQ(RunZip(entries, c.Overwrite, c.UsePaths), 0) << Zip->ZipErrorMsg;
    EXPECT_EQ(Status(0), "Ok.");
    EXPECT_EQ(Status(1), "Skiped! Same name as another entry.");
    EXPECT_TRUE(EntryNotUnpacked(Zip->ZipItems[1]));
    EXPECT_EQ(Status(2), "Ok.");
    EXPECT_EQ(ReadFile(Dest + "/" + c.Path), ToBytes("upper\n"));
    EXPECT_EQ(Progress(), std::make_pair(3, int64_t(6 + 6 + 1)));
  }
}

// What an entry wrote itself is no clash for it: a second run, or a retry of the entry alone (as
// after the password prompt). A later run of another entry still finds the name taken; a file
// removed for its CRC takes no name.
TEST_F(ZipRunTest, AnEntryMayWriteItsOwnFileAgain) {
  TTestEntry bad = StoredEntry("B.txt", "broken");
  bad.Crc ^= 1;
  const std::vector<TTestEntry> entries = {StoredEntry("A.txt", "first"),
                                           StoredEntry("a.txt", "second"), bad,
                                           StoredEntry("b.txt", "kept")};
  ASSERT_EQ(RunZip(entries), 0);
  EXPECT_EQ(Status(2), "BAD CRC!");
  EXPECT_EQ(Status(3), "Ok.");
  EXPECT_EQ(ReadFile(Dest + "/b.txt"), ToBytes("kept"));
  for (int run = 0; run < 2; ++run) {
    EXPECT_EQ(Zip->UnzipFiles(Dest + "/", "", true, true, false, nullptr), 0);
    EXPECT_EQ(Status(0), "Ok.");
    EXPECT_EQ(Status(1), "Skiped! Same name as another entry.");
  }
  for (size_t selected : {0, 1}) {
    for (size_t i = 0; i < Zip->ZipItems.size(); ++i) Zip->ZipItems[i].Selected = i == selected;
    EXPECT_EQ(Zip->UnzipSelected(Dest + "/", "", true, true, false, nullptr), 0);
  }
  EXPECT_EQ(Status(0), "Ok.");
  EXPECT_EQ(Status(1), "Skiped! Same name as another entry.");
  EXPECT_EQ(ReadFile(Dest + "/a.txt"), ToBytes("first"));
}

TEST_F(ZipRunTest, SymbolicLinksInsideTheTargetAreNotFollowed) {
  const std::string outside = Dir / "outside";
  RunShell("mkdir -p '" + outside + "' '" + Dest + "'");
  WriteFile(outside + "/victim.txt", "keep");
  ASSERT_EQ(::symlink(outside.c_str(), (Dest + "/link").c_str()), 0);
  ASSERT_EQ(::symlink((outside + "/victim.txt").c_str(), (Dest + "/victim.txt").c_str()), 0);

  EXPECT_EQ(RunZip({StoredEntry("link/new.txt", "x")}), 1);
  EXPECT_EQ(RunZip({StoredEntry("victim.txt", "overwritten")}), 6);
  TTestEntry bad = StoredEntry("link/victim.txt", "gone");
  bad.Crc ^= 1;
  EXPECT_NE(RunZip({bad}), 0);
  EXPECT_FALSE(Exists(outside + "/new.txt"));
  EXPECT_EQ(ReadFile(outside + "/victim.txt"), ToBytes("keep"));
  // Keeping existing files, a link counts as an existing file.
  EXPECT_EQ(RunZip({StoredEntry("victim.txt", "overwritten")}, false), 0);
  EXPECT_EQ(Status(0), "Skiped! File exists.");
  EXPECT_EQ(ReadFile(outside + "/victim.txt"), ToBytes("keep"));
}

}  // namespace
