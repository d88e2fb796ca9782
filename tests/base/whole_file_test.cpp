// Whole-file reads: the bytes of any kind of file, the buffer no larger than needed, nothing of
// the file left open or mapped afterwards, a cancel heard, and the errors of files that cannot
// be read.
#include "base/whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/file_descriptor.h"
#include "tests/process_probes.h"
#include "tests/scratch_dir.h"

namespace {

TEST(WholeFile, GivesTheBytesOfEveryKindOfFileAndKeepsNothingOpen) {
  TScratchDir scratch("whole");
  const std::string path = std::filesystem::canonical(scratch.Path()).string() + "/vexa.dat";
  std::string bytes(3'000'000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  std::ofstream(path, std::ios::binary) << bytes;

  TResult<std::string> read = ReadWholeFile(path);
  ASSERT_TRUE(read.Ok());
  EXPECT_EQ(read.Value(), bytes);
  EXPECT_LE(read.Value().capacity(), bytes.size() + bytes.size() / 20);
  EXPECT_FALSE(HeldOpen(path));

  // An empty file is empty.
  const std::string empty = (scratch.Path() / "empty").string();
  std::ofstream(empty, std::ios::binary).flush();
  TResult<std::string> none = ReadWholeFile(empty);
  ASSERT_TRUE(none.Ok());
  EXPECT_TRUE(none.Value().empty());

  // A file whose size says nothing (the kernel's own files) is read to its end, into a buffer
  // that fits it.
  TResult<std::string> status = ReadWholeFile("/proc/self/status");
  ASSERT_TRUE(status.Ok());
  EXPECT_NE(status.Value().find("Name:"), std::string::npos);
  EXPECT_LE(status.Value().capacity(), status.Value().size() + status.Value().size() / 20 + 15);
}

// The buffer taken straight from the system holds the same bytes as the string, for a file
// under and over a huge page, an empty one and one whose size says nothing, and keeps no more
// than whole pages past them.
TEST(WholeFile, TheSystemBufferHoldsTheSameBytes) {
  TScratchDir scratch("whole");
  std::string large(5'000'001, '\0');
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 13 + i / 509);
  const std::string paths[] = {(scratch.Path() / "large").string(),
                               (scratch.Path() / "small").string(),
                               (scratch.Path() / "empty").string(), "/proc/self/maps"};
  std::ofstream(paths[0], std::ios::binary) << large;
  std::ofstream(paths[1], std::ios::binary) << large.substr(0, 70'000);
  std::ofstream(paths[2], std::ios::binary).flush();
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    TFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_GE(fd.Get(), 0);
    TResult<TByteBuffer> buffer = ReadWholeFileBuffer(fd.Get(), path);
    ASSERT_TRUE(buffer.Ok());
    const std::string_view bytes = buffer.Value().View();
    if (path == paths[3]) {
      EXPECT_NE(bytes.find("[stack]"), std::string_view::npos);  // read to its end
    } else {
      EXPECT_EQ(bytes, ReadWholeFile(path).Value());
    }
    EXPECT_LT(buffer.Value().capacity(), bytes.size() + bytes.size() / 20 + 4096);
  }
}

TEST(WholeFile, AnOpenedFileIsReadFromWhereItStandsAndACancelStopsTheRead) {
  TScratchDir scratch("whole");
  const std::string path = (scratch.Path() / "snd.dll").string();
  std::ofstream(path, std::ios::binary) << "naglowek|reszta";
  TFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_GE(fd.Get(), 0);
  ASSERT_EQ(lseek(fd.Get(), 9, SEEK_SET), 9);
  TResult<std::string> rest = ReadWholeFile(fd.Get(), path);
  ASSERT_TRUE(rest.Ok());
  EXPECT_EQ(rest.Value(), "reszta");

  const std::atomic<bool> cancelled{true};
  ASSERT_EQ(lseek(fd.Get(), 0, SEEK_SET), 0);
  TResult<std::string> stopped = ReadWholeFile(fd.Get(), path, &cancelled);
  ASSERT_FALSE(stopped.Ok());
  EXPECT_EQ(stopped.Error().Code, ECANCELED);
}

TEST(WholeFile, FilesThatCannotBeReadGiveThePathAndTheReason) {
  TScratchDir scratch("whole");
  const std::string missing = (scratch.Path() / "brak.dat").string();
  TResult<std::string> read = ReadWholeFile(missing);
  ASSERT_FALSE(read.Ok());
  EXPECT_EQ(read.Error().Code, ENOENT);
  EXPECT_EQ(read.Error().Message, missing + ": Nie ma takiego pliku ani katalogu");

  TResult<std::string> directory = ReadWholeFile(scratch.Path().string());
  ASSERT_FALSE(directory.Ok());
  EXPECT_EQ(directory.Error().Code, EISDIR);
}

}  // namespace
