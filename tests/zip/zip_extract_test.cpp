// Archives made by real tools at test time (Info-ZIP zip at every level, with a password, as a
// stream; Python's zipfile stored, deflated, with UTF-8 names, written to a pipe), extracted
// and compared byte for byte with the originals.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <memory>
#include <random>

#include "browser/zip/tsunzip.h"
#include "tests/zip/zip_test_support.h"

namespace {

// The tree every tool archives: text, a larger mixed file spanning many buffer refills and
// window flushes, random bytes, an empty file and an empty directory. Names in mixed case come
// back lower-cased.
struct TSourceFile {
  std::string Name;  // as archived
  TBytes Data;
};

std::vector<TSourceFile> SourceFiles() {
  std::mt19937 rng(42);
  std::string text;
  const char* words[] = {"dysk ", "program ", "archiwum ", "kopiuj ", "\n", "ZIP ", "vexa "};
  while (text.size() < 40000) text += words[rng() % 7];
  TBytes mixed;
  while (mixed.size() < 400000) {
    const int kind = int(rng() % 3);
    const size_t run = 100 + rng() % 3000;
    for (size_t i = 0; i < run; ++i) {
      mixed.push_back(kind == 0   ? uint8_t(rng())
                      : kind == 1 ? uint8_t('a' + i % 7)
                                  : uint8_t(text[(i * 13) % text.size()]));
    }
  }
  TBytes random(70000);
  for (auto& b : random) b = uint8_t(rng());
  return {{"Read.Me.TXT", ToBytes(text)},
          {"Data/Mixed.BIN", mixed},
          {"Data/Sub/random.dat", random},
          {"Data/empty.txt", {}}};
}

std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return s;
}

class ExtractRealArchives : public ::testing::Test {
 protected:
  void SetUp() override {
    Files = SourceFiles();
    RunShell("mkdir -p '" + (Dir / "src/Data/Sub") + "' '" + (Dir / "src/Data/Nothing") + "'");
    for (const auto& f : Files) WriteFile(Dir / ("src/" + f.Name), f.Data);
  }

  // Runs UnzipFiles into a fresh directory and checks every file against the source.
  void ExpectExtractsAll(const std::string& archive, const std::string& password = "") {
    SCOPED_TRACE(archive);
    const std::string out = Dir / ("out" + std::to_string(++Runs));
    ASSERT_EQ(Zip->OpenZip(archive), 0) << Zip->ZipErrorMsg;
    EXPECT_EQ(Zip->UnzipFiles(out + "/", password, true, true, false, nullptr), 0)
        << Zip->ZipErrorMsg;
    int64_t total = 0;
    for (const auto& f : Files) {
      auto got = ReadFile(out + "/" + Lower(f.Name));
      ASSERT_TRUE(got) << f.Name;
      EXPECT_TRUE(*got == f.Data) << f.Name;
      total += int64_t(f.Data.size());
    }
    for (const TZFItem& item : Zip->ZipItems) EXPECT_EQ(item.Status, "Ok.") << item.FileName;
    int32_t files = 0;
    int64_t bytes = 0;
    EXPECT_TRUE(Zip->GetUnzipProgress(files, bytes));
    EXPECT_EQ(files, int32_t(Zip->ZipItems.size()));
    EXPECT_EQ(bytes, total);
    EXPECT_EQ(Zip->GetZipSize(), total);
    Zip->CloseZip();
  }

  std::string Zipped(const std::string& options, const std::string& name) {
    const std::string archive = Dir / name;
    EXPECT_TRUE(RunShell("cd '" + (Dir / "src") + "' && zip -q -r " + options + " '" + archive +
                    "' . 2>/dev/null"));
    return archive;
  }

  TTempDir Dir;
  std::vector<TSourceFile> Files;
  std::unique_ptr<TZipUnit> Zip = std::make_unique<TZipUnit>();
  int Runs = 0;
};

TEST_F(ExtractRealArchives, InfoZipEveryLevel) {
  for (int level = 0; level <= 9; ++level) {
    ExpectExtractsAll(Zipped("-" + std::to_string(level), "l" + std::to_string(level) + ".zip"));
  }
}

TEST_F(ExtractRealArchives, InfoZipStreamedWithDataDescriptors) {
  const std::string archive = Dir / "stream.zip";
  ASSERT_TRUE(RunShell("cd '" + (Dir / "src") + "' && zip -q -r - . | cat > '" + archive + "'"));
  ExpectExtractsAll(archive);
  const std::string secret = Dir / "stream-secret.zip";
  ASSERT_TRUE(RunShell("cd '" + (Dir / "src") + "' && zip -q -r -P 'tajne haslo' - . | cat > '" +
                  secret + "'"));
  ExpectExtractsAll(secret, "tajne haslo");
}

