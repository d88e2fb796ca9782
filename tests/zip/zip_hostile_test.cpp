// Damaged and hostile containers: archives cut short anywhere, every byte flipped, entries
// whose data runs into the end of the file, absurd sizes and offsets. Each must end with a
// clear error or entry status, never read or write out of bounds (the sanitizer build runs
// these), and never create anything outside the target directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <set>

#include "browser/zip/tsunzip.h"
#include "tests/zip/zip_test_support.h"

namespace {

TBytes SampleArchive() {
  std::mt19937 rng(3);
  TBytes text;
  while (text.size() < 3000) text.push_back(uint8_t("abcabd \n"[rng() % 8]));
  TBytes noise(300);
  for (auto& b : noise) b = uint8_t(rng());
  std::vector<TTestEntry> entries = {DeflateEntry("Dir/Text.txt", ZlibDeflate(text, 9), text),
                                     StoredEntry("dir/", ""), StoredEntry("noise", std::string(
                                         noise.begin(), noise.end())),
                                     DeflateEntry("fixed", ZlibDeflate(noise, 1), noise)};
  return BuildZip(entries, "comment");
}

class HostileTest : public ::testing::Test {
 protected:
  // Runs the archive both in test mode and for real; checks only what must always hold.
  void RunBoth(const TBytes& bytes) {
    WriteFile(Archive, bytes);
    if (Zip->OpenZip(Archive) != 0) {
      EXPECT_TRUE(Zip->ZipError == 1 || Zip->ZipError == 3) << Zip->ZipError;
      EXPECT_TRUE(Zip->ZipItems.empty() || Zip->ZipError != 0);
      Zip->CloseZip();
      return;
    }
    for (bool testOnly : {true, false}) {
      const int error = Zip->UnzipFiles(Dest + "/", "pw", true, true, testOnly, nullptr);
      EXPECT_TRUE(kRunErrors.count(error)) << error << " " << Zip->ZipErrorMsg;
      for (const TZFItem& item : Zip->ZipItems) {
        EXPECT_TRUE(kStatuses.count(item.Status)) << item.Status;
      }
    }
    Zip->CloseZip();
  }

  const std::set<int> kRunErrors = {0, 1, 2, 3, 6};
  const std::set<std::string> kStatuses = {"",
                                            "Ok.",
                                            "BAD CRC!",
                                            "Skiped! Bad password.",
                                            "Skiped! Unsafe path.",
                                            "Skiped! Same name as another entry."};
  TTempDir Dir;
  std::string Archive = Dir / "a.zip";
  std::string Dest = Dir / "dest";
  std::unique_ptr<TZipUnit> Zip = std::make_unique<TZipUnit>();
};

TEST_F(HostileTest, CutAnywhere) {
  const TBytes full = SampleArchive();
  for (size_t cut = 0; cut < full.size(); ++cut) {
    SCOPED_TRACE(cut);
    RunBoth(TBytes(full.begin(), full.begin() + long(cut)));
  }
}

TEST_F(HostileTest, DataCutShortRunsIntoTheDirectory) {
  // The entries' data is cut at every point while the directory stays, so the readers run into
  // the directory bytes, or past the end of the file.
  const TBytes full = SampleArchive();
  const size_t endOfs = full.size() - 22 - 7;
  const uint32_t dirOfs = full[endOfs + 16] | full[endOfs + 17] << 8 | full[endOfs + 18] << 16 |
                          uint32_t(full[endOfs + 19]) << 24;
  for (size_t cut = 0; cut < dirOfs; cut += 3) {
    SCOPED_TRACE(cut);
    TBytes bytes(full.begin(), full.begin() + long(cut));
    bytes.insert(bytes.end(), full.begin() + dirOfs, full.end());
    const size_t e = bytes.size() - 22 - 7;
    bytes[e + 16] = uint8_t(cut);
    bytes[e + 17] = uint8_t(cut >> 8);
    bytes[e + 18] = 0;
    bytes[e + 19] = 0;
    RunBoth(bytes);
  }
}

TEST_F(HostileTest, EveryByteFlipped) {
  const TBytes full = SampleArchive();
  for (size_t i = 0; i < full.size(); ++i) {
    SCOPED_TRACE(i);
    TBytes bytes = full;
    bytes[i] ^= 0x55;
    RunBoth(bytes);
  }
  EXPECT_TRUE(std::filesystem::equivalent(Dir.Path(), Dir.Path()));
  for (const auto& entry : std::filesystem::directory_iterator(Dir.Path())) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "a.zip" || name == "dest") << name;
  }
}

