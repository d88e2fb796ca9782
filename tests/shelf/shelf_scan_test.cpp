// The shelf library on a shelf of generated discs: scanning folders and images, searching,
// rescanning after changes, moved and removed images, damaged discs and a damaged database.
#include "base/whole_file.h"
#include "shelf/shelf_folders.h"
#include "shelf/shelf_scan.h"
#include "shelf/shelf_search.h"
#include "shelf/shelf_search_file.h"
#include "shelf/shelf_store.h"
#include "shelf/sql_statement.h"
#include "tests/scratch_dir.h"
#include "tests/shelf/shelf_test_discs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace {

class TShelfScanTest : public testing::Test {
 protected:
  TScratchDir FScratch{"shelf_scan"};
  fs::path FData = FScratch.Path() / "data";
  fs::path FRoot = FScratch.Path() / "polka";
  fs::path FFolderCopy = FRoot / "kolekcja" / "2001" / "nr1";
  fs::path FFirstImage = FRoot / "obrazy" / "nr1-kopia.img";  // named as no image is
  fs::path FSecondImage = FRoot / "obrazy" / "nr2.obraz";
  fs::path FCutImage = FRoot / "obrazy" / "nr3.iso";
  std::unique_ptr<TShelfStore> FStore;

  void SetUp() override {
    if (!HaveXorriso()) GTEST_SKIP() << "xorriso is not installed";
    WriteFixtureDisc(FFolderCopy, FirstDisc());
    // A disc inside a disc's folder is not looked for.
    WriteFixtureDisc(FFolderCopy / "EXTRA", ThirdDisc());
    const fs::path sources = FScratch.Path() / "zrodla";
    WriteFixtureDisc(sources / "1", FirstDisc());
    WriteFixtureDisc(sources / "2", SecondDisc());
    WriteFixtureDisc(sources / "3", ThirdDisc());
    ASSERT_TRUE(MakeFixtureIso(sources / "1", FFirstImage, "VEXA_0101"));
    ASSERT_TRUE(MakeFixtureIso(sources / "2", FSecondImage, "VEXA_0201"));
    ASSERT_TRUE(MakeFixtureIso(sources / "3", FCutImage, "VEXA_0301"));
    fs::resize_file(FCutImage, fs::file_size(FCutImage) / 2);
    WriteFixtureFile(FRoot / "zepsuta" / "VEXA.DAT", "not a catalogue");
    WriteFixtureFile(FRoot / "inne" / "duzy.bin", std::string(100000, 'x'));
    OpenStore();
  }

  void OpenStore() {
    FStore.reset();
    auto store = TShelfStore::Open(FData.string());
    ASSERT_TRUE(store) << store.Error().Message;
    FStore = std::move(store).Value();
  }

  TScanReport Scan() {
    TScanOptions options;
    options.Folders = {FRoot.string()};
    auto report = ScanShelf(*FStore, options);
    EXPECT_TRUE(report) << report.Error().Message;
    return report ? report.Value() : TScanReport{};
  }

  std::set<std::string> PlacesOfDisc(const std::string& title) {
    std::set<std::string> paths;
    const auto discs = FStore->Discs().Value();
    for (const auto& d : discs) {
      if (d.Title != title) continue;
      const auto places = FStore->PlacesOf(d.Id).Value();
      for (const auto& p : places) paths.insert(p.Path);
    }
    return paths;
  }

  // "program|disc" of each hit, "(archiwum)" after an archive-only one. The search through the
  // search file (made or made anew as needed) must give the same hits in the same order.
  std::multiset<std::string> Search(const std::string& text) {
    std::multiset<std::string> hits;
    std::vector<std::string> inOrder, fromFile;
    auto done = SearchShelf(*FStore, text, [&](const TShelfHit& h) {
      hits.insert(h.Program + "|" + h.Disc + (h.ArchiveOnly() ? " (archiwum)" : ""));
      inOrder.push_back(h.Program + "|" + h.Disc + "|" + h.Category + "|" +
                        (!h.FromArchive ? "s" : h.ArchiveOnly() ? "o" : "a"));
    });
    EXPECT_TRUE(done) << text << ": " << done.Error().Message;
    auto lines = SearchShelfLines(*FStore, text, [&](const TShelfLine& h) {
      fromFile.push_back(std::string(h.Program) + "|" + std::string(h.Disc) + "|" +
                         std::string(h.Category) + "|" + static_cast<char>(h.Kind));
    });
    EXPECT_TRUE(lines) << text << ": " << lines.Error().Message;
    EXPECT_EQ(fromFile, inOrder) << text;
    return hits;
  }
};

