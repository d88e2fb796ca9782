// Shared by the libFuzzer targets: the input as an archive file the ZIP unit can open (a memfd,
// so no disk is touched), and a scratch target directory emptied after every input.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

class TFuzzArchive {
 public:
  TFuzzArchive() : FFd(::memfd_create("vexa-fuzz.zip", 0)) {
    if (FFd < 0) std::abort();
    FPath = "/proc/self/fd/" + std::to_string(FFd);
  }
  const std::string& Write(const uint8_t* data, size_t size) {
    if (::ftruncate(FFd, 0) != 0) std::abort();
    size_t done = 0;
    while (done < size) {
      const ssize_t n = ::pwrite(FFd, data + done, size - done, off_t(done));
      if (n <= 0) std::abort();
      done += size_t(n);
    }
    return FPath;
  }

 private:
  int FFd;
  std::string FPath;
};

class TFuzzScratch {
 public:
  TFuzzScratch() {
    std::string tmpl = "/dev/shm/vexa-fuzz-XXXXXX";
    if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
    FPath = tmpl;
  }
  // The target of one input, ending with '/'.
  std::string Target() const { return FPath + "/out/"; }
  void Clear() {
    std::error_code ec;
    std::filesystem::remove_all(FPath + "/out", ec);
  }

 private:
  std::string FPath;
};
