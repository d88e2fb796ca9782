// UDF images on the shelf, read in place: real images made by genisoimage (UDF only, so that
// nothing but UDF describes their files), scanned and searched as ISO 9660 images are, one disc
// with its folder copy, and damaged ones listed with their reasons while the scan goes on.
#include "shelf/shelf_scan.h"
#include "shelf/shelf_search.h"
#include "shelf/shelf_store.h"
#include "tests/scratch_dir.h"
#include "tests/shelf/shelf_test_discs.h"
#include "tests/shelf/udf_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace {

class TShelfUdfTest : public testing::Test {
 protected:
  TScratchDir FScratch{"shelf_udf"};
  fs::path FSources = FScratch.Path() / "zrodla";
  fs::path FRoot = FScratch.Path() / "polka";
  fs::path FFolderCopy = FRoot / "kolekcja" / "nr1";
  fs::path FFirstImage = FRoot / "obrazy" / "nr1.udf.bin";  // named as no image is
  fs::path FSecondImage = FRoot / "obrazy" / "nr2";

  void SetUp() override {
    if (!HaveGenisoimage()) GTEST_SKIP() << "genisoimage is not installed";
    WriteFixtureDisc(FFolderCopy, FirstDisc());
    WriteFixtureDisc(FSources / "1", FirstDisc());
    // The second disc's files in capitals, in a folder right under the root.
    WriteFixtureDisc(FSources / "tmp", SecondDisc());
    fs::create_directories(FSources / "2" / "CD");
    fs::rename(FSources / "tmp" / "vexa.dat", FSources / "2" / "CD" / "VEXA.DAT");
    fs::rename(FSources / "tmp" / "snd.dll", FSources / "2" / "CD" / "SND.DLL");
    WriteFixtureDisc(FSources / "3", ThirdDisc());
    ASSERT_TRUE(MakeFixtureUdf(FSources / "1", FFirstImage, "VEXA_U0101"));
    ASSERT_TRUE(MakeFixtureUdf(FSources / "2", FSecondImage, "VEXA_U0201"));
  }

  std::unique_ptr<TShelfStore> OpenStore(const std::string& name) {
    auto store = TShelfStore::Open((FScratch.Path() / name).string());
    EXPECT_TRUE(store) << store.Error().Message;
    return store ? std::move(store).Value() : nullptr;
  }

  static TScanReport Scan(TShelfStore& store, const fs::path& root, TUdfReader readUdf = {}) {
    TScanOptions options;
    options.Folders = {root.string()};
    options.ReadUdf = std::move(readUdf);
    auto report = ScanShelf(store, options);
    EXPECT_TRUE(report) << report.Error().Message;
    return report ? report.Value() : TScanReport{};
  }

  static std::set<std::string> PlacesOfDisc(TShelfStore& store, const std::string& title) {
    std::set<std::string> paths;
    const auto discs = store.Discs().Value();
    for (const auto& d : discs) {
      if (d.Title != title) continue;
      const auto places = store.PlacesOf(d.Id).Value();
      for (const auto& p : places) paths.insert(p.Path);
    }
    return paths;
  }

  static std::multiset<std::string> Search(TShelfStore& store, const std::string& text) {
    std::multiset<std::string> hits;
    auto done = SearchShelf(store, text, [&](const TShelfHit& h) {
      hits.insert(h.Program + "|" + h.Disc + "|" + h.Category +
                  (h.ArchiveOnly() ? " (archiwum)" : ""));
    });
    EXPECT_TRUE(done) << done.Error().Message;
    return hits;
  }

  // A damaged copy of the third disc's UDF image, named after its damage.
  fs::path DamagedImage(const std::string& name, TUdfDamage damage) {
    const fs::path image = FRoot / "uszkodzone" / name;
    EXPECT_TRUE(MakeFixtureUdf(FSources / "3", image, "VEXA_U0301"));
    EXPECT_TRUE(DamageUdf(image, damage, FixtureCatalogue(ThirdDisc()).size())) << name;
    return image;
  }
};

