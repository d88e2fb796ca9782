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

// Sizes and offsets are unsigned 32-bit fields: entries of 2 to 4 GiB count in full, and the
// total is summed in 64 bits. Only the central directory is read here, so the data can be short.
TEST_F(OpenZipTest, SizesOfTwoToFourGibibytesAreUnsignedAndSummedIn64Bits) {
  TTestEntry big = StoredEntry("big.bin", "x");
  big.UncompressedSize = 3'000'000'000u;
  TTestEntry bigger = StoredEntry("bigger.bin", "y");
  bigger.UncompressedSize = 0xFFFFFFFE;
  const std::string path = Write(BuildZip({big, bigger, StoredEntry("a", "12345")}));
  ASSERT_EQ(Zip->OpenZip(path), 0) << Zip->ZipErrorMsg;
  EXPECT_EQ(Zip->ZipItems[0].UncompressedSize, 3'000'000'000u);
  EXPECT_EQ(Zip->ZipItems[1].UncompressedSize, 0xFFFFFFFEu);
  EXPECT_EQ(Zip->GetZipSize(), 3'000'000'000LL + 0xFFFFFFFELL + 5);
}

// An archive that needs ZIP64 is refused when it is opened, whichever field says so; an entry
// whose local header asks for it ends the run before anything of it is written.
TEST_F(OpenZipTest, ArchivesThatNeedZip64AreRefused) {
  const TBytes good = BuildZip({StoredEntry("abc", "1234")});
  const size_t end = good.size() - 22;
  const size_t cdh = end - 46 - 3;
  auto marked = [&](size_t offset) {
    TBytes b = good;
    for (size_t i = 0; i < 4; ++i) b[offset + i] = 0xFF;
    return b;
  };
  TBytes locator = good;  // a ZIP64 end locator in front of the end record
  const uint8_t kLocator[20] = {'P', 'K', 6, 7};
  locator.insert(locator.begin() + std::ptrdiff_t(end), kLocator, kLocator + 20);

  const std::vector<std::pair<const char*, TBytes>> cases = {
      {"compressed size", marked(cdh + 20)},
      {"uncompressed size", marked(cdh + 24)},
      {"header offset", marked(cdh + 42)},
      {"directory size", marked(end + 12)},
      {"directory offset", marked(end + 16)},
      {"end locator", locator},
  };
  for (const auto& [name, bytes] : cases) {
    EXPECT_EQ(Zip->OpenZip(Write(bytes, "z64.zip")), kZipOpenFailed) << name;
    EXPECT_EQ(Zip->ZipError, 1) << name;
    EXPECT_EQ(Zip->ZipErrorMsg, kZip64Message) << name;
    EXPECT_TRUE(Zip->ZipItems.empty()) << name;
  }

  // Info-ZIP's zip told to write ZIP64 records, and Python's zipfile writing a ZIP64 local header.
  const std::string plain = Dir / "plain.txt";
  WriteFile(plain, "tekst");
  const std::string forced = Dir / "forced.zip";
  ASSERT_TRUE(RunShell("cd '" + Dir.Path() + "' && zip -q -fz forced.zip plain.txt"));
  EXPECT_EQ(Zip->OpenZip(forced), kZipOpenFailed);
  EXPECT_EQ(Zip->ZipErrorMsg, kZip64Message);

  WriteFile(Dir / "local.py",
            "import zipfile\n"
            "with zipfile.ZipFile('local.zip', 'w') as z:\n"
            "    with z.open('a.txt', 'w', force_zip64=True) as f:\n"
            "        f.write(b'abc')\n"
            "    z.writestr('b.txt', b'def')\n");
  ASSERT_TRUE(RunShell("cd '" + Dir.Path() + "' && python3 local.py"));
  ASSERT_EQ(Zip->OpenZip(Dir / "local.zip"), 0) << "its central directory needs no ZIP64";
  EXPECT_EQ(Zip->UnzipFiles(Dir / "out/", "", true, true, false, nullptr), 1);
  EXPECT_EQ(Zip->ZipErrorMsg, kZip64Message);
  EXPECT_EQ(Zip->ZipItems[0].Status, "");
  EXPECT_FALSE(Exists(Dir / "out/a.txt"));
}

}  // namespace
