// The fixture of the extraction run tests: an archive written from test entries, opened and
// unpacked into a fresh target directory, with its entries' statuses and the progress counters.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "browser/zip/tsunzip.h"
#include "tests/zip/zip_test_support.h"

class ZipRunTest : public ::testing::Test {
 protected:
  // Writes the archive, opens it and runs UnzipFiles into Dest.
  int RunZip(const std::vector<TTestEntry>& entries, bool overwrite = true, bool usePaths = true,
             bool testOnly = false, TRuntimeInfoProc callback = nullptr,
             const std::string& password = "") {
    WriteFile(Archive, BuildZip(entries));
    EXPECT_EQ(Zip->OpenZip(Archive), 0) << Zip->ZipErrorMsg;
    return Zip->UnzipFiles(Dest + "/", password, overwrite, usePaths, testOnly, callback);
  }
  std::string Status(size_t i) const { return Zip->ZipItems.at(i).Status; }
  std::pair<int32_t, int64_t> Progress() const {
    int32_t files = 0;
    int64_t bytes = 0;
    Zip->GetUnzipProgress(files, bytes);
    return {files, bytes};
  }

  TTempDir Dir;
  std::string Archive = Dir / "a.zip";
  std::string Dest = Dir / "dest";
  std::unique_ptr<TZipUnit> Zip = std::make_unique<TZipUnit>();
};
