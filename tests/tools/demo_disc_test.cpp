// The demo disc the build makes: both layouts load in full, and every file and directory its
// catalogue names is on the disc, so each action of the browser has something to act on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "browser/catalogue/str_base.h"
#include "browser/search/arch.h"
#include "base/code_page.h"
#include "shelf/disc_record.h"
#include "shelf/disc_source.h"
#include "tests/scratch_dir.h"
#include "tests/tools/vexa_disc_run.h"

#include <sstream>

namespace {

namespace fs = std::filesystem;

const fs::path kDisc = VEXA_BINARY_DIR "/demo-disc";

fs::path OnDisc(std::string_view cataloguePath) {
  std::string path = Cp1250ToUtf8(cataloguePath);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return kDisc / path;
}

TEST(DemoDisc, EveryPathOfBothLayoutsExists) {
  TCatalogue catalogue;
  const auto loaded = catalogue.LoadCatalogue(kDisc.string(), 1);
  ASSERT_TRUE(loaded.Ok()) << loaded.Error().Message;
  EXPECT_EQ(catalogue.Layout1ProgramCount, 30);
  EXPECT_EQ(catalogue.Layout2ProgramCount, 30);
  EXPECT_GT(catalogue.Layout2CategoryCount, 5);
  EXPECT_FALSE(catalogue.DiscInfo.TitleFirst.empty());
  for (const auto* programs : {&catalogue.Layout1Programs, &catalogue.Layout2Programs}) {
    for (const auto& p : *programs) {
      if (!p.CopyPath.empty()) {
        EXPECT_TRUE(fs::is_directory(OnDisc(p.CopyPath))) << p.CopyPath;
      }
      for (const auto* file : {&p.ExecPath, &p.InstallPath, &p.InfoPath, &p.ScreenshotPath}) {
        if (!file->empty()) {
          EXPECT_TRUE(fs::is_regular_file(OnDisc(*file))) << *file;
        }
      }
      const bool unpacks = p.ArchiveName.find(".ZIP") != std::string::npos &&
                           p.ArchiveName[0] != '1';
      if (unpacks) {
        const std::string archive = std::string(p.CopyPath) + std::string(p.ArchiveName);
        EXPECT_TRUE(fs::is_regular_file(OnDisc(archive))) << p.ArchiveName;
      }
    }
  }
  for (const char* file : {"index.htm", "browser/vexa-cd.exe", "VEXAS.HLP", "VEXA.HLP"}) {
    EXPECT_TRUE(fs::is_regular_file(kDisc / file)) << file;
  }
}

TEST(DemoDisc, ArchiveIndexLoads) {
  TArchive archive;
  const auto loaded = archive.LoadArchive(kDisc, kDefaultArchiveKey);
  ASSERT_TRUE(loaded.Ok()) << loaded.Error().Message;
  ASSERT_TRUE(loaded.Value());
  EXPECT_EQ(archive.ArchiveLastIndex(), 2999);
  EXPECT_EQ(archive.ArchiveEntries()[0].ProgramName, "Edytor Tekstu");
}

// The shelf's demo images (made when xorriso is there): each carries a catalogue and the index of
// earlier discs, without which the browser refuses a disc, and the second one's index names the
// first one's programs, so that "Otwórz płytę z półki" has a row to open.
TEST(DemoDisc, TheShelfsDemoImagesCarryWhatTheBrowserNeeds) {
  const fs::path shelf = VEXA_BINARY_DIR "/demo-shelf";
  if (!fs::exists(shelf / "vexa-nr11-2000.iso")) GTEST_SKIP() << "no demo images (no xorriso)";
  for (const char* name : {"vexa-nr11-2000.iso", "vexa-nr12-2000.iso"}) {
    SCOPED_TRACE(name);
    auto files = ReadIsoImage((shelf / name).string());
    ASSERT_TRUE(files) << files.Error().Message;
    EXPECT_FALSE(files.Value().Archive.empty());
    auto record = ParseDiscFiles(files.Value());
    ASSERT_TRUE(record) << record.Error().Message;
    EXPECT_GE(record.Value().Programs.size(), 2u);
    EXPECT_GE(record.Value().Archive.size(), 3u);
  }
}

// The build checks the demo disc already; this says why when it fails.
TEST(DemoDisc, PassesItsOwnCheck) {
  const TScratchDir scratch("demo");
  const TToolRun run = RunVexaDisc({"check", kDisc.string()}, scratch.Path());
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  // The only notes: the encrypted archive whose password the description gives.
  std::istringstream lines(run.Out);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_NE(line.find("ArchiveName \"PAKOWACZ.ZIP\""), std::string::npos) << line;
    EXPECT_TRUE(line.size() > 7 && line.substr(line.size() - 7) == " (note)") << line;
  }
}

}  // namespace
