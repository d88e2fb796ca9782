// The archive index loader: line and field splitting, unscrambling, and finding the file.
#include "browser/search/arch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "browser/search/arch_search.h"
#include "browser/search/crypt.h"
#include "tests/process_probes.h"
#include "tests/scratch_dir.h"

namespace {

constexpr unsigned char kKey = 144;

// Field text as it stands in the file: scrambled with the key.
std::string S(std::string_view text) { return CryptString(text, kKey); }

struct TFields {
  std::string DiscName, Directory, ProgramName, Description;
};

struct TLoaderCase {
  const char* Name;
  std::string File;
  std::vector<TFields> Expected;
};

std::ostream& operator<<(std::ostream& out, const TLoaderCase& c) { return out << c.Name; }

class ArchiveLoader : public ::testing::TestWithParam<TLoaderCase> {};

TEST_P(ArchiveLoader, SplitsLinesAndFields) {
  const TLoaderCase& c = GetParam();
  TArchive archive;
  archive.LoadArchiveBytes(c.File, kKey);
  ASSERT_EQ(archive.ArchiveLastIndex(), static_cast<std::int64_t>(c.Expected.size()) - 1);
  for (std::size_t i = 0; i < c.Expected.size(); ++i) {
    const TArchiveRec& rec = archive.ArchiveEntries()[i];
    SCOPED_TRACE("entry " + std::to_string(i));
    EXPECT_EQ(rec.DiscName, c.Expected[i].DiscName);
    EXPECT_EQ(rec.Directory, c.Expected[i].Directory);
    EXPECT_EQ(rec.ProgramName, c.Expected[i].ProgramName);
    EXPECT_EQ(rec.Description, c.Expected[i].Description);
  }
}

const std::string kFull = S("CD 5/99") + "\t" + S("GRY\\DOOM") + "\t" + S("Doom") + "\t" +
                          S("Strzelanina") + "\t";
const std::string kAfterLf = std::string(1, static_cast<char>('\n' ^ kKey));
const std::string kTabInside = std::string(1, static_cast<char>('\t' ^ kKey));

INSTANTIATE_TEST_SUITE_P(
    ByteRules, ArchiveLoader,
    ::testing::Values(
        TLoaderCase{"EmptyFile", "", {}},
        TLoaderCase{"OnlyEndOfDataByte", "\x1A" + kFull, {}},
        TLoaderCase{"TrailingTabKeepsWholeDescription",
                    kFull + "\r\n",
                    {{"CD 5/99", "GRY\\DOOM", "Doom", "Strzelanina"}}},
        TLoaderCase{"NoTrailingTabLosesLastByte",
                    S("CD") + "\t" + S("D") + "\t" + S("P") + "\t" + S("Opis") + "\r\n",
                    {{"CD", "D", "P", "Opi"}}},
        TLoaderCase{"ThreeLinesLastWithoutLineEnd",
                    kFull + "\r\n" + kFull + "\r\n" + kFull,
                    {{"CD 5/99", "GRY\\DOOM", "Doom", "Strzelanina"},
                     {"CD 5/99", "GRY\\DOOM", "Doom", "Strzelanina"},
                     {"CD 5/99", "GRY\\DOOM", "Doom", "Strzelanina"}}},
        TLoaderCase{"CrAloneEndsALine",
                    kFull + "\r" + kFull + "\r",
                    {{"CD 5/99", "GRY\\DOOM", "Doom", "Strzelanina"},
                     {"CD 5/99", "GRY\\DOOM", "Doom", "Strzelanina"}}},
        TLoaderCase{"EmptyLinesGiveEmptyEntries",
                    "\r\n\r\n" + kFull,
                    {{}, {}, {"CD 5/99", "GRY\\DOOM", "Doom", "Strzelanina"}}},
        TLoaderCase{"NoTabAtAll",
                    S("Samo opis") + "\r\n",
                    {{"", "", "", "Samo opi"}}},
        TLoaderCase{"OneTab",
                    S("CD") + "\t" + S("reszta") + "\r\n",
                    {{"CD", "", "", "reszt"}}},
        TLoaderCase{"TwoTabs",
                    S("CD") + "\t" + S("KAT") + "\t" + S("Nazwa") + "\r\n",
                    {{"CD", "KAT", "", "Nazw"}}},
        TLoaderCase{"TabAsLastByteGivesEmptyDescription",
                    S("CD") + "\t" + S("KAT") + "\t" + S("Nazwa") + "\t\r\n",
                    {{"CD", "KAT", "Nazwa", ""}}},
        // Only three TABs separate fields; a fourth belongs to the description, unscrambled.
        TLoaderCase{"FurtherTabsBelongToDescription",
                    S("A") + "\t" + S("B") + "\t" + S("C") + "\t" + S("x") + "\t" + S("y") + "\t",
                    {{"A", "B", "C", "x" + kTabInside + "y"}}},
        // An LF that does not follow a CR is a byte of the line; one right after CR is not.
        TLoaderCase{"LfOnlyAfterCrEndsWithTheLine",
                    S("A") + "\n\t" + S("B") + "\t" + S("C") + "\t" + S("D") + "\t\r\n\n" +
                        S("E") + "\t\r\n",
                    {{"A" + kAfterLf, "B", "C", "D"}, {kAfterLf + "E", "", "", ""}}},
        TLoaderCase{"EndOfDataByteCutsTheLine",
                    kFull + "\r\n" + S("CD") + "\t" + S("ab") + "\x1A" + "\t" + kFull,
                    {{"CD 5/99", "GRY\\DOOM", "Doom", "Strzelanina"}, {"CD", "", "", "a"}}},
        TLoaderCase{"PolishBytesUnscrambled",
                    S("P\xB3yta") + "\t" + S("\xA3\xD3\xAF") + "\t" + S("Gra \xBF\xF3\xB3w") +
                        "\t" + S("\xA5\xE6\xEA\x9C") + "\t\r\n",
                    {{"P\xB3yta", "\xA3\xD3\xAF", "Gra \xBF\xF3\xB3w", "\xA5\xE6\xEA\x9C"}}}),
    [](const ::testing::TestParamInfo<TLoaderCase>& info) { return std::string(info.param.Name); });

TEST(Crypt, TwiceGivesBackTheTextAndKeepsTheLength) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  for (int key : {0, 1, 144, 255}) {
    const std::string once = CryptString(all, static_cast<unsigned char>(key));
    ASSERT_EQ(once.size(), all.size());
    EXPECT_EQ(static_cast<unsigned char>(once[0x41]), 0x41 ^ key);
    EXPECT_EQ(CryptString(once, static_cast<unsigned char>(key)), all);
  }
}

