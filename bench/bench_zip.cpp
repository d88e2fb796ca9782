// Deflate decoding, CRC-32 and traditional decryption of the ZIP unit against zlib and
// libdeflate, on about 50 MB of mixed real files compressed at level 6, a highly compressible
// log and random bytes. Prints the ratios at the end of the run.
//
// "vexa" is a whole test-mode run of the ZIP unit over a one-entry archive held in memory
// (reading, decoding, the window slides and the CRC-32); the anchors decode a buffer in one
// call, once without and once with their CRC-32.
#include <libdeflate.h>
#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <memory>

#include "bench/ratio_reporter.h"
#include "bench/zip_bench_corpus.h"
#include "browser/zip/crc32.h"
#include "browser/zip/tsunzip.h"
#include "browser/zip/zip_crypt.h"
#include "tests/zip/zip_test_support.h"

namespace {

struct TCase {
  std::string Name;
  TBenchBytes Plain;
  TBenchBytes Stream;
  std::string ArchivePath;
};

std::string MemoryFile(const TBenchBytes& bytes) {
  const int fd = ::memfd_create("bench.zip", 0);
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) std::abort();
    done += size_t(n);
  }
  return "/proc/self/fd/" + std::to_string(fd);
}

void RegisterInflate(TCase& c) {
  benchmark::RegisterBenchmark(("Inflate/vexa/" + c.Name).c_str(), [&c](benchmark::State& st) {
    auto zip = std::make_unique<TZipUnit>();
    for (auto _ : st) {
      zip->OpenZip(c.ArchivePath);
      zip->UnzipFiles("/nonexistent/", "", true, true, true, nullptr);
      if (zip->ZipItems[0].Status != "Ok.") st.SkipWithError("decoding failed");
      zip->CloseZip();
    }
    st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(c.Plain.size()));
  })->Unit(benchmark::kMillisecond);
  for (bool withCrc : {false, true}) {
    const std::string suffix = withCrc ? "+crc/" : "/";
    benchmark::RegisterBenchmark(("Inflate/zlib" + suffix + c.Name).c_str(),
                                 [&c, withCrc](benchmark::State& st) {
      TBenchBytes out(c.Plain.size());
      for (auto _ : st) {
        z_stream z{};
        inflateInit2(&z, -15);
        z.next_in = c.Stream.data();
        z.avail_in = uInt(c.Stream.size());
        z.next_out = out.data();
        z.avail_out = uInt(out.size());
        if (inflate(&z, Z_FINISH) != Z_STREAM_END) st.SkipWithError("zlib failed");
        inflateEnd(&z);
        if (withCrc) benchmark::DoNotOptimize(crc32(0, out.data(), uInt(out.size())));
      }
      st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(c.Plain.size()));
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Inflate/libdeflate" + suffix + c.Name).c_str(),
                                 [&c, withCrc](benchmark::State& st) {
      TBenchBytes out(c.Plain.size());
      libdeflate_decompressor* d = libdeflate_alloc_decompressor();
      for (auto _ : st) {
        size_t got = 0;
        if (libdeflate_deflate_decompress(d, c.Stream.data(), c.Stream.size(), out.data(),
                                          out.size(), &got) != LIBDEFLATE_SUCCESS) {
          st.SkipWithError("libdeflate failed");
        }
        if (withCrc) benchmark::DoNotOptimize(libdeflate_crc32(0, out.data(), out.size()));
      }
      libdeflate_free_decompressor(d);
      st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(c.Plain.size()));
    })->Unit(benchmark::kMillisecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::fprintf(stderr, "collecting corpora...\n");
  std::vector<TCase> cases(3);
  cases[0].Name = "mixed";
  cases[0].Plain = Concatenate(CollectRealFiles(50u << 20, 1));
  cases[1].Name = "text";
  cases[1].Plain = CompressibleLog(50u << 20);
  cases[2].Name = "random";
  cases[2].Plain = RandomBytes(50u << 20);
  for (TCase& c : cases) {
    c.Stream = ZlibDeflate(c.Plain, 6);
    c.ArchivePath = MemoryFile(BuildZip({DeflateEntry("e", c.Stream, c.Plain)}));
    std::fprintf(stderr, "%s: %zu bytes, level 6: %zu bytes\n", c.Name.c_str(), c.Plain.size(),
                 c.Stream.size());
    RegisterInflate(c);
  }

  static TBenchBytes crcData = RandomBytes(16u << 20);
  benchmark::RegisterBenchmark("Crc32/vexa", [](benchmark::State& st) {
    for (auto _ : st) benchmark::DoNotOptimize(Crc32Update(0xFFFFFFFF, crcData.data(), crcData.size()));
    st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(crcData.size()));
  });
  benchmark::RegisterBenchmark("Crc32/zlib", [](benchmark::State& st) {
    for (auto _ : st) benchmark::DoNotOptimize(crc32(0, crcData.data(), uInt(crcData.size())));
    st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(crcData.size()));
  });
  benchmark::RegisterBenchmark("Crc32/libdeflate", [](benchmark::State& st) {
    for (auto _ : st) benchmark::DoNotOptimize(libdeflate_crc32(0, crcData.data(), crcData.size()));
    st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(crcData.size()));
  });
  benchmark::RegisterBenchmark("Crc32/vexa-byte-table", [](benchmark::State& st) {
    const TCrcTable& t = Crc32Table();
    for (auto _ : st) {
      uint32_t reg = 0xFFFFFFFF;
      for (uint8_t b : crcData) reg = Crc32Byte(t, reg, b);
      benchmark::DoNotOptimize(reg);
    }
    st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(crcData.size()));
  });
  benchmark::RegisterBenchmark("Decrypt/vexa", [](benchmark::State& st) {
    TBenchBytes buf = crcData;
    TZipCrypt crypt;
    crypt.SetPassword("haslo");
    for (auto _ : st) {
      uint8_t header[kEncryptionHeaderSize] = {};
      crypt.CheckPassword(header, 0, int64_t(buf.size()));
      crypt.DecryptCounted(buf.data(), int64_t(buf.size()));
    }
    st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(buf.size()));
  });

  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n== ratios (ours / anchor, throughput)\n");
  for (const TCase& c : cases) {
    for (const char* anchor : {"zlib", "zlib+crc", "libdeflate", "libdeflate+crc"}) {
      reporter.PrintRatio("inflate " + c.Name + ": vexa / " + anchor, "Inflate/vexa/" + c.Name,
                          std::string("Inflate/") + anchor + "/" + c.Name, true);
    }
  }
  reporter.PrintRatio("crc32: vexa / zlib", "Crc32/vexa", "Crc32/zlib", true);
  reporter.PrintRatio("crc32: vexa / libdeflate", "Crc32/vexa", "Crc32/libdeflate", true);
  reporter.PrintRatio("crc32: one-byte table / zlib", "Crc32/vexa-byte-table", "Crc32/zlib", true);
  if (reporter.Rate("Decrypt/vexa") > 0) {
    std::printf("%-44s %9.1f MB/s\n", "decryption (traditional)", reporter.Rate("Decrypt/vexa") / 1e6);
  }
  benchmark::Shutdown();
  return 0;
}
