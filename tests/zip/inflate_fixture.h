// The fixture of the Deflate decoder's tests: streams wrapped in ZIP entries and extracted.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "browser/zip/tsunzip.h"
#include "tests/zip/zip_test_support.h"

class InflateTest : public ::testing::Test {
 protected:
  // Extracts the entries; returns the run's error.
  int Extract(const std::vector<TTestEntry>& entries) {
    WriteFile(Archive, BuildZip(entries));
    EXPECT_EQ(Zip->OpenZip(Archive), 0);
    return Zip->UnzipFiles(Dest + "/", "", true, true, false, nullptr);
  }
  // A valid stream: zlib agrees with the expected output, and so do we.
  void ExpectDecodes(const TBytes& stream, const TBytes& plain) {
    auto z = ZlibInflate(stream, plain.size());
    ASSERT_TRUE(z) << "zlib refuses the stream";
    ASSERT_TRUE(*z == plain) << "zlib decodes something else";
    ASSERT_EQ(Extract({DeflateEntry("out.bin", stream, plain)}), 0) << Zip->ZipErrorMsg;
    EXPECT_EQ(Zip->ZipItems[0].Status, "Ok.");
    auto got = ReadFile(Dest + "/out.bin");
    ASSERT_TRUE(got);
    EXPECT_TRUE(*got == plain);
  }
  int64_t BytesDone() const {
    int32_t files = 0;
    int64_t bytes = 0;
    Zip->GetUnzipProgress(files, bytes);
    return bytes;
  }

  TTempDir Dir;
  std::string Archive = Dir / "a.zip";
  std::string Dest = Dir / "dest";
  std::unique_ptr<TZipUnit> Zip = std::make_unique<TZipUnit>();
};
