// libFuzzer target: any bytes as an archive, opened and extracted in test mode and for real
// (with a password, so encrypted entries are decrypted). Nothing may be read or written out of
// bounds, and nothing may appear outside the scratch target.
#include <memory>

#include "browser/zip/tsunzip.h"
#include "tests/zip/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TFuzzArchive archive;
  static TFuzzScratch scratch;
  static auto zip = std::make_unique<TZipUnit>();
  const std::string& path = archive.Write(data, size);
  if (zip->OpenZip(path) == 0) {
    zip->UnzipFiles(scratch.Target(), "pw", true, true, true, nullptr);
    zip->UnzipFiles(scratch.Target(), "pw", true, true, false, [] {});
    zip->UnzipFiles(scratch.Target(), "", false, false, false, nullptr);
    scratch.Clear();
  }
  zip->CloseZip();
  return 0;
}
