// The private-profile file: how keys are found, how a write changes the file, integer values,
// and a write that fails.
#include "browser/settings/ini_file.h"

#include "base/system_reason.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/settings/ini_fixture.h"

namespace {

using IniFileTest = TIniFixture;

struct TReadCase {
  const char* Content;
  const char* Section;
  const char* Key;
  std::optional<std::string> Expected;
};

TEST_F(IniFileTest, FindsKeysAsThePrivateProfileFunctionsDo) {
  const TReadCase cases[] = {
      {"[Glowne]\nDymki=2\n", "Glowne", "Dymki", "2"},
      {"[gLOWNE]\ndymki=2\n", "Glowne", "DYMKI", "2"},            // names ignore letter case
      {"  [ Glowne ]  \n  Dymki  =  2 x  \n", "Glowne", "Dymki", "2 x"},  // trimmed
      {"[Glowne]\r\nDymki=2\r\n", "Glowne", "Dymki", "2"},        // CR LF lines
      {"[Glowne]\rDymki=2\r", "Glowne", "Dymki", "2"},            // lone CR lines
      {"[Glowne]\nSciezka=/a/\r\r\nDymki=2\n", "Glowne", "Sciezka", "/a/"},
      {"[Glowne]\nA=1\r[Inne]\rDymki=2\n", "Glowne", "Dymki", std::nullopt},
      {"\xEF\xBB\xBF[Glowne]\nDymki=2", "Glowne", "Dymki", "2"},  // BOM, no last line end
      {"[Glowne]\nDymki=1\nDymki=2\n", "Glowne", "Dymki", "1"},   // first key wins
      {"[Glowne]\nA=1\n[Glowne]\nDymki=2\n", "Glowne", "Dymki", std::nullopt},  // first section
      {"Dymki=2\n[Glowne]\n", "Glowne", "Dymki", std::nullopt},   // before any section
      {"[Inne]\nDymki=2\n[Glowne]\n", "Glowne", "Dymki", std::nullopt},
      {"[Glowne]\nDymki\nDymki=\n", "Glowne", "Dymki", ""},       // no '=': not a key line
      {"[Glowne]\n;Dymki=2\nSciezka=a=b\n", "Glowne", "Sciezka", "a=b"},
      {"", "Glowne", "Dymki", std::nullopt},
  };
  for (const TReadCase& c : cases) {
    Write(c.Content);
    EXPECT_EQ(TIniFile(FFile).ReadAll().ReadValue(c.Section, c.Key), c.Expected) << c.Content;
  }
  std::filesystem::remove(FFile);
  EXPECT_EQ(TIniFile(FFile).ReadAll().ReadValue("Glowne", "Dymki"), std::nullopt);
  EXPECT_EQ(TIniFile(FFile).ReadAll().ReadString("Glowne", "Dymki", "brak.ddd"), "brak.ddd");
}

struct TWriteCase {
  const char* Before;
  const char* Key;
  const char* Value;
  const char* After;
};

TEST_F(IniFileTest, WritingAKeyKeepsEveryOtherLine) {
  const TWriteCase cases[] = {
      // Replaced where it stands, spelled as in the file; comments and other sections kept.
      {"; moje\n[glowne]\n  DYMKI = 1 \nX=y\n[Inne]\nDymki=5\n", "Dymki", "2",
       "; moje\n[glowne]\nDYMKI=2\nX=y\n[Inne]\nDymki=5\n"},
      // Appended after the section's last line, before the blank lines that end it.
      {"[Glowne]\nA=1\n\n[Inne]\nB=2\n", "Dymki", "2", "[Glowne]\nA=1\nDymki=2\n\n[Inne]\nB=2\n"},
      // The section is created at the end; CR LF becomes LF; a last line without end is kept.
      {"[Inne]\r\nB=2", "Dymki", "2", "[Inne]\nB=2\n[Glowne]\nDymki=2\n"},
      {"", "Sciezka", "", "[Glowne]\nSciezka=\n"},
      {"[Glowne]\nDymki=1\nDymki=7\n", "Dymki", "3", "[Glowne]\nDymki=3\nDymki=7\n"},
      {"[Glowne]\nA=1\n[Glowne]\nDymki=7\n", "Dymki", "3", "[Glowne]\nA=1\nDymki=3\n[Glowne]\nDymki=7\n"},
      // A lone CR ends a line as it does for reading: the rewritten file says the same.
      {"[Glowne]\r\r\nSciezka=/a/\r\r\n[Inne]\rDymki=5\r", "Dymki", "2",
       "[Glowne]\n\nSciezka=/a/\nDymki=2\n\n[Inne]\nDymki=5\n"},
  };
  for (const TWriteCase& c : cases) {
    Write(c.Before);
    ASSERT_TRUE(TIniFile(FFile).WriteString("Glowne", c.Key, c.Value).Ok()) << c.Before;
    EXPECT_EQ(Read(), c.After) << c.Before;
  }
  std::filesystem::remove(FFile);
  TIniFile ini(FFile);
  ASSERT_TRUE(ini.WriteInteger("Glowne", "Drzewo", -2).Ok());
  ASSERT_TRUE(ini.WriteBool("Glowne", "Koniec", true).Ok());
  EXPECT_EQ(Read(), "[Glowne]\nDrzewo=-2\nKoniec=1\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(FDir), {}), 1)
      << "no temporary file is left behind";
}

TEST_F(IniFileTest, AFailedWriteReportsTheFileAndChangesNothing) {
  // Root ignores permission bits, so the write is made impossible by a parent path component
  // that is a regular file.
  std::ofstream(FDir / "plik") << "x";
  TIniFile blocked(FDir / "plik" / "PELTA.INI");
  const TStatus status = blocked.WriteString("Glowne", "Dymki", "2");
  ASSERT_FALSE(status.Ok());
  EXPECT_NE(status.Error().Message.find((FDir / "plik" / "PELTA.INI").string()), std::string::npos);
  EXPECT_EQ(blocked.ReadAll().ReadInteger("Glowne", "Dymki", 1), 1);

  // A settings path that names a directory cannot be read, so it is not replaced either.
  std::filesystem::create_directory(FDir / "KATALOG.INI");
  EXPECT_FALSE(TIniFile(FDir / "KATALOG.INI").WriteString("Glowne", "Dymki", "2").Ok());
  EXPECT_TRUE(std::filesystem::is_directory(FDir / "KATALOG.INI"));

  // Line ends inside a value would break the file: refused, the file stays as it was.
  Write("[Glowne]\nSciezka=/a/\n");
  EXPECT_FALSE(TIniFile(FFile).WriteString("Glowne", "Sciezka", "/a\n[X]").Ok());
  EXPECT_EQ(Read(), "[Glowne]\nSciezka=/a/\n");
}

// Root may write any file, so the owner's write bit decides here; the case of a file the user may
// not write though its owner may is run as an unprivileged user in the settings helper's test.
TEST_F(IniFileTest, AReadOnlyFileIsNotReplaced) {
  Write("[Glowne]\nDymki=1\n");
  std::filesystem::permissions(FFile, std::filesystem::perms::owner_read |
                                          std::filesystem::perms::group_read |
                                          std::filesystem::perms::others_read);
  const TStatus status = TIniFile(FFile).WriteString("Glowne", "Dymki", "2");
  ASSERT_FALSE(status.Ok());
  EXPECT_EQ(status.Error().Message, FFile.string() + ": " + SystemReason(EACCES));
  EXPECT_EQ(Read(), "[Glowne]\nDymki=1\n");
  EXPECT_EQ(std::filesystem::status(FFile).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                std::filesystem::perms::others_read);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(FDir), {}), 1);
}

