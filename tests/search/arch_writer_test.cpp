// The index writer: the exact bytes of a line, the round trip through the loader for every key,
// and the refusals.
#include "browser/search/arch_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/search/crypt.h"

namespace {

// The expected bytes are built by scrambling each field with the same key rather than written out
// by hand. Every field, the last one included, is followed by a TAB before the CR LF. An all-empty
// entry therefore becomes four bare TABs and CR LF.
TEST(ArchiveWriter, WritesScrambledFieldsTabsAndATabBeforeCrLf) {
  const std::vector<TArchiveRec> entries = {{"CD 1", "GRY\\A", "Gra", "Opis"}, {"", "", "", ""}};
  const TResult<std::string> index = WriteArchiveIndex(entries, 144);
  ASSERT_TRUE(index.Ok());
  auto s = [](std::string_view t) { return CryptString(t, 144); };
  EXPECT_EQ(index.Value(), s("CD 1") + "\t" + s("GRY\\A") + "\t" + s("Gra") + "\t" + s("Opis") +
                               "\t\r\n\t\t\t\t\r\n");
}

// Every byte a field may hold survives writing and loading, under keys that forbid different
// bytes, and the line after them loads as written.
TEST(ArchiveWriter, RoundTripsEveryAllowedByteUnderEveryKey) {
  // Each of the 256 keys forbids a different set of plain bytes, so every key builds its own list
  // of allowed bytes.
  for (int key = 0; key < 256; ++key) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
      // The byte b lands in the file as b XOR key, the same form the refusal messages below
      // describe.
      const auto raw = static_cast<unsigned char>(b ^ key);
      // These are the bytes the writer refuses: plain TAB, CR or LF, and any byte that would
      // scramble to TAB, CR or 0x1A. For example, key 144 (0x90) drops 0x99, because 0x99 ^ 0x90 =
      // 0x09, a TAB. A byte that scrambles to LF stays, because the loader keeps an LF that does
      // not directly follow a CR.
      if (b == '\t' || b == '\r' || b == '\n' || raw == '\t' || raw == '\r' || raw == 0x1A) continue;
      all += static_cast<char>(b);
    }
    // The second entry has empty first and third fields between full ones, so TABs next to each
    // other must still keep every field in its place.
    const std::vector<TArchiveRec> entries = {{all, all, all, all}, {"", all, "", all}};
    const TResult<std::string> index = WriteArchiveIndex(entries, static_cast<unsigned char>(key));
    ASSERT_TRUE(index.Ok()) << "key " << key << ": " << index.Error().Message;
    TArchive archive;
    archive.LoadArchiveBytes(index.Value(), static_cast<unsigned char>(key));
    ASSERT_EQ(archive.ArchiveLastIndex(), 1) << "key " << key;
    const TArchiveRec& first = archive.ArchiveEntries()[0];
    EXPECT_EQ(first.DiscName, all);
    EXPECT_EQ(first.Directory, all);
    EXPECT_EQ(first.ProgramName, all);
    EXPECT_EQ(first.Description, all);
    const TArchiveRec& second = archive.ArchiveEntries()[1];
    EXPECT_TRUE(second.DiscName.empty() && second.ProgramName.empty());
    EXPECT_EQ(second.Directory, all);
    EXPECT_EQ(second.Description, all);
  }
}

// One refused entry: the key it is written under and the exact error text expected.
struct TRefusal {
  TArchiveRec Entry;
  unsigned char Key;
  std::string Message;
};

TEST(ArchiveWriter, RefusesBytesThatWouldSplitOrEndALine) {
  // Byte positions in the messages count from 1; the TAB in "CD\t1" is byte 3. With key 0
  // scrambling leaves a byte as it is, so 0x1A is refused as itself.
  const TRefusal refusals[] = {
      {{"CD\t1", "", "", ""}, 144, "field DiscName: TAB at byte 3"},
      {{"", "A\rB", "", ""}, 144, "field Directory: CR at byte 2"},
      {{"", "", "\n", ""}, 144, "field ProgramName: LF at byte 1"},
      {{"", "", "", "ok\x99"}, 144,
       "field Description: byte 3 (0x99) would scramble to TAB with archive key 144"},
      {{"\x9D", "", "", ""}, 144,
       "field DiscName: byte 1 (0x9D) would scramble to CR with archive key 144"},
      {{"", "", "x\x8A", ""}, 144,
       "field ProgramName: byte 2 (0x8A) would scramble to 0x1A with archive key 144"},
      {{"", "\x1A", "", ""}, 0,
       "field Directory: byte 1 (0x1A) would scramble to 0x1A with archive key 0"},
  };
  for (const TRefusal& r : refusals) {
    // The "before" text checks that a refused entry leaves the output untouched rather than half
    // written.
    std::string index = "before";
    const TStatus status = AppendArchiveLine(index, r.Entry, r.Key);
    ASSERT_FALSE(status.Ok()) << r.Message;
    EXPECT_EQ(status.Error().Message, r.Message);
    EXPECT_EQ(index, "before") << "a refused entry appends nothing";
  }
  // The whole-index writer names the refused entry by its number.
  const std::vector<TArchiveRec> entries = {{"CD", "", "A", ""}, {"CD", "", "B", ""},
                                            {"CD", "", "C\x99", ""}};
  const TResult<std::string> index = WriteArchiveIndex(entries, 144);
  ASSERT_FALSE(index.Ok());
  // The error code is the 1-based number of the refused entry; here the third entry gives 3.
  EXPECT_EQ(index.Error().Code, 3);
  EXPECT_EQ(index.Error().Message,
            "field ProgramName: byte 2 (0x99) would scramble to TAB with archive key 144");
}

}  // namespace
