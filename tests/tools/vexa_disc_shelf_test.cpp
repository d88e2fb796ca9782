// vexa-disc shelf: the shelf commands for scripts, their output and exit statuses.
#include "tests/scratch_dir.h"
#include "tests/shelf/shelf_test_discs.h"
#include "tests/tools/vexa_disc_run.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace fs = std::filesystem;

namespace {

class TVexaDiscShelfTest : public testing::Test {
 protected:
  TScratchDir FScratch{"vexa_disc_shelf"};
  fs::path FRoot = FScratch.Path() / "polka";

  void SetUp() override {
    setenv("XDG_DATA_HOME", (FScratch.Path() / "data").c_str(), 1);
    WriteFixtureDisc(FRoot / "a" / "nr1", FirstDisc());
    WriteFixtureDisc(FRoot / "b" / "nr2", SecondDisc());
  }
  TToolRun Shelf(std::vector<std::string> args) {
    args.insert(args.begin(), "shelf");
    return RunVexaDisc(args, FScratch.Path());
  }
};

TEST_F(TVexaDiscShelfTest, AddListSearchAndRemove) {
  TToolRun run = Shelf({"add", FRoot.string()});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err.find('\r'), std::string::npos);  // no progress line off a terminal
  EXPECT_NE(run.Err.find("2 read"), std::string::npos) << run.Err;

  run = Shelf({"list"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_NE(run.Out.find("\tnr1\tVEXA CD nr 1/2001\t3\tfolder\tpresent\t" +
                         (FRoot / "a" / "nr1").string() + "\n"),
            std::string::npos)
      << run.Out;
  EXPECT_NE(run.Out.find("folder\t" + FRoot.string() + "\n"), std::string::npos) << run.Out;

  struct TCase {
    const char* Text;
    int Status;
    std::string Out;
  } cases[] = {
      {"SZACHY", 0, "Szachy Mistrz\tVEXA CD nr 1/2001\tGry\tshelf\n"},
      {"łamigłówki", 0, "Łamigłówki\tVEXA CD nr 2/2001\tGry\tshelf\n"},
      {"zegar", 0, "Zegar ścienny\tVEXA CD nr 12/2000\t\tarchive-only\n"},
      {"nic takiego", 1, ""},
  };
  for (const auto& c : cases) {
    run = Shelf({"search", c.Text});
    EXPECT_EQ(run.Status, c.Status) << c.Text << run.Err;
    EXPECT_EQ(run.Out, c.Out) << c.Text;
  }

  run = Shelf({"remove", (FRoot / "b" / "nr2").string()});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out, "forgotten\t" + (FRoot / "b" / "nr2").string() + "\n");
  run = Shelf({"list"});
  EXPECT_NE(run.Out.find("VEXA CD nr 2/2001\t2\t-\tabsent\t\n"), std::string::npos) << run.Out;
  EXPECT_EQ(Shelf({"remove", "/no/such/place"}).Status, 1);
}

TEST_F(TVexaDiscShelfTest, ScanReportsMissingPlacesAndForgetsThemOnlyWhenAsked) {
  ASSERT_EQ(Shelf({"add", FRoot.string()}).Status, 0);
  fs::remove_all(FRoot / "a");
  const std::string gone = (FRoot / "a" / "nr1").string();
  TToolRun run = Shelf({"scan"});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out, "missing\t" + gone + "\n");
  EXPECT_EQ(Shelf({"scan"}).Out, "missing\t" + gone + "\n");  // still known
  run = Shelf({"scan", "--forget"});
  EXPECT_EQ(run.Out, "forgotten\t" + gone + "\n");
  EXPECT_EQ(Shelf({"scan"}).Out, "");
}

TEST_F(TVexaDiscShelfTest, UsageErrors) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"search"}, {"scan", "--bogus"}, {"list", "x"}, {"add"},
        {"drop"}}) {
    EXPECT_EQ(Shelf(args).Status, 2) << (args.empty() ? "" : args[0]);
  }
  EXPECT_EQ(Shelf({"add", "/no/such/folder"}).Status, 1);
}

}  // namespace
