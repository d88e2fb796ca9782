// A C stdio file handle owned by one object and closed when it goes, for the core routines that
// read or write a whole file in one go.
#pragma once

#include <cstdio>
#include <string>

class TStdFile {
 public:
  // Opens path with an fopen mode; Get() is null when that failed (errno says why).
  TStdFile(const std::string& path, const char* mode) : FFile(std::fopen(path.c_str(), mode)) {}
  ~TStdFile() {
    if (FFile) std::fclose(FFile);
  }
  TStdFile(const TStdFile&) = delete;
  TStdFile& operator=(const TStdFile&) = delete;

  std::FILE* Get() const { return FFile; }

 private:
  std::FILE* FFile;
};
