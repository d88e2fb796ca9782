// The background read of the archive index at the end of the run: stopping it waits until the
// index file is let go, so the disc it lies on can be unmounted right after.
#include "browser/app/archive_loader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "browser/search/arch_writer.h"
#include "tests/scratch_dir.h"

namespace {

bool Mapped(const std::string& path) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    if (line.find(path) != std::string::npos) return true;
  }
  return false;
}

TEST(ArchiveLoaderStop, WaitsUntilTheReadLetsGoOfTheFile) {
  TScratchDir scratch("loader-stop");
  std::vector<TArchiveRec> entries(200000, TArchiveRec{"CD 1/98", "GRY", "Szachy 3D", "gra"});
  const std::string path = (scratch.Path() / "snd.dll").string();
  std::ofstream(path, std::ios::binary) << WriteArchiveIndex(entries, kDefaultArchiveKey).Value();

  for (const bool started : {false, true}) {
    TArchiveLoader loader;
    TResult<TArchiveIndexFile> file = OpenArchiveFile(scratch.Path());
    ASSERT_TRUE(file.Ok() && file.Value().IsOpen());
    loader.Open(std::move(file).Value(), kDefaultArchiveKey);
    if (started) loader.StartReading();
    loader.Stop();
    EXPECT_FALSE(loader.Pending());
    EXPECT_FALSE(Mapped(path)) << "started: " << started;
  }
}

}  // namespace