TEST_F(HostileTest, DataRunningToTheEndOfTheFileIsAReadError) {
  // Directory and end record first, the entry last: its data ends with the file.
  const std::string data(5000, 's');
  TBytes entryPart = BuildZip({StoredEntry("s.txt", data)});
  entryPart.resize(30 + 5 + 2000);  // local header, name, the first 2000 bytes of data
  TBytes dirPart = BuildZip({StoredEntry("s.txt", data)});
  dirPart.erase(dirPart.begin(), dirPart.begin() + 30 + 5 + 5000);
  // Central header offset -> after the directory part; directory offset -> 0.
  const uint32_t local = uint32_t(dirPart.size());
  dirPart[42] = uint8_t(local);
  dirPart[43] = uint8_t(local >> 8);
  const size_t e = dirPart.size() - 22;
  dirPart[e + 16] = dirPart[e + 17] = dirPart[e + 18] = dirPart[e + 19] = 0;
  TBytes bytes = dirPart;
  bytes.insert(bytes.end(), entryPart.begin(), entryPart.end());
  WriteFile(Archive, bytes);
  ASSERT_EQ(Zip->OpenZip(Archive), 0);
  EXPECT_EQ(Zip->UnzipFiles(Dest + "/", "", true, true, false, nullptr), 3);
  EXPECT_EQ(Zip->ZipErrorMsg, "Error reading from file " + Archive + " !");
  EXPECT_EQ(Zip->ZipItems[0].Status, "BAD CRC!");
  EXPECT_FALSE(Exists(Dest + "/s.txt"));
}

TEST_F(HostileTest, AbsurdSizesAndOffsets) {
  TTestEntry huge = StoredEntry("huge", "abc");
  huge.LocalUncompressed = 0xFFFFFFF0;  // far more than the archive holds: a read error
  TTestEntry far = StoredEntry("far", "x");
  std::vector<TTestEntry> entries = {huge, StoredEntry("ok", "fine")};
  WriteFile(Archive, BuildZip(entries));
  ASSERT_EQ(Zip->OpenZip(Archive), 0);
  EXPECT_EQ(Zip->UnzipFiles(Dest + "/", "", true, true, false, nullptr), 3);
  EXPECT_EQ(Zip->ZipItems[0].Status, "BAD CRC!");
  EXPECT_FALSE(Exists(Dest + "/huge"));

  TBytes bytes = BuildZip({far});
  const size_t cdh = bytes.size() - 22 - 46 - 3;
  bytes[cdh + 45] = 0x80;  // local header at 2 GiB, past the end of the file
  WriteFile(Archive, bytes);
  ASSERT_EQ(Zip->OpenZip(Archive), 0);
  EXPECT_EQ(Zip->UnzipFiles(Dest + "/", "", true, true, false, nullptr), 3);
  bytes[cdh + 45] = 0x70;  // far past the end of the file
  WriteFile(Archive, bytes);
  ASSERT_EQ(Zip->OpenZip(Archive), 0);
  EXPECT_EQ(Zip->UnzipFiles(Dest + "/", "", true, true, false, nullptr), 3);
}

TEST_F(HostileTest, EntriesSharingOneLocalHeader) {
  TBytes bytes = BuildZip({StoredEntry("same", "data"), StoredEntry("same", "data")});
  const size_t second = bytes.size() - 22 - 46 - 4;
  bytes[second + 42] = 0;  // both central headers point at the first local header
  WriteFile(Archive, bytes);
  ASSERT_EQ(Zip->OpenZip(Archive), 0);
  EXPECT_EQ(Zip->UnzipFiles(Dest + "/", "", true, true, false, nullptr), 0);
  EXPECT_EQ(Zip->ZipItems[0].Status, "Ok.");
  // Both name the same file: the second does not write over the first.
  EXPECT_EQ(Zip->ZipItems[1].Status, "Skiped! Same name as another entry.");
  EXPECT_EQ(ReadFile(Dest + "/same"), ToBytes("data"));
  EXPECT_EQ(Zip->UnzipFiles(Dest + "/", "", true, true, true, nullptr), 0);
  EXPECT_EQ(Zip->ZipItems[1].Status, "Ok.");
}

}  // namespace