class ArchiveFile : public ::testing::Test {
 protected:
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(FDir / name, std::ios::binary) << bytes;
  }
  TScratchDir FScratch{"arch"};
  const std::filesystem::path FDir = FScratch.Path();
};

TEST_F(ArchiveFile, MissingFileGivesFalseAndNoEntries) {
  TArchive archive;
  archive.LoadArchiveBytes(kFull, kKey);
  const TResult<bool> loaded = archive.LoadArchive(FDir, kKey);
  ASSERT_TRUE(loaded.Ok());
  EXPECT_FALSE(loaded.Value());
  EXPECT_EQ(archive.ArchiveLastIndex(), -1);
  // A directory of that name is no index file either.
  std::filesystem::create_directory(FDir / "snd.dll");
  EXPECT_FALSE(archive.LoadArchive(FDir, kKey).Value());
}

TEST_F(ArchiveFile, FindsTheFileInAnyLetterCaseAndLoadsIt) {
  Write("SND.DLL", kFull + "\r\n" + kFull);
  TArchive archive;
  const TResult<bool> loaded = archive.LoadArchive(FDir, kKey);
  ASSERT_TRUE(loaded.Ok());
  EXPECT_TRUE(loaded.Value());
  ASSERT_EQ(archive.ArchiveLastIndex(), 1);
  EXPECT_EQ(archive.ArchiveEntries()[1].Description, "Strzelanina");

  // The exact name is preferred when both exist.
  Write("snd.dll", S("X") + "\t");
  ASSERT_TRUE(archive.LoadArchive(FDir, kKey).Value());
  EXPECT_EQ(archive.ArchiveLastIndex(), 0);
  EXPECT_EQ(archive.ArchiveEntries()[0].DiscName, "X");

  archive.FreeArchive();
  EXPECT_EQ(archive.ArchiveLastIndex(), -1);
}