TEST_F(TShelfScanTest, FindsDiscFoldersAndImagesByContentAndKnowsADiscByItsCatalogue) {
  const TScanReport report = Scan();
  const auto discs = FStore->Discs().Value();
  ASSERT_EQ(discs.size(), 2u);
  EXPECT_EQ(discs[0].Title, "VEXA CD nr 1/2001");
  EXPECT_EQ(discs[0].ProgramCount, 3);
  EXPECT_EQ(discs[1].Title, "VEXA CD nr 2/2001");
  EXPECT_EQ(discs[1].Label, "VEXA_0201");
  // The folder copy and its image are one disc in two places.
  EXPECT_EQ(PlacesOfDisc("VEXA CD nr 1/2001"),
            (std::set<std::string>{FFolderCopy.string(), FFirstImage.string()}));
  EXPECT_EQ(PlacesOfDisc("VEXA CD nr 2/2001"), std::set<std::string>{FSecondImage.string()});
  // The damaged ones are listed with their reasons and did not stop the scan.
  std::map<std::string, int> damaged;
  for (const auto& p : report.Damaged) damaged[p.Path] = p.Reason;
  EXPECT_EQ(damaged, (std::map<std::string, int>{{FCutImage.string(), kReasonImageCut},
                                                 {(FRoot / "zepsuta").string(),
                                                  kReasonDamagedCatalogue}}));
  EXPECT_TRUE(Search("kalkulator").empty());
}

