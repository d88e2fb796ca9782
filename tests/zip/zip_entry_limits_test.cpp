// What one entry may do to the target directory, whatever the archive says: it never writes
// past its declared size, never writes over a file that another entry of the same unpacking
// wrote, and never leaves the target; such an entry fails or is skipped, and the run goes on.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/zip/zip_run_fixture.h"
#include "tests/zip/zip_test_support.h"

namespace {

class EntryLimitsTest : public ZipRunTest {};

// Data that decodes to far more than its entry declares is never written past the declared
// size (nor past what the central directory declares, which the free-space check adds up): the
// entry fails, and the next one is unpacked.
TEST_F(EntryLimitsTest, OutputPastTheDeclaredSizeIsNeverWritten) {
  constexpr uint32_t kDeclared = 1000;
  // 64 MiB of zeros in one fixed block: a literal 0, then matches of 258 at distance 1 (length
  // symbol 285 is 11000101, distance code 0 is 00000), about 420 KiB of stream.
  TBitWriter zeros;
  THuffmanBlock block(zeros, THuffmanBlock::FixedLitLengths(), THuffmanBlock::FixedDistLengths());
  zeros.PutBits(1, 1);  // BFINAL
  zeros.PutBits(1, 2);  // fixed codes
  block.Literal(0);
  for (int i = 0; i < (64 << 20) / 258; ++i) block.Match(258, 1);
  block.EndOfBlock();
  TTestEntry bomb = DeflateEntry("bomb.bin", zeros.Bytes(), TBytes(kDeclared, 0));
  // Stored blocks (zlib's level 0) of about 64 KiB each.
  const TBytes many(8 * 65535, uint8_t('s'));
  TTestEntry blocks = DeflateEntry("blocks.bin", ZlibDeflate(many, 0), TBytes(kDeclared, 's'));
  // The local header declares the whole data (and its CRC), the central directory less.
  const TBytes text(5000, uint8_t('t'));
  TTestEntry raw = StoredEntry("raw.txt", std::string(text.begin(), text.end()));
  TTestEntry packed = DeflateEntry("packed.txt", ZlibDeflate(text, 6), text);
  for (TTestEntry* e : {&raw, &packed}) {
    e->LocalUncompressed = e->UncompressedSize;
    e->UncompressedSize = kDeclared;
  }

  for (const TTestEntry& entry : {bomb, blocks, raw, packed}) {
    SCOPED_TRACE(entry.Name);
    RunShell("rm -rf '" + Dest + "'");
    // The file's size whenever the unit refills its input.
    int64_t largest = 0;
    const std::string out = Dest + "/" + entry.Name;
    Zip->SetTickSource([] {
      static uint32_t tick = 0;
      return tick += 1000;
    });
    EXPECT_EQ(RunZip({entry, StoredEntry("next.txt", "n")}, true, true, false,
                     [&] {
                       struct stat st;
                       if (::stat(out.c_str(), &st) == 0) largest = std::max(largest, st.st_size);
                     }),
              0);
    Zip->SetTickSource(nullptr);
    EXPECT_LE(largest, int64_t(kDeclared));
    EXPECT_EQ(Progress(), std::make_pair(2, int64_t(kDeclared + 1)));
    EXPECT_EQ(Status(0), "BAD CRC!");
    EXPECT_FALSE(Exists(out));
    EXPECT_EQ(Status(1), "Ok.");
    EXPECT_EQ(ReadFile(Dest + "/next.txt"), ToBytes("n"));
  }
}

// An entry whose name would leave the target is skipped with a status of its own; the entries
// after it are unpacked.
TEST_F(EntryLimitsTest, HostileNamesNeverLeaveTheTargetAndTheRunGoesOn) {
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
TEST_F(EntryLimitsTest, NamesLeadingToAFileAnotherEntryWroteKeepThatFile) {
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
TEST_F(EntryLimitsTest, AnEntryMayWriteItsOwnFileAgain) {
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

}  // namespace
