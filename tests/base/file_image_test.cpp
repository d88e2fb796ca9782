// Whole-file images: the same bytes whether the file is mapped or read, and the errors of
// files that cannot be read.
#include "base/file_image.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/scratch_dir.h"

namespace {

TEST(FileImage, GivesTheBytesOfMappedAndReadFiles) {
  TScratchDir scratch("image");
  const std::string path = (scratch.Path() / "vexa.dat").string();
  std::string bytes(200000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  std::ofstream(path, std::ios::binary) << bytes;

  TResult<TFileImage> image = TFileImage::Read(path);
  ASSERT_TRUE(image.Ok());
  EXPECT_EQ(image.Value().Bytes(), bytes);
  // Still the same bytes after a move.
  TFileImage moved = std::move(image).Value();
  EXPECT_EQ(moved.Bytes(), bytes);

  // An empty file cannot be mapped; it is read, and is empty.
  const std::string empty = (scratch.Path() / "empty").string();
  std::ofstream(empty, std::ios::binary).flush();
  TResult<TFileImage> none = TFileImage::Read(empty);
  ASSERT_TRUE(none.Ok());
  EXPECT_TRUE(none.Value().Bytes().empty());

  // A file whose size says nothing (the kernel's own files) is read to its end.
  TResult<TFileImage> status = TFileImage::Read("/proc/self/status");
  ASSERT_TRUE(status.Ok());
  EXPECT_NE(status.Value().Bytes().find("Name:"), std::string_view::npos);
}

TEST(FileImage, FilesThatCannotBeReadGiveThePathAndTheReason) {
  TScratchDir scratch("image");
  const std::string missing = (scratch.Path() / "brak.dat").string();
  TResult<TFileImage> image = TFileImage::Read(missing);
  ASSERT_FALSE(image.Ok());
  EXPECT_EQ(image.Error().Code, ENOENT);
  EXPECT_EQ(image.Error().Message, missing + ": Nie ma takiego pliku ani katalogu");

  const std::string dir = scratch.Path().string();
  TResult<TFileImage> directory = TFileImage::Read(dir);
  ASSERT_FALSE(directory.Ok());
  EXPECT_EQ(directory.Error().Code, EISDIR);
}

}  // namespace
