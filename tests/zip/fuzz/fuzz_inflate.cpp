// libFuzzer target: any bytes as a raw Deflate stream, wrapped in a one-entry archive and
// tested by the ZIP unit. Differential against zlib: whenever zlib decodes the stream, the
// entry declared with zlib's output size and CRC must come out "Ok.".
#include <zlib.h>

#include <memory>
#include <vector>

#include "browser/zip/tsunzip.h"
#include "tests/zip/fuzz/fuzz_support.h"
#include "tests/zip/zip_test_support.h"


extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TFuzzArchive archive;
  static auto zip = std::make_unique<TZipUnit>();
  static std::vector<uint8_t> plain(4 << 20);

  z_stream z{};
  inflateInit2(&z, -15);
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = uInt(size);
  z.next_out = plain.data();
  z.avail_out = uInt(plain.size());
  const bool zlibOk = inflate(&z, Z_FINISH) == Z_STREAM_END;
  const uint32_t plainSize = uint32_t(z.total_out);
  inflateEnd(&z);
  const uint32_t crc = uint32_t(crc32(0, plain.data(), plainSize));

  TTestEntry entry;
  entry.Name = "e";
  entry.Method = 8;
  entry.Data.assign(data, data + size);
  entry.Crc = crc;
  entry.UncompressedSize = zlibOk ? plainSize : 1u << 20;
  const TBytes bytes = BuildZip({entry});
  if (zip->OpenZip(archive.Write(bytes.data(), bytes.size())) != 0) __builtin_trap();
  zip->UnzipFiles("/nonexistent/", "", true, true, true, nullptr);
  if (zlibOk && (zip->ZipError != 0 || zip->ZipItems[0].Status != "Ok.")) __builtin_trap();
  zip->CloseZip();
  return 0;
}
