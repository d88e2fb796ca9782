// The store without images: its schema version and migration, the entries of archive indexes
// kept once, and a disc the browser puts there by itself.
#include "shelf/shelf_scan.h"
#include "shelf/shelf_store.h"
#include "shelf/sql_statement.h"
#include "tests/scratch_dir.h"
#include "tests/shelf/shelf_test_discs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>

namespace fs = std::filesystem;

namespace {

std::int64_t Count(const TShelfStore& store, const char* sql) {
  TSqlStatement s(store.Db(), sql);
  return s.Step() == SQLITE_ROW ? s.Int(0) : -1;
}

TEST(ShelfStore, CreatesTheSchemaAndRefusesANewerOneWithoutTouchingIt) {
  TScratchDir scratch("shelf_store");
  {
    auto store = TShelfStore::Open(scratch.Path().string());
    ASSERT_TRUE(store) << store.Error().Message;
    EXPECT_EQ(Count(*store.Value(), "PRAGMA user_version"), kShelfSchemaVersion);
    TSqlStatement mode(store.Value()->Db(), "PRAGMA journal_mode");
    ASSERT_EQ(mode.Step(), SQLITE_ROW);
    EXPECT_EQ(mode.Text(0), "wal");
    TSqlStatement later(store.Value()->Db(), "PRAGMA user_version = 99");
    ASSERT_TRUE(later.Run());
  }
  auto newer = TShelfStore::Open(scratch.Path().string());
  ASSERT_FALSE(newer);
  EXPECT_NE(newer.Error().Message.find("newer"), std::string::npos);
  // Not moved aside: a newer program's data is not damaged.
  EXPECT_TRUE(fs::exists(scratch.Path() / "shelf.db"));
  for (const auto& e : fs::directory_iterator(scratch.Path())) {
    EXPECT_FALSE(e.path().filename().string().starts_with("shelf.db.damaged")) << e.path();
  }
}

TEST(ShelfStore, ArchiveEntriesAreKeptOnceAndDiscsPutByThemselvesAreKnownAgain) {
  TScratchDir scratch("shelf_store");
  WriteFixtureDisc(scratch.Path() / "1", FirstDisc());
  WriteFixtureDisc(scratch.Path() / "2", SecondDisc());
  auto opened = TShelfStore::Open((scratch.Path() / "data").string());
  ASSERT_TRUE(opened) << opened.Error().Message;
  TShelfStore& store = *opened.Value();
  auto first = AddDiscPlace(store, (scratch.Path() / "1").string(), TPlaceKind::Folder);
  ASSERT_TRUE(first) << first.Error().Message;
  ASSERT_TRUE(AddDiscPlace(store, (scratch.Path() / "2").string(), TPlaceKind::Drive));
  // Four lines in two indexes, one of them in both.
  EXPECT_EQ(Count(store, "SELECT count(*) FROM archive"), 3);
  EXPECT_EQ(Count(store, "SELECT count(*) FROM discs"), 2);
  // The same place again is not read again; a gone one is not present.
  EXPECT_EQ(AddDiscPlace(store, (scratch.Path() / "1").string(), TPlaceKind::Folder).Value().Id,
            first.Value().Id);
  EXPECT_TRUE(PlaceIsPresent(first.Value()));
  fs::remove_all(scratch.Path() / "1");
  EXPECT_FALSE(PlaceIsPresent(first.Value()));
  EXPECT_FALSE(AddDiscPlace(store, (scratch.Path() / "1").string(), TPlaceKind::Folder));
  // A disc out of its drive is absent, and stays on the shelf without a question; a folder that
  // is gone is reported.
  fs::remove_all(scratch.Path() / "2");
  const auto report = ScanShelf(store, {}).Value();
  ASSERT_EQ(report.Missing.size(), 1u);
  EXPECT_EQ(report.Missing[0].Path, (scratch.Path() / "1").string());
  EXPECT_EQ(store.Places().Value().size(), 2u);
}

// A file with UDF's recognition sequence (and no ISO 9660 descriptor) that libudfread cannot
// read (it has no anchor) is read by the reader the caller gives, whatever its name; without one
// it is kept with its reason.
TEST(ShelfStore, AUdfImageIsReadThroughTheCallersReader) {
  TScratchDir scratch("shelf_store");
  std::string image(300 * 2048, '\0');
  for (const auto& [sector, id] : {std::pair{16, "BEA01"}, {17, "NSR02"}, {18, "TEA01"}}) {
    image.replace(sector * 2048 + 1, 5, id);
  }
  const fs::path path = scratch.Path() / "polka" / "plyta.bin";
  WriteFixtureFile(path, image);
  auto opened = TShelfStore::Open((scratch.Path() / "data").string());
  ASSERT_TRUE(opened);
  TScanOptions options;
  options.Folders = {(scratch.Path() / "polka").string()};
  auto report = ScanShelf(*opened.Value(), options);
  ASSERT_TRUE(report);
  ASSERT_EQ(report.Value().Damaged.size(), 1u);
  EXPECT_EQ(report.Value().Damaged[0].Reason, kReasonUdfNotRead);

  std::vector<std::string> asked;
  options.ReadUdf = [&](const std::string& udf) -> TResult<TDiscFiles> {
    asked.push_back(udf);
    return TDiscFiles{FixtureCatalogue(ThirdDisc()), "", "VEXA_UDF"};
  };
  // The place changed (it was touched), so it is read again, now through the reader.
  fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(5));
  report = ScanShelf(*opened.Value(), options);
  ASSERT_TRUE(report);
  EXPECT_EQ(asked, std::vector<std::string>{path.string()});
  EXPECT_TRUE(report.Value().Damaged.empty());
  const auto discs = opened.Value()->Discs().Value();
  ASSERT_EQ(discs.size(), 1u);
  EXPECT_EQ(discs[0].Label, "VEXA_UDF");
  EXPECT_EQ(discs[0].Title, "VEXA CD nr 3/2001");
}

TEST(ShelfStore, ACatalogueThatIsNoCatalogueIsKeptWithItsReason) {
  TScratchDir scratch("shelf_store");
  struct TCase {
    const char* Name;
    std::string Bytes;
  } cases[] = {
      {"short", "vexa"},
      {"outside", [] {
         std::string bytes = FixtureCatalogue(ThirdDisc());
         bytes[4] = '\x7f';  // section 1 starts far past the end
         bytes[5] = '\x7f';
         return bytes;
       }()},
      {"empty", std::string(44, '\0')},
  };
  auto opened = TShelfStore::Open((scratch.Path() / "data").string());
  ASSERT_TRUE(opened);
  for (const auto& c : cases) {
    WriteFixtureFile(scratch.Path() / c.Name / "vexa.dat", c.Bytes);
    auto place = AddDiscPlace(*opened.Value(), (scratch.Path() / c.Name).string(), TPlaceKind::Folder);
    ASSERT_TRUE(place) << c.Name;
    EXPECT_EQ(place.Value().Reason, kReasonDamagedCatalogue) << c.Name;
    EXPECT_EQ(place.Value().DiscId, 0) << c.Name;
  }
}

}  // namespace
