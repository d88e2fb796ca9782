// A scratch directory holding the settings file of the running test, and its bytes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/scratch_dir.h"

class TIniFixture : public ::testing::Test {
 protected:
  void Write(const std::string& content) { std::ofstream(FFile, std::ios::binary) << content; }
  std::string Read() const {
    std::ifstream in(FFile, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
  }

  TScratchDir FScratch{"ini"};
  const std::filesystem::path FDir = FScratch.Path();
  const std::filesystem::path FFile = FDir / "PELTA.INI";
};