TEST_F(TShelfScanTest, SearchIgnoresCaseAndPolishMarksAndListsArchiveOnlyPrograms) {
  Scan();
  const std::string one = "VEXA CD nr 1/2001", two = "VEXA CD nr 2/2001";
  const std::string old = "VEXA CD nr 12/2000 (archiwum)";
  struct TCase {
    const char* Query;
    std::multiset<std::string> Hits;
  } cases[] = {
      {"szachy", {"Szachy Mistrz|" + one}},
      {"SZACHY", {"Szachy Mistrz|" + one}},
      {"zrodlo", {"Źródło Wiedzy|" + one, "Zrodlo Danych|" + one, "Zegar ścienny|" + old}},
      {"źródło", {"Źródło Wiedzy|" + one, "Zegar ścienny|" + old}},
      {"ŹRÓDŁO", {"Źródło Wiedzy|" + one, "Zegar ścienny|" + old}},
      {"lamig", {"Łamigłówki|" + two}},
      {"ŁAMIG", {"Łamigłówki|" + two}},
      {"polskich liter", {"Zrodlo Danych|" + one}},   // in the description
      {"warcaby", {"Warcaby Pro|" + old}},            // two indexes, one entry
      {"edytor", {"Edytor Tekstu|" + two}},           // its disc is on the shelf
      {"gr", {"Szachy Mistrz|" + one, "Warcaby Pro|" + old}},  // shorter than a trigram
      {"ł", {"Źródło Wiedzy|" + one, "Łamigłówki|" + two, "Zegar ścienny|" + old}},
      {"", {}},
      {"\"", {}},
      {"a\" OR \"b", {}},
      {"'); DROP TABLE discs; --", {}},
      {"sz?chy", {}},      // wildcards are only themselves
      {"szach*", {}},
      {"[s]zachy", {}},
      {"*", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Search(c.Query), c.Hits) << c.Query;
  EXPECT_EQ(FStore->Discs().Value().size(), 2u);
  // The keys give the same hits, one at a time.
  const auto keys = SearchShelfKeys(*FStore, "zrodlo").Value();
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(ShelfHitOf(*FStore, keys[0]).Value().Category, "Narzędzia");
  EXPECT_TRUE(ShelfHitOf(*FStore, keys[2]).Value().ArchiveOnly());
  // Read a piece at a time, the same keys.
  TShelfSearch pieces(*FStore, "zrodlo");
  EXPECT_EQ(pieces.Next(2).Value(), (std::vector<std::int64_t>{keys[0], keys[1]}));
  EXPECT_FALSE(pieces.AtEnd());
  EXPECT_EQ(pieces.Next(2).Value(), std::vector<std::int64_t>{keys[2]});
  EXPECT_TRUE(pieces.AtEnd());
}

TEST_F(TShelfScanTest, ArchiveRowsOpenTheDiscThatTheUserNamed) {
  Scan();
  // The archive calls the second disc by its title; another name can be set.
  const auto second = DiscOfArchiveName(*FStore, "vexa cd nr 2/2001").Value();
  ASSERT_NE(second, 0);
  const auto program = ProgramInDirectory(*FStore, second, "programy\\edytor").Value();
  EXPECT_EQ(program.Program, "Edytor Tekstu");
  EXPECT_EQ(program.CategoryKey, "NARZ");
  ASSERT_TRUE(FStore->SetArchiveName(second, "VEXA CD nr 12/2000"));
  EXPECT_EQ(DiscOfArchiveName(*FStore, "VEXA CD nr 12/2000").Value(), second);
  EXPECT_EQ(DiscOfArchiveName(*FStore, "VEXA CD nr 2/2001").Value(), 0);
  // Now on the shelf, the old disc's entries are no longer archive-only.
  EXPECT_EQ(Search("warcaby"), std::multiset<std::string>{"Warcaby Pro|VEXA CD nr 12/2000"});
}

TEST_F(TShelfScanTest, RescanReadsOnlyWhatChangedAndAsksBeforeForgetting) {
  Scan();
  TScanReport again = Scan();
  EXPECT_EQ(again.Read, 0u);
  EXPECT_TRUE(again.Missing.empty());
  // A changed catalogue is read again: a new disc for the folder.
  TFixtureDisc changed = FirstDisc();
  changed.Programs.push_back({"Nowy Program", "Dodany", "GRY", "PROGRAMY\\NOWY\\"});
  WriteFixtureDisc(FFolderCopy, changed);
  again = Scan();
  EXPECT_EQ(again.Read, 1u);
  EXPECT_EQ(again.NewDiscs, 1u);
  EXPECT_EQ(Search("nowy program").size(), 1u);
  // A removed image is reported, kept (and searchable) until forgotten.
  fs::remove(FSecondImage);
  again = Scan();
  ASSERT_EQ(again.Missing.size(), 1u);
  EXPECT_EQ(again.Missing[0].Path, FSecondImage.string());
  EXPECT_FALSE(PlaceIsPresent(again.Missing[0]));
  EXPECT_EQ(Search("lamig").size(), 1u);
  ASSERT_EQ(PlacesOfDisc("VEXA CD nr 2/2001").size(), 1u);
  ASSERT_TRUE(ForgetPlaces(*FStore, again.Missing));
  EXPECT_TRUE(PlacesOfDisc("VEXA CD nr 2/2001").empty());
  EXPECT_EQ(Search("lamig").size(), 1u);  // the disc itself stays known
}

TEST_F(TShelfScanTest, AMovedOrCopiedImageIsFoundAgain) {
  Scan();
  const fs::path renamed = FRoot / "inne" / "druga.iso";
  fs::rename(FSecondImage, renamed);
  TScanReport report = Scan();
  EXPECT_EQ(report.Read, 0u);  // same inode: not read again
  EXPECT_TRUE(report.Missing.empty());
  EXPECT_EQ(PlacesOfDisc("VEXA CD nr 2/2001"), std::set<std::string>{renamed.string()});
  // A copy elsewhere is read, and is the same disc.
  const fs::path copied = FRoot / "kopia.iso";
  fs::copy_file(renamed, copied);
  fs::remove(renamed);
  report = Scan();
  EXPECT_EQ(report.Read, 1u);
  EXPECT_EQ(report.NewDiscs, 0u);
  ASSERT_EQ(report.Missing.size(), 1u);
  ASSERT_TRUE(ForgetPlaces(*FStore, report.Missing));
  EXPECT_EQ(PlacesOfDisc("VEXA CD nr 2/2001"), std::set<std::string>{copied.string()});
  EXPECT_EQ(FStore->Discs().Value().size(), 2u);
}

TEST_F(TShelfScanTest, ACancelledScanKeepsWhatItReadAndForgetsNothing) {
  std::atomic<bool> cancel{false};
  TScanOptions options;
  options.Folders = {FRoot.string()};
  options.Cancel = &cancel;
  std::vector<TScanProgress> seen;
  options.Progress = [&](const TScanProgress& p) {
    seen.push_back(p);
    if (p.Done == 1) cancel = true;
  };
  auto report = ScanShelf(*FStore, options);
  ASSERT_TRUE(report);
  EXPECT_TRUE(report.Value().Cancelled);
  EXPECT_EQ(report.Value().Read, 1u);
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen[0].Total, 5u);  // two folders, three images
  EXPECT_FALSE(seen[0].Path.empty());
  // The next scan reads the rest.
  EXPECT_EQ(Scan().Read, 4u);
}

