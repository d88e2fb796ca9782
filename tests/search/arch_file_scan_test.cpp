// The archive index searched where it lies: the one-pass scan of a whole index file (as
// `vexa-disc search --archive` runs it) against the loaded index's search, over files with odd
// line ends, a 0x1A that ends the data, and lengths that cross the scan's pieces; and a read that
// is cancelled leaves the index empty.
#include "browser/search/arch.h"
#include "browser/search/arch_search.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "browser/search/crypt.h"
#include "tests/scratch_dir.h"

namespace {

constexpr unsigned char kKey = 144;

// The lines the file scan reports, as entry numbers of the loaded index.
std::vector<std::size_t> FileScanRows(const TArchive& archive, std::string_view file, bool byName,
                                      bool byDescription, bool caseSensitive,
                                      std::string_view pattern) {
  std::vector<std::size_t> rows;
  const TArchiveScan scan{file, kKey, byName, byDescription, caseSensitive};
  ScanArchiveLines(scan, pattern, [&](std::string_view line) {
    const std::size_t offset = static_cast<std::size_t>(line.data() - file.data());
    const std::size_t row = archive.LineAt(offset);
    EXPECT_LT(row, archive.LineCount()) << "no line starts at " << offset;
    EXPECT_EQ(line, archive.Line(row));
    rows.push_back(row);
  });
  return rows;
}

// Random lines of scrambled fields over a small alphabet, joined by every kind of line end (CR
// LF, a lone CR, CR LF LF whose second LF begins the next line), with TAB counts from 0 to 4.
std::string RandomIndex(std::mt19937& random, std::size_t bytes) {
  const std::string alphabet = "aAbB \xB9\xA5z";
  const char* const lineEnds[] = {"\r\n", "\r", "\r\n\n"};
  std::string file;
  while (file.size() < bytes) {
    const int tabs = std::uniform_int_distribution<int>(0, 4)(random);
    for (int field = 0; field <= tabs; ++field) {
      if (field > 0) file += '\t';
      std::string text(std::uniform_int_distribution<std::size_t>(0, 40)(random), ' ');
      for (char& c : text) c = alphabet[std::uniform_int_distribution<std::size_t>(0, 7)(random)];
      file += CryptString(text, kKey);
    }
    file += lineEnds[std::uniform_int_distribution<int>(0, 2)(random)];
  }
  return file;
}

TEST(ArchiveFileScan, FindsWhatTheLoadedIndexFinds) {
  std::mt19937 random(19);
  // A small file, and one of some 2.5 MB whose lines cross the scan's 1 MiB pieces.
  for (const std::size_t bytes : {std::size_t{4000}, std::size_t{2500000}}) {
    std::string file = RandomIndex(random, bytes);
    for (const bool endOfData : {false, true}) {
      if (endOfData) file.insert(file.size() * 2 / 3, 1, '\x1A');
      TArchive archive;
      archive.LoadArchiveBytes(file, kKey);
      for (const char* pattern : {"a", "ab", "aB b", "\xB9z", "zzzzzzzzzzzzzzzzzzzzzzzz"}) {
        for (int flags = 1; flags < 8; ++flags) {
          const bool byName = flags & 1, byDescription = flags & 2, caseSensitive = flags & 4;
          ASSERT_EQ(FileScanRows(archive, file, byName, byDescription, caseSensitive, pattern),
                    SearchArchiveRows(archive, byName, byDescription, caseSensitive, pattern))
              << bytes << " bytes, pattern '" << pattern << "' flags " << flags
              << (endOfData ? " with 0x1A" : "");
        }
      }
    }
  }
}

TEST(ArchiveFileScan, NothingAfterTheEndOfData) {
  const std::string line = CryptString("CD", kKey) + "\t" + CryptString("K", kKey) + "\t" +
                           CryptString("Gra", kKey) + "\t" + CryptString("opis", kKey) + "\t\r\n";
  const std::string file = line + "\x1A" + line;
  std::vector<std::string> found;
  ScanArchiveLines({file, kKey, true, true, false}, "gra", [&](std::string_view text) {
    found.push_back(ArchiveLineEntry(text, kKey).ProgramName);
  });
  EXPECT_EQ(found, std::vector<std::string>{"Gra"});
}

TEST(ArchiveFileScan, ACancelledReadLeavesTheIndexEmpty) {
  TScratchDir scratch("arch-cancel");
  std::ofstream(scratch.Path() / "snd.dll", std::ios::binary)
      << CryptString("CD", kKey) + "\t" + CryptString("K", kKey) + "\t";
  TResult<TArchiveIndexFile> file = OpenArchiveFile(scratch.Path());
  ASSERT_TRUE(file.Ok());
  const std::atomic<bool> cancel{true};
  TArchive archive;
  EXPECT_TRUE(archive.ReadArchiveFile(std::move(file).Value(), kKey, &cancel).Ok());
  EXPECT_EQ(archive.ArchiveLastIndex(), -1);
}

}  // namespace