TEST_F(ExtractRealArchives, PasswordsRightWrongEmptyAndCut) {
  const std::string archive = Zipped("-P secret", "secret.zip");
  ExpectExtractsAll(archive, "secret");

  const std::string thirty = "0123456789abcdefghijklmnopqrst";
  ExpectExtractsAll(Zipped("-P " + thirty, "thirty.zip"), thirty + "and more");

  for (const std::string password : {"", "wrong"}) {
    const std::string out = Dir / ("bad" + password);
    ASSERT_EQ(Zip->OpenZip(archive), 0);
    EXPECT_EQ(Zip->UnzipFiles(out + "/", password, true, true, false, nullptr), 0)
        << Zip->ZipErrorMsg;
    // zip draws each entry's encryption header at random, and a wrong password passes its
    // one-byte check once in 256 tries. What it then decrypts is noise, which fails that
    // entry's CRC and no more. An empty entry has nothing to decrypt: past the check it is
    // unpacked, rightly empty.
    bool passedTheCheck = false;
    int64_t total = 0;
    for (const TZFItem& item : Zip->ZipItems) {
      total += item.UncompressedSize;
      if (item.FileName == "[FOLDER]") continue;
      if (item.Status == "Ok.") {
        EXPECT_EQ(item.UncompressedSize, 0u) << item.FileName;
        passedTheCheck = true;
        continue;
      }
      if (item.Status == "BAD CRC!") {
        passedTheCheck = true;
      } else {
        EXPECT_EQ(item.Status, "Skiped! Bad password.") << item.FileName;
      }
      EXPECT_FALSE(Exists(out + "/" + item.Path + item.FileName)) << item.FileName;
    }
    int32_t files = 0;
    int64_t bytes = 0;
    Zip->GetUnzipProgress(files, bytes);
    EXPECT_EQ(files, int32_t(Zip->ZipItems.size()));
    // Noise may decode to fewer bytes than the entry holds.
    if (passedTheCheck) {
      EXPECT_LE(bytes, total);
    } else {
      EXPECT_EQ(bytes, total);
    }
    Zip->CloseZip();
  }
}

TEST_F(ExtractRealArchives, PythonZipfileStoredDeflatedUtf8ToPipe) {
  const std::string script = Dir / "make.py";
  WriteFile(script,
            "import sys, zipfile, os\n"
            "mode = sys.argv[1]\n"
            "method = zipfile.ZIP_STORED if mode == 'stored' else zipfile.ZIP_DEFLATED\n"
            "out = sys.stdout.buffer if mode == 'pipe' else open(sys.argv[2], 'wb')\n"
            "with zipfile.ZipFile(out, 'w', method) as z:\n"
            "    for root, dirs, files in os.walk('.'):\n"
            "        for f in sorted(files):\n"
            "            p = os.path.join(root, f)[2:]\n"
            "            z.write(p, p)\n"
            "    z.writestr('Za\\u017c\\u00f3\\u0142\\u0107/G\\u0119\\u015bl\\u0105.txt', 'ja\\u017a\\u0144')\n");
  for (const std::string mode : {"stored", "deflated", "pipe"}) {
    const std::string archive = Dir / (mode + ".zip");
    ASSERT_TRUE(RunShell("cd '" + (Dir / "src") + "' && python3 '" + script + "' " + mode + " '" +
                    archive + "'" + (mode == "pipe" ? " | cat > '" + archive + "'" : "")));
    Files.push_back({"za\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87/g\xc4\x99\xc5\x9bl\xc4\x85.txt",
                     ToBytes("ja\xc5\xba\xc5\x84")});
    ExpectExtractsAll(archive);
    Files.pop_back();
  }
}

TEST_F(ExtractRealArchives, TimeStampFromLocalHeaderAsLocalTime) {
  const std::string archive = Zipped("-6", "time.zip");
  ASSERT_EQ(Zip->OpenZip(archive), 0);
  ASSERT_EQ(Zip->UnzipFiles(Dir / "t/", "", true, true, false, nullptr), 0);
  for (const TZFItem& item : Zip->ZipItems) {
    if (item.FileName == "[FOLDER]") continue;
    std::tm tm{};
    tm.tm_year = 80 + (item.FileDate >> 9);
    tm.tm_mon = ((item.FileDate >> 5) & 15) - 1;
    tm.tm_mday = item.FileDate & 31;
    tm.tm_hour = item.FileTime >> 11;
    tm.tm_min = (item.FileTime >> 5) & 63;
    tm.tm_sec = (item.FileTime & 31) * 2;
    tm.tm_isdst = -1;
    struct stat st;
    ASSERT_EQ(::stat((Dir / ("t/" + item.Path + item.FileName)).c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, std::mktime(&tm)) << item.FileName;
  }
}

}  // namespace
