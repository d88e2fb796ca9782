// OpenZip: finding the end record, reading the central directory, every open error, and what
// GetZipSize and ZipItems hold afterwards.
#include <gtest/gtest.h>

#include <memory>

#include "browser/zip/tsunzip.h"
#include "tests/zip/zip_test_support.h"

namespace {

class OpenZipTest : public ::testing::Test {
 protected:
  std::string Write(const TBytes& bytes, const std::string& name = "a.zip") {
    const std::string path = Dir / name;
    WriteFile(path, bytes);
    return path;
  }
  TTempDir Dir;
  std::unique_ptr<TZipUnit> Zip = std::make_unique<TZipUnit>();
};

TEST_F(OpenZipTest, ReadsEntriesInCentralOrder) {
  TTestEntry b = StoredEntry("Dir/Sub/Read.Me.TXT", "hello");
  b.Flags = 1;  // Encrypted flag is copied from the central header
  b.DosDate = 0x5A21;
  b.DosTime = 0x6000;
  const std::string path = Write(BuildZip({StoredEntry("SETUP.EXE", "12345"), b,
                                           StoredEntry("docs/", "")}));
  ASSERT_EQ(Zip->OpenZip(path), 0);
  EXPECT_EQ(Zip->ZipError, 0);
  EXPECT_EQ(Zip->ZipErrorMsg, "");
  EXPECT_EQ(Zip->GetZipSize(), 10);
  ASSERT_EQ(Zip->ZipItems.size(), 3u);
  const TZFItem& s = Zip->ZipItems[0];
  EXPECT_EQ(s.FileName, "setup.exe");
  EXPECT_EQ(s.Ext, "exe");
  EXPECT_EQ(s.Path, "");
  EXPECT_EQ(s.HeaderOffset, 0);
  EXPECT_EQ(s.UncompressedSize, 5);
  EXPECT_FALSE(s.Encrypted);
  const TZFItem& r = Zip->ZipItems[1];
  EXPECT_EQ(r.Path, "dir/sub/");
  EXPECT_EQ(r.FileName, "read.me.txt");
  EXPECT_EQ(r.Ext, "me.txt");
  EXPECT_TRUE(r.Encrypted);
  EXPECT_EQ(r.FileDate, 0x5A21);
  EXPECT_EQ(r.FileTime, 0x6000);
  EXPECT_EQ(r.HeaderOffset, 30 + 9 + 5);
  EXPECT_EQ(r.Status, "");
  EXPECT_FALSE(r.Selected);
  EXPECT_EQ(Zip->ZipItems[2].FileName, "[FOLDER]");
  EXPECT_EQ(Zip->CloseZip(), 0);
  EXPECT_TRUE(Zip->ZipItems.empty());
}

TEST_F(OpenZipTest, EndRecordFoundBehindCommentNearestTheEnd) {
  const TBytes plain = BuildZip({StoredEntry("a", "x")});
  // A comment holding a false end record signature: the scan takes the one nearest the end,
  // which is the false one, so the archive does not open.
  std::string fake = "PK\x05\x06";
  fake += std::string(18, '\0');
  const std::string withFake = Write(BuildZip({StoredEntry("a", "x")}, "note " + fake + "tail"),
                                     "fake.zip");
  const std::string withComment = Write(BuildZip({StoredEntry("a", "x")}, "a comment"), "c.zip");
  ASSERT_EQ(Zip->OpenZip(withComment), 0);
  EXPECT_EQ(Zip->ZipItems.size(), 1u);
  // The fake record names zero entries at offset 0: it opens with no entries.
  ASSERT_EQ(Zip->OpenZip(withFake), 0);
  EXPECT_EQ(Zip->ZipItems.size(), 0u);
  EXPECT_EQ(Zip->GetZipSize(), 0);
  (void)plain;
}

TEST_F(OpenZipTest, Failures) {
  const TBytes good = BuildZip({StoredEntry("abc", "1234"), StoredEntry("def", "5")});
  const size_t dirStart = good.size() - 22 - 2 * (46 + 3);

  struct TCase {
    const char* Name;
    TBytes Bytes;
    int Error;
    std::string Message;  // "%s" stands for the archive path
  };
  TBytes shortDir = good;  // the end record claims three entries
  shortDir[good.size() - 22 + 10] = 3;
  TBytes badSig = good;
  badSig[dirStart + 46 + 3] = 'X';  // second central header
  TBytes shortName = BuildZip({StoredEntry("abc", "1234")});
  shortName[shortName.size() - 22 - 46 - 3 + 28] = 200;  // name longer than what follows

  std::vector<TCase> cases = {
      {"empty", {}, 1, "This is not a ZIP file or the structure of ZIP file is damaged!"},
      {"tiny", ToBytes("PK\x05\x06"), 1,
       "This is not a ZIP file or the structure of ZIP file is damaged!"},
      {"text", ToBytes(std::string(70000, 'x')), 1,
       "This is not a ZIP file or the structure of ZIP file is damaged!"},
      {"short-dir", shortDir, 3, "Error reading from file %s !"},
      {"bad-signature", badSig, 1, "The structure of central directory is damaged!"},
      {"short-name", shortName, 1, "Error reading from file %s!"},
  };
  for (const TCase& c : cases) {
    const std::string path = Write(c.Bytes, std::string(c.Name) + ".zip");
    std::string message = c.Message;
    if (auto p = message.find("%s"); p != std::string::npos) message.replace(p, 2, path);
    EXPECT_EQ(Zip->OpenZip(path), kZipOpenFailed) << c.Name;
    EXPECT_EQ(Zip->ZipError, c.Error) << c.Name;
    EXPECT_EQ(Zip->ZipErrorMsg, message) << c.Name;
    EXPECT_TRUE(Zip->ZipItems.empty()) << c.Name;
    EXPECT_EQ(Zip->CloseZip(), 0);
  }
  EXPECT_EQ(Zip->OpenZip(Dir / "missing.zip"), kZipOpenFailed);
  EXPECT_EQ(Zip->ZipError, 4);
  EXPECT_EQ(Zip->ZipErrorMsg, "Can not open file " + (Dir / "missing.zip") + " !");
  EXPECT_EQ(Zip->OpenZip(Dir.Path()), kZipOpenFailed);  // a directory is no archive
  EXPECT_EQ(Zip->ZipError, 4);
}

TEST_F(OpenZipTest, ZipSizeAfterFailures) {
  const std::string good = Write(BuildZip({StoredEntry("a", "1234567")}), "good.zip");
  TBytes broken = BuildZip({StoredEntry("a", "12"), StoredEntry("b", "3")});
  broken[broken.size() - 22 + 10] = 3;  // a third header that is not there
  const std::string partial = Write(broken, "partial.zip");

  ASSERT_EQ(Zip->OpenZip(good), 0);
  EXPECT_EQ(Zip->GetZipSize(), 7);
  // Not openable, or no end record: the previous list and size stay.
  EXPECT_EQ(Zip->OpenZip(Dir / "none.zip"), kZipOpenFailed);
  EXPECT_EQ(Zip->GetZipSize(), 7);
  EXPECT_EQ(Zip->ZipItems.size(), 1u);
  // A central directory error: the entries read so far are counted, the list is released.
  EXPECT_EQ(Zip->OpenZip(partial), kZipOpenFailed);
  EXPECT_EQ(Zip->GetZipSize(), 3);
  EXPECT_TRUE(Zip->ZipItems.empty());
}

}  // namespace
