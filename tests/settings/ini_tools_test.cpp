// The browser's settings: defaults, value formats, the order of written keys, the keys that are
// only read, and a save that fails.
#include "browser/settings/ini_tools.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/open_counter.h"
#include "tests/settings/ini_fixture.h"

namespace {

class OptionsTest : public TIniFixture {
 protected:
  void SetUp() override { setenv("HOME", "/home/czytelnik", 1); }
};

TEST_F(OptionsTest, MissingFileGivesTheDefaults) {
  TOption options;
  options.Koniec = true;
  options.Sciezka = "/inna/";
  LoadOptions(options, FFile);
  EXPECT_TRUE(options.Animacja);
  EXPECT_FALSE(options.Koniec);
  EXPECT_EQ(options.InterfejsN, 0);
  EXPECT_TRUE(options.Efekt);
  EXPECT_EQ(options.Dymki, 1);
  EXPECT_EQ(options.Dzwiek, 3);
  EXPECT_EQ(options.Sciezka, "/home/czytelnik/VEXA/");
  EXPECT_TRUE(options.CDBrowser);
  EXPECT_EQ(options.Drzewo, 1);
  EXPECT_EQ(options.ArchiveKey, 144);
}

TEST_F(OptionsTest, ReadsValuesInTheirFormats) {
  Write("[GLOWNE]\r\nAnimacja=0\r\nKoniec=5\r\nInterfejsN=\r\nEfekt=abc\r\nDymki=abc\r\n"
        "Dzwiek=-4\r\nSciezka=\r\nCDBrowser=0\r\nDrzewo=0x2\r\nArchiveKey=0X20\r\n");
  TOption options;
  LoadOptions(options, FFile);
  EXPECT_FALSE(options.Animacja);
  EXPECT_TRUE(options.Koniec);         // any non-zero number is true
  EXPECT_EQ(options.InterfejsN, 0);    // empty: the default
  EXPECT_TRUE(options.Efekt);          // not a number: the default
  EXPECT_EQ(options.Dymki, 1);
  EXPECT_EQ(options.Dzwiek, -4);
  EXPECT_EQ(options.Sciezka, "");      // empty string stays empty
  EXPECT_FALSE(options.CDBrowser);
  EXPECT_EQ(options.Drzewo, 2);
  EXPECT_EQ(options.ArchiveKey, 32);
}

TEST_F(OptionsTest, FirstSaveWritesTheEightKeysInOrder) {
  TOption options;
  options.Koniec = true;
  options.InterfejsN = 2;
  options.Sciezka = "/home/czytelnik/Programy z płyty/";
  options.Drzewo = 2;
  ASSERT_TRUE(SaveOptions(options, FFile).Ok());
  EXPECT_EQ(Read(),
            "[Glowne]\nAnimacja=1\nKoniec=1\nInterfejsN=2\nEfekt=1\nDymki=1\nDzwiek=3\n"
            "Sciezka=/home/czytelnik/Programy z płyty/\nDrzewo=2\n");
  TOption back;
  LoadOptions(back, FFile);
  EXPECT_EQ(back.Sciezka, options.Sciezka);
  EXPECT_EQ(back.Drzewo, 2);
}

TEST_F(OptionsTest, KeysThatAreOnlyReadSurviveSaves) {
  Write("[Glowne]\nCDBrowser=0\nArchiveKey=7\nDrzewo=1\n[Obce]\nA=b\n");
  TOption options;
  LoadOptions(options, FFile);
  options.Drzewo = 2;
  options.CDBrowser = true;
  options.ArchiveKey = 144;
  ASSERT_TRUE(SaveOptions(options, FFile).Ok());
  ASSERT_TRUE(SaveOptions(options, FFile).Ok());
  EXPECT_EQ(Read(),
            "[Glowne]\nCDBrowser=0\nArchiveKey=7\nDrzewo=2\nAnimacja=1\nKoniec=0\nInterfejsN=0\n"
            "Efekt=1\nDymki=1\nDzwiek=3\nSciezka=/home/czytelnik/VEXA/\n[Obce]\nA=b\n");
}

TEST_F(OptionsTest, AFailedSaveReturnsTheErrorAndKeepsTheRecord) {
  std::ofstream(FDir / "zwykly-plik") << "x";
  const std::filesystem::path blocked = FDir / "zwykly-plik" / "PELTA.INI";
  TOption options;
  options.Dymki = 2;
  const TStatus status = SaveOptions(options, blocked);
  ASSERT_FALSE(status.Ok());
  EXPECT_NE(status.Error().Message.find(blocked.string()), std::string::npos);
  EXPECT_EQ(options.Dymki, 2);
}

// A value that cannot be written (a line end would break the file) fails the save, yet the keys
// after it are saved all the same.
TEST_F(OptionsTest, AKeyThatCannotBeWrittenDoesNotStopTheOthers) {
  TOption options;
  options.Sciezka = "/a\r/b/";
  options.Drzewo = 2;
  const TStatus status = SaveOptions(options, FFile);
  ASSERT_FALSE(status.Ok());
  EXPECT_EQ(Read(), "[Glowne]\nAnimacja=1\nKoniec=0\nInterfejsN=0\nEfekt=1\nDymki=1\nDzwiek=3\n"
                    "Drzewo=2\n");
}

// The folder is the user's, the file root's, who may write it: a rename would replace it all the
// same, so the save checks that the user may write the file.
TEST_F(OptionsTest, AFileTheUserMayNotWriteIsNotReplaced) {
  if (access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "setpriv is not installed";
  if (geteuid() != 0) GTEST_SKIP() << "switching to another user needs root";
  const std::filesystem::path helper = FDir / "settings_helper";
  std::filesystem::copy_file(SETTINGS_HELPER, helper);
  Write("[Glowne]\nDymki=2\n");
  chmod(FFile.c_str(), 0644);
  ASSERT_EQ(chown(FDir.c_str(), 65534, 65534), 0);
  chmod(FDir.c_str(), 0755);
  const std::string command = "setpriv --reuid=65534 --regid=65534 --clear-groups " +
                              helper.string() + " " + FFile.string() + " >/dev/null";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(Read(), "[Glowne]\nDymki=2\n");
  struct stat st {};
  ASSERT_EQ(stat(FFile.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 0u);
}

// Loading reads the file once, whatever the number of keys.
TEST_F(OptionsTest, LoadingReadsTheFileOnce) {
  Write("[Glowne]\nDrzewo=2\n");
  TOpenCounter opens(FFile.string());
  TOption options;
  LoadOptions(options, FFile);
  EXPECT_EQ(options.Drzewo, 2);
  EXPECT_EQ(opens.Opens(), 1);
}

TEST(DefaultSciezka, FollowsHome) {
  setenv("HOME", "/root/", 1);
  EXPECT_EQ(DefaultSciezka(), "/root/VEXA/");
  setenv("HOME", "/home/ala", 1);
  EXPECT_EQ(DefaultSciezka(), "/home/ala/VEXA/");
}

}  // namespace
