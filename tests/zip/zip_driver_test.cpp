// The extraction run: entry statuses and counters, the overwrite and path options, test mode,
// the run errors with their messages, progress, break, and symbolic links in the target.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <memory>
#include <stdexcept>

#include "browser/zip/tsunzip.h"
#include "tests/zip/zip_run_fixture.h"
#include "tests/zip/zip_test_support.h"

namespace {

uint32_t gFakeTick = 0;
uint32_t gTickStep = 0;
uint32_t FakeTicks() { return gFakeTick += gTickStep; }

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
  EXPECT_EQ(Zip->ZipErrorMsg, "old/tool.exe is compressed with not supported old method!");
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

  // The longest extra field a local header can carry is read whole.
  TTestEntry longExtra = StoredEntry("e", "1");
  longExtra.LocalExtra = std::string(65535, 'e');
  EXPECT_EQ(RunZip({longExtra}), 0);
  EXPECT_EQ(Status(0), "Ok.");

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

// Unpacks with files limited to 100,000 bytes: a write past that fails with EFBIG.
int UnzipUnderFileSizeLimit(TZipUnit& zip, const std::string& dest) {
  std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit old;
  ::getrlimit(RLIMIT_FSIZE, &old);
  struct rlimit small = old;
  small.rlim_cur = 100000;
  ::setrlimit(RLIMIT_FSIZE, &small);
  const int error = zip.UnzipFiles(dest + "/", "", true, true, false, nullptr);
  ::setrlimit(RLIMIT_FSIZE, &old);
  return error;
}

TEST_F(ZipRunTest, WriteErrorDeletesThePartialFile) {
  // Stored, and Deflate's stored blocks, whose writes wait to be gathered: until the input buffer
  // moves on, or (the smaller one, in the buffer whole) until the entry's end.
  const std::string big(300000, 'w');
  const TBytes plain = ToBytes(big.substr(0, 150000));
  const std::vector<TTestEntry> firsts = {
      StoredEntry("Big.txt", big),
      DeflateEntry("Big.txt", ZlibDeflate(ToBytes(big), 0), ToBytes(big)),
      DeflateEntry("Big.txt", ZlibDeflate(plain, 0), plain)};
  for (const TTestEntry& first : firsts) {
    SCOPED_TRACE(first.Data.size());
    WriteFile(Archive, BuildZip({first, StoredEntry("next.txt", "n")}));
    ASSERT_EQ(Zip->OpenZip(Archive), 0);
    // A file size limit makes a write past 100,000 bytes fail.
    const int error = UnzipUnderFileSizeLimit(*Zip, Dest);
    EXPECT_EQ(error, 5);
    EXPECT_EQ(Zip->ZipErrorMsg, "Error writing to file big.txt !");
    EXPECT_EQ(Status(0), "BAD CRC!");
    EXPECT_FALSE(Exists(Dest + "/big.txt"));
    EXPECT_EQ(Status(1), "");
  }
}

// A failure of the system names the entry with '/' and keeps the system's errno, so that the
// caller can give the reason; a damaged archive has none.
TEST_F(ZipRunTest, SystemFailuresKeepTheirErrnoAndNameEntriesWithSlashes) {
  std::string big(300000, 'w');
  WriteFile(Archive, BuildZip({StoredEntry("Dane/Pomoc.txt", big)}));
  ASSERT_EQ(Zip->OpenZip(Archive), 0);
  const int error = UnzipUnderFileSizeLimit(*Zip, Dest);
  EXPECT_EQ(error, 5);
  EXPECT_EQ(Zip->ZipErrorMsg, "Error writing to file dane/pomoc.txt !");
  EXPECT_EQ(Zip->ZipErrno, EFBIG);

  WriteFile(Dir / "plain", "f");
  EXPECT_EQ(Zip->UnzipFiles(Dir / "plain/", "", true, true, false, nullptr), 1);
  EXPECT_EQ(Zip->ZipErrorMsg, "Can not create directory " + (Dir / "plain/") + "dane/");
  EXPECT_EQ(Zip->ZipErrno, ENOTDIR);

  EXPECT_NE(Zip->OpenZip(Dir / "plain"), 0);
  EXPECT_EQ(Zip->ZipErrno, 0) << "not a ZIP file: no system failure";
  EXPECT_NE(Zip->OpenZip(Dir / "nie_ma.zip"), 0);
  EXPECT_EQ(Zip->ZipErrno, ENOENT);
}

TEST_F(ZipRunTest, ProgressIsThrottledAndOnlyAtRefills) {
  std::string big(8000000, 'p');
  for (size_t i = 0; i < big.size(); i += 7) big[i] = char(i);
  const std::vector<TTestEntry> entries = {StoredEntry("big.bin", big)};
  int calls = 0;
  Zip->SetTickSource(FakeTicks);
  gTickStep = 1;  // never 200 ms apart
  ASSERT_EQ(RunZip(entries, true, true, true, [&] { ++calls; }), 0);
  EXPECT_EQ(calls, 0);
  gTickStep = 201;  // every refill is due: one call per 256 KiB of input
  std::vector<int64_t> seen;
  ASSERT_EQ(RunZip(entries, true, true, true, [&] { seen.push_back(Progress().second); }), 0);
  EXPECT_GE(seen.size(), 25u);
  EXPECT_LE(seen.size(), 40u);
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i - 1], seen[i]);
  Zip->SetTickSource(nullptr);
}

TEST_F(ZipRunTest, BreakAndThrowingProgressStopTheRun) {
  std::string big(4000000, 'b');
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
