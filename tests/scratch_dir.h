// A fresh, empty directory for the running test, named after it and the process (several builds
// of the project may run the same test at the same time), removed when the test ends.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

class TScratchDir {
 public:
  explicit TScratchDir(const std::string& prefix) {
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    FPath = std::filesystem::path(testing::TempDir()) /
            (prefix + "_" + test->test_suite_name() + "_" + test->name() + "_" +
             std::to_string(getpid()));
    std::error_code ec;
    std::filesystem::remove_all(FPath, ec);
    std::filesystem::create_directories(FPath);
  }
  ~TScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(FPath, ec);
  }
  TScratchDir(const TScratchDir&) = delete;
  TScratchDir& operator=(const TScratchDir&) = delete;

  const std::filesystem::path& Path() const { return FPath; }

 private:
  std::filesystem::path FPath;
};
