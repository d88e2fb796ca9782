// vexa-disc shelf: the shelf commands for scripts, their output and exit statuses.
#include "tests/scratch_dir.h"
#include "tests/shelf/shelf_test_discs.h"
#include "tests/shelf/udf_fixture.h"
#include "tests/tools/vexa_disc_run.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace fs = std::filesystem;

namespace {

// Each test gets a fresh scratch folder with two fixture discs, nr1 below a and nr2 below b of one
// root, so adding the root finds both.
class TVexaDiscShelfTest : public testing::Test {
 protected:
  TScratchDir FScratch{"vexa_disc_shelf"};
  // Must stay below FScratch: members are initialised in declaration order, and FRoot is computed
  // from FScratch.Path().
  fs::path FRoot = FScratch.Path() / "polka";

  void SetUp() override {
    // Points the XDG data home into the scratch folder before any run. The child processes started
    // through std::system inherit it, so whatever the shelf keeps between runs stays inside this
    // test.
    setenv("XDG_DATA_HOME", (FScratch.Path() / "data").c_str(), 1);
    WriteFixtureDisc(FRoot / "a" / "nr1", FirstDisc());
    WriteFixtureDisc(FRoot / "b" / "nr2", SecondDisc());
  }
  TToolRun Shelf(std::vector<std::string> args) {
    // Takes args by value so it can put the subcommand in front: {"list"} runs as vexa-disc shelf
    // list.
    args.insert(args.begin(), "shelf");
    return RunVexaDisc(args, FScratch.Path());
  }
};

TEST_F(TVexaDiscShelfTest, AddListSearchAndRemove) {
  TToolRun run = Shelf({"add", FRoot.string()});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err.find('\r'), std::string::npos);  // no progress line off a terminal
  // The count matches the two discs written in SetUp. The summary goes to stderr, while stdout
  // stays empty.
  EXPECT_NE(run.Err.find("2 read"), std::string::npos) << run.Err;

  run = Shelf({"list"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_NE(run.Out.find("\tnr1\tVEXA CD nr 1/2001\t3\tfolder\tpresent\t" +
                         (FRoot / "a" / "nr1").string() + "\n"),
            std::string::npos)
      << run.Out;
  EXPECT_NE(run.Out.find("folder\t" + FRoot.string() + "\n"), std::string::npos) << run.Out;

  // Search ignores letter case, Polish letters included, so łamigłówki finds Łamigłówki.
  // Archive-only hits come from older discs and have an empty third field. A search that finds
  // nothing exits 1 and prints nothing.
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
  // After remove, the disc is still listed, but with "-" and "absent" where a present disc shows
  // folder and present, and with an empty last field. Removing an unknown place exits 1.
  EXPECT_NE(run.Out.find("VEXA CD nr 2/2001\t2\t-\tabsent\t\n"), std::string::npos) << run.Out;
  EXPECT_EQ(Shelf({"remove", "/no/such/place"}).Status, 1);
}

TEST_F(TVexaDiscShelfTest, ScanReportsMissingPlacesAndForgetsThemOnlyWhenAsked) {
  ASSERT_EQ(Shelf({"add", FRoot.string()}).Status, 0);
  fs::remove_all(FRoot / "a");
  const std::string gone = (FRoot / "a" / "nr1").string();
  // Scan only reports the deleted folder and keeps it, so a second scan reports it again. With
  // --forget the folder is dropped, and a further scan prints nothing.
  TToolRun run = Shelf({"scan"});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out, "missing\t" + gone + "\n");
  EXPECT_EQ(Shelf({"scan"}).Out, "missing\t" + gone + "\n");  // still known
  run = Shelf({"scan", "--forget"});
  EXPECT_EQ(run.Out, "forgotten\t" + gone + "\n");
  EXPECT_EQ(Shelf({"scan"}).Out, "");
}

// A UDF image is read in place, as an ISO image is; one that cannot be read is listed with why.
TEST_F(TVexaDiscShelfTest, AddsAUdfImage) {
  if (!HaveGenisoimage()) GTEST_SKIP() << "genisoimage is not installed";
  const fs::path image = FScratch.Path() / "obrazy" / "nr2.img";
  ASSERT_TRUE(MakeFixtureUdf(FRoot / "b" / "nr2", image, "VEXA_U0201"));
  TToolRun run = Shelf({"add", image.string()});
  ASSERT_EQ(run.Status, 0) << run.Out << run.Err;
  run = Shelf({"list"});
  // Where a folder row shows the folder name and "folder", this row shows the volume label given
  // to MakeFixtureUdf and "image". The search for "lamig", without the Polish letter, still finds
  // Łamigłówki.
  EXPECT_NE(run.Out.find("\tVEXA_U0201\tVEXA CD nr 2/2001\t2\timage\tpresent\t" + image.string() +
                         "\n"),
            std::string::npos)
      << run.Out;
  run = Shelf({"search", "lamig"});
  EXPECT_EQ(run.Out, "Łamigłówki\tVEXA CD nr 2/2001\tGry\tshelf\n");

  struct TCase {
    const char* Name;
    TUdfDamage Damage;
    std::string Reason;
  } cases[] = {
      {"ucieta.img", TUdfDamage::CutInHalf, "image cut off: "},
      {"kotwice.img", TUdfDamage::BadAnchors,
       "UDF image that cannot be read in place (vexa-polka and the browser may read it by "
       "mounting it): "},
  };
  for (const auto& c : cases) {
    const fs::path damaged = FScratch.Path() / "obrazy" / c.Name;
    ASSERT_TRUE(MakeFixtureUdf(FRoot / "a" / "nr1", damaged, "VEXA_U0101"));
    ASSERT_TRUE(DamageUdf(damaged, c.Damage, 0));
    run = Shelf({"add", damaged.string()});
    EXPECT_EQ(run.Status, 1) << c.Name;
    // Each damaged copy must exit 1 and print a damaged row naming the image and the reason. Only
    // the start of the row is compared, because more text follows the reason.
    EXPECT_TRUE(run.Out.starts_with("damaged\t" + damaged.string() + "\t" + c.Reason)) << run.Out;
  }
}

TEST_F(TVexaDiscShelfTest, UsageErrors) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"search"}, {"scan", "--bogus"}, {"list", "x"}, {"add"},
        {"drop"}}) {
    // Status 2 marks a usage error: no subcommand, a missing argument, an unknown option, an extra
    // argument or an unknown subcommand. A folder that does not exist is a failed run instead,
    // with status 1.
    EXPECT_EQ(Shelf(args).Status, 2) << (args.empty() ? "" : args[0]);
  }
  EXPECT_EQ(Shelf({"add", "/no/such/folder"}).Status, 1);
}

}  // namespace