TEST_F(TShelfScanTest, TheSearchFileFollowsEveryChangeAndIsMadeAnewWhenDamaged) {
  Scan();
  const fs::path file = FData / "search.idx";
  ASSERT_TRUE(UpdateSearchFile(*FStore));
  ASSERT_TRUE(fs::exists(file));
  const std::string whole = ReadWholeFile(file.string()).Value();
  EXPECT_EQ(Search("szachy").size(), 1u);
  // Changes of the discs: the file made before them is not used.
  const auto first = DiscOfArchiveName(*FStore, "VEXA CD nr 1/2001").Value();
  const auto second = DiscOfArchiveName(*FStore, "VEXA CD nr 2/2001").Value();
  ASSERT_TRUE(FStore->SetArchiveName(second, "VEXA CD nr 12/2000"));
  EXPECT_EQ(Search("warcaby"), std::multiset<std::string>{"Warcaby Pro|VEXA CD nr 12/2000"});
  ASSERT_TRUE(FStore->RemoveDisc(first));
  EXPECT_TRUE(Search("szachy").empty());
  // Damaged files of the current shelf: the hits still come from the shelf as it is, and the
  // next search has a whole file again.
  ASSERT_TRUE(UpdateSearchFile(*FStore));
  const std::string current = ReadWholeFile(file.string()).Value();
  ASSERT_GT(current.size(), 300u);
  std::string noNuls = current;  // the texts' NULs, between the header and the table
  std::replace(noNuls.begin() + 120, noNuls.end() - 150, '\0', 'a');
  const std::string damaged[] = {
      current.substr(0, current.size() / 2),  // cut off
      current.substr(0, 40),                  // no whole header
      current + "more",                       // longer than its regions
      noNuls,                                 // records run together
      std::string(current.size(), '\xff'),
      whole,                                  // of an older generation
  };
  // The second disc's own entry in the old index names it by its title, which no disc on the
  // shelf answers to now.
  const std::multiset<std::string> editors = {"Edytor Tekstu|VEXA CD nr 2/2001",
                                              "Edytor Tekstu|VEXA CD nr 2/2001 (archiwum)"};
  for (const auto& bytes : damaged) {
    WriteFixtureFile(file, bytes);
    EXPECT_EQ(Search("edytor"), editors);
    EXPECT_EQ(Search("lamig"), std::multiset<std::string>{"Łamigłówki|VEXA CD nr 2/2001"});
  }
  EXPECT_EQ(ReadWholeFile(file.string()).Value(), current);
  // A file that cannot be written: the search reads the database.
  fs::remove(file);
  fs::create_directory(file);
  EXPECT_EQ(Search("lamig").size(), 1u);
  EXPECT_FALSE(UpdateSearchFile(*FStore));
}