TEST_F(IniFileTest, WritesThroughALinkAndCreatesTheDirectory) {
  std::filesystem::create_directory(FDir / "real");
  std::ofstream(FDir / "real" / "PELTA.INI") << "[Glowne]\nDymki=1\n";
  std::filesystem::create_symlink(FDir / "real" / "PELTA.INI", FFile);
  ASSERT_TRUE(TIniFile(FFile).WriteString("Glowne", "Dymki", "0").Ok());
  EXPECT_TRUE(std::filesystem::is_symlink(FFile));
  EXPECT_EQ(Read(), "[Glowne]\nDymki=0\n");

  const std::filesystem::path nested = FDir / "config" / "vexa" / "PELTA.INI";
  ASSERT_TRUE(TIniFile(nested).WriteString("Glowne", "Dymki", "2").Ok());
  EXPECT_EQ(TIniFile(nested).ReadAll().ReadInteger("Glowne", "Dymki", 1), 2);
}

TEST(IniInteger, DecimalOrHexadecimalAfter0x) {
  const std::pair<const char*, std::optional<std::int32_t>> cases[] = {
      {"5", 5},           {"-3", -3},       {"+7", 7},           {"007", 7},
      {"0x2", 2},         {"0X1f", 31},     {"0xFFFFFFFF", -1},  {"0x7fffffff", 2147483647},
      {"2147483647", 2147483647},           {"-2147483648", -2147483648LL},
      {"2147483648", std::nullopt},         {"99999999999999999999", std::nullopt},
      {"0x123456789", std::nullopt},        {"0x", std::nullopt}, {"0xg", std::nullopt},
      {"abc", std::nullopt}, {"12abc", std::nullopt}, {"", std::nullopt}, {"-", std::nullopt},
      {"1 2", std::nullopt}, {"$10", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(ParseIniInteger(text), expected) << text;
}

}  // namespace