TEST_F(TShelfUdfTest, AUdfImageIsScannedAndSearchedAsAnIsoImageIs) {
  if (!HaveXorriso()) GTEST_SKIP() << "xorriso is not installed";
  const fs::path isoRoot = FScratch.Path() / "iso";
  ASSERT_TRUE(MakeFixtureIso(FSources / "1", isoRoot / "nr1.iso", "VEXA_U0101"));
  ASSERT_TRUE(MakeFixtureIso(FSources / "2", isoRoot / "nr2.iso", "VEXA_U0201"));
  auto udf = OpenStore("udf");
  auto iso = OpenStore("iso");
  ASSERT_TRUE(udf && iso);
  const TScanReport report = Scan(*udf, FRoot);
  EXPECT_TRUE(report.Damaged.empty());
  Scan(*iso, isoRoot);
  const auto discs = udf->Discs().Value();
  ASSERT_EQ(discs.size(), 2u);
  EXPECT_EQ(discs[0].Title, "VEXA CD nr 1/2001");
  EXPECT_EQ(discs[0].ProgramCount, 3);
  EXPECT_EQ(discs[1].Title, "VEXA CD nr 2/2001");
  EXPECT_EQ(discs[1].Label, "VEXA_U0201");  // the volume identifier
  // The image and the folder copy of the first disc are one disc in two places.
  EXPECT_EQ(PlacesOfDisc(*udf, "VEXA CD nr 1/2001"),
            (std::set<std::string>{FFolderCopy.string(), FFirstImage.string()}));
  EXPECT_EQ(PlacesOfDisc(*udf, "VEXA CD nr 2/2001"), std::set<std::string>{FSecondImage.string()});
  // The same programs, and the same programs of earlier discs (snd.dll), as from ISO images.
  for (const char* text : {"szachy", "zrodlo", "łamigłówki", "warcaby", "zegar", "edytor"}) {
    const auto hits = Search(*udf, text);
    EXPECT_FALSE(hits.empty()) << text;
    EXPECT_EQ(hits, Search(*iso, text)) << text;
  }
  // Read once: a rescan finds them as they were.
  EXPECT_EQ(Scan(*udf, FRoot).Read, 0u);
}

TEST_F(TShelfUdfTest, DamagedUdfImagesAreListedWithTheirReasonsAndTheScanGoesOn) {
  const std::map<std::string, int> expected = {
      {DamagedImage("polowa", TUdfDamage::CutInHalf).string(), kReasonImageCut},
      {DamagedImage("partycja", TUdfDamage::CutInPartition).string(), kReasonImageCut},
      {DamagedImage("kotwice", TUdfDamage::BadAnchors).string(), kReasonUdfNotRead},
      {DamagedImage("wpis", TUdfDamage::BadFileEntry).string(), kReasonDamagedImage},
      {DamagedImage("poza", TUdfDamage::ExtentBeyondTheEnd).string(), kReasonDamagedImage},
  };
  auto store = OpenStore("data");
  ASSERT_TRUE(store);
  TScanReport report = Scan(*store, FRoot);
  std::map<std::string, int> damaged;
  for (const auto& p : report.Damaged) {
    damaged[p.Path] = p.Reason;
    EXPECT_NE(p.Detail, "") << p.Path;
  }
  EXPECT_EQ(damaged, expected);
  EXPECT_EQ(store->Discs().Value().size(), 2u);  // the other discs were read
  EXPECT_EQ(Search(*store, "kalkulator"), std::multiset<std::string>{});

  // The caller's reader (a mount) is asked only for what was not read in place; when it fails
  // too, the damage found in place stays the reason.
  std::set<std::string> asked;
  const TUdfReader failingMount = [&](const std::string& path) -> TResult<TDiscFiles> {
    asked.insert(path);
    return TError{kReasonUdfNotRead, path + ": not mounted"};
  };
  auto again = OpenStore("again");
  ASSERT_TRUE(again);
  report = Scan(*again, FRoot, failingMount);
  std::set<std::string> failed;
  damaged.clear();
  for (const auto& [path, reason] : expected) failed.insert(path);
  for (const auto& p : report.Damaged) damaged[p.Path] = p.Reason;
  EXPECT_EQ(asked, failed);
  EXPECT_EQ(damaged, expected);
  EXPECT_EQ(again->Discs().Value().size(), 2u);
}

TEST_F(TShelfUdfTest, AUdfImagePutOnTheShelfByItselfIsReadInPlace) {
  auto store = OpenStore("data");
  ASSERT_TRUE(store);
  bool mounted = false;
  auto place = AddDiscPlace(*store, FSecondImage.string(), TPlaceKind::Image,
                            [&](const std::string&) -> TResult<TDiscFiles> {
                              mounted = true;
                              return TError{kReasonUdfNotRead, "not mounted"};
                            });
  ASSERT_TRUE(place) << place.Error().Message;
  EXPECT_EQ(place.Value().Reason, kReasonNone) << place.Value().Detail;
  EXPECT_FALSE(mounted);
  const auto discs = store->Discs().Value();
  ASSERT_EQ(discs.size(), 1u);
  EXPECT_EQ(discs[0].Label, "VEXA_U0201");
  EXPECT_EQ(Search(*store, "lamig"),
            std::multiset<std::string>{"Łamigłówki|VEXA CD nr 2/2001|Gry"});
}

}  // namespace