TEST_F(ArchiveFile, AnOpenedFileIsReadLaterEvenWhenItsNameIsGone) {
  Write("snd.dll", kFull);
  TResult<TArchiveIndexFile> file = OpenArchiveFile(FDir);
  ASSERT_TRUE(file.Ok());
  ASSERT_TRUE(file.Value().IsOpen());
  EXPECT_EQ(file.Value().Path(), FDir / "snd.dll");
  // The browser opens the file at start-up and reads it afterwards: what was opened is read.
  std::filesystem::remove(FDir / "snd.dll");
  TArchive archive;
  ASSERT_TRUE(archive.ReadArchiveFile(std::move(file).Value(), kKey).Ok());
  ASSERT_EQ(archive.ArchiveLastIndex(), 0);
  EXPECT_EQ(archive.ArchiveEntries()[0].Description, "Strzelanina");

  // No file: a closed one, whose read leaves the index empty.
  TResult<TArchiveIndexFile> none = OpenArchiveFile(FDir);
  ASSERT_TRUE(none.Ok());
  EXPECT_FALSE(none.Value().IsOpen());
  EXPECT_TRUE(archive.ReadArchiveFile(std::move(none).Value(), kKey).Ok());
  EXPECT_EQ(archive.ArchiveLastIndex(), -1);
}

TEST_F(ArchiveFile, TheKeyIsAParameter) {
  Write("snd.dll", CryptString("CD", 7) + "\t" + CryptString("K", 7) + "\t" +
                       CryptString("Nazwa", 7) + "\t" + CryptString("Opis", 7) + "\t");
  TArchive archive;
  ASSERT_TRUE(archive.LoadArchive(FDir, 7).Value());
  EXPECT_EQ(archive.ArchiveEntries()[0].ProgramName, "Nazwa");
}

// The index is read into memory and its file closed: the disc can go after the read (the file
// shrinks or disappears) and the index stays whole; nothing of the file stays open or mapped.
TEST_F(ArchiveFile, TheReadIndexHoldsNothingOfTheFileOpen) {
  std::string lines;
  while (lines.size() < 64 * 1024) lines += kFull + "\r\n";
  Write("snd.dll", lines);
  const std::string path = std::filesystem::canonical(FDir / "snd.dll").string();
  TResult<TArchiveIndexFile> file = OpenArchiveFile(FDir);
  ASSERT_TRUE(file);
  TArchive archive;
  ASSERT_TRUE(archive.ReadArchiveFile(std::move(file).Value(), kKey));
  EXPECT_FALSE(archive.ReadError());
  const std::size_t count = archive.LineCount();
  EXPECT_EQ(SearchArchiveRows(archive, false, true, false, "strzelanina").size(), count);
  // The buffer holds the file once, the lines 8 bytes each.
  EXPECT_LE(archive.Data().size(), lines.size());

  EXPECT_FALSE(HeldOpen(path));

  ASSERT_EQ(truncate(path.c_str(), 4096), 0);
  std::filesystem::remove(path);
  EXPECT_EQ(SearchArchiveRows(archive, false, true, false, "strzelanina").size(), count);
}

// The index moves (the background read hands it over so): its lines stay, for a short index
// too, whose bytes a string keeps inside itself.
TEST(ArchiveMove, AMovedIndexKeepsItsLines) {
  const std::string tiny = S("A") + "\t" + S("B") + "\t" + S("C") + "\t\r";
  ASSERT_LT(tiny.size(), 15u);
  TArchive source;
  source.LoadArchiveBytes(tiny, kKey);
  TArchive moved = std::move(source);
  ASSERT_EQ(moved.LineCount(), 1u);
  EXPECT_EQ(moved.Line(0), std::string_view(tiny).substr(0, tiny.size() - 1));
  EXPECT_EQ(moved.ArchiveEntries()[0].ProgramName, "C");
  EXPECT_EQ(moved.Data().data(), moved.Line(0).data());
}

// A read that fails (here a file whose every read answers EIO) leaves the index empty with its
// error kept, until the index is freed.
TEST_F(ArchiveFile, AFailedReadIsKeptAsTheIndexsReadError) {
  std::filesystem::create_symlink("/proc/self/mem", FDir / "snd.dll");
  TResult<TArchiveIndexFile> file = OpenArchiveFile(FDir);
  ASSERT_TRUE(file);
  TArchive archive;
  const TStatus read = archive.ReadArchiveFile(std::move(file).Value(), kKey);
  ASSERT_FALSE(read);
  ASSERT_TRUE(archive.ReadError());
  EXPECT_EQ(archive.ReadError()->Message, read.Error().Message);
  EXPECT_EQ(archive.ReadError()->Code, EIO);
  EXPECT_EQ(archive.LineCount(), 0u);
  archive.FreeArchive();
  EXPECT_FALSE(archive.ReadError());
}

}  // namespace