TEST_F(TShelfScanTest, TheSearchFileFindsHitsAtEveryPlaceOfALargeDisc) {
  Scan();
  // 700 programs: the search file reads them in groups, and the hits lie at the groups' edges.
  TFixtureDisc large{"VEXA CD nr 7/2001", {{"GRY", "Gry"}}, {}, {}};
  const std::set<int> marked = {0, 1, 254, 255, 256, 257, 511, 512, 513, 698, 699};
  for (int n = 0; n < 700; ++n) {
    const bool mark = marked.count(n) > 0;
    large.Programs.push_back(
        {"Program " + std::to_string(n) + (n % 100 == 7 ? " Żółw" : ""),
         mark ? "Ma znacznik" + std::string(n % 3 ? "" : " i żółwia") : "Opis numer " +
                                                                           std::to_string(n),
         "GRY", "PROGRAMY\\P" + std::to_string(n) + "\\"});
  }
  WriteFixtureDisc(FScratch.Path() / "duza", large);
  ASSERT_TRUE(AddDiscPlace(*FStore, (FScratch.Path() / "duza").string(), TPlaceKind::Folder));
  EXPECT_EQ(Search("znacznik").size(), marked.size());
  EXPECT_EQ(Search("żółw").size(), 7u + 4u);  // 7 names, 4 descriptions of marked ones
  EXPECT_EQ(Search("zolw").size(), 7u + 4u);
  EXPECT_EQ(Search("program 69").size(), 11u);  // 69, 690..699
  EXPECT_EQ(Search("program 0").size(), 1u);
}

TEST_F(TShelfScanTest, ADatabaseOfTheFirstSchemaGainsTheSearchState) {
  Scan();
  for (const char* sql : {"DROP TRIGGER discs_search_ai", "DROP TRIGGER discs_search_au",
                          "DROP TRIGGER discs_search_ad", "DROP TABLE search_state",
                          "PRAGMA user_version = 1"}) {
    ASSERT_TRUE(TSqlStatement(FStore->Db(), sql).Run()) << sql;
  }
  OpenStore();
  TSqlStatement version(FStore->Db(), "PRAGMA user_version");
  ASSERT_EQ(version.Step(), SQLITE_ROW);
  EXPECT_EQ(version.Int(0), kShelfSchemaVersion);
  EXPECT_EQ(Search("szachy").size(), 1u);
}

TEST_F(TShelfScanTest, ADamagedDatabaseIsMovedAsideAndRebuiltFromTheCopies) {
  Scan();
  ASSERT_TRUE(AddShelfFolder(FData.string(), FRoot.string()));
  FStore.reset();
  WriteFixtureFile(FData / "shelf.db", std::string(8192, 'Z'));
  fs::remove(FData / "shelf.db-wal");
  fs::remove(FData / "shelf.db-shm");
  std::string movedTo;
  auto store = TShelfStore::Open(FData.string(), &movedTo);
  ASSERT_TRUE(store) << store.Error().Message;
  FStore = std::move(store).Value();
  EXPECT_TRUE(fs::path(movedTo).filename().string().starts_with("shelf.db.damaged-")) << movedTo;
  EXPECT_EQ(fs::file_size(movedTo), 8192u);  // kept as it was
  // Discs and their search come back from the copies, the folders from their own file.
  EXPECT_EQ(FStore->Discs().Value().size(), 2u);
  EXPECT_EQ(Search("szachy").size(), 1u);
  EXPECT_EQ(LoadShelfFolders(FData.string()), std::vector<std::string>{FRoot.string()});
  // A scan finds the places again.
  Scan();
  EXPECT_EQ(PlacesOfDisc("VEXA CD nr 1/2001").size(), 2u);
}

}  // namespace
