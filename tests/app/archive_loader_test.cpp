// The background read of the archive index: stopping it at the end of the run waits until the
// index file is let go, and a read that ended holds nothing of the file, so the disc it lies on
// can be unmounted.
#include "browser/app/archive_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "browser/search/arch_writer.h"
#include "tests/process_probes.h"
#include "tests/scratch_dir.h"

namespace {

TEST(ArchiveLoaderStop, WaitsUntilTheReadLetsGoOfTheFile) {
  TScratchDir scratch("loader-stop");
  std::vector<TArchiveRec> entries(200000, TArchiveRec{"CD 1/98", "GRY", "Szachy 3D", "gra"});
  const std::string path = std::filesystem::canonical(scratch.Path()).string() + "/snd.dll";
  std::ofstream(path, std::ios::binary) << WriteArchiveIndex(entries, kDefaultArchiveKey).Value();

  for (const bool started : {false, true}) {
    TArchiveLoader loader;
    TResult<TArchiveIndexFile> file = OpenArchiveFile(scratch.Path());
    ASSERT_TRUE(file.Ok() && file.Value().IsOpen());
    loader.Open(std::move(file).Value(), kDefaultArchiveKey);
    if (started) loader.StartReading();
    loader.Stop();
    EXPECT_FALSE(loader.Pending());
    EXPECT_FALSE(HeldOpen(path)) << "started: " << started;
  }

  // A read that ended holds nothing of the file: the index lives in memory.
  TArchiveLoader loader;
  TResult<TArchiveIndexFile> file = OpenArchiveFile(scratch.Path());
  ASSERT_TRUE(file.Ok() && file.Value().IsOpen());
  loader.Open(std::move(file).Value(), kDefaultArchiveKey);
  loader.StartReading();
  TArchive index;
  ASSERT_TRUE(loader.Finish(index));
  EXPECT_EQ(index.LineCount(), entries.size());
  EXPECT_FALSE(HeldOpen(path));
}

}  // namespace
