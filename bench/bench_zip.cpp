// Deflate decoding, CRC-32 and traditional decryption of the ZIP unit against zlib and
// libdeflate, on about 50 MB of mixed real files compressed at level 6, a highly compressible
// log and random bytes (stored blocks). Prints the ratios at the end of the run.
//
// "vexa" is a whole test-mode run of the ZIP unit over a one-entry archive held in memory
// (reading, decoding, the window slides and the CRC-32), its output going through its 64 KiB
// window and no further. zlib decodes the same stream into a 64 KiB buffer that it fills again
// and again, with the CRC-32 of each piece, as ours does; libdeflate, which decodes only whole
// buffers, into one buffer of the whole output, faulted in before the rounds, then the CRC-32.
// The three run in interleaved rounds (interleaved_rounds.h), each ratio with its range.
#include <libdeflate.h>
#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

#include "bench/interleaved_rounds.h"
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

constexpr int kRounds = 15;
constexpr size_t kWindow = 65536;
TInterleavedRounds gRounds;

using TClock = std::chrono::steady_clock;

double Since(TClock::time_point start) {
  return std::chrono::duration<double>(TClock::now() - start).count();
}

std::optional<double> DecodeVexa(TZipUnit& zip, const TCase& c) {
  const auto start = TClock::now();
  zip.OpenZip(c.ArchivePath);
  zip.UnzipFiles("/nonexistent/", "", true, true, true, nullptr);
  const bool ok = zip.ZipItems[0].Status == "Ok.";
  zip.CloseZip();
  if (!ok) return std::nullopt;
  return Since(start);
}

std::optional<double> DecodeZlib(const TCase& c, TBenchBytes& window) {
  const auto start = TClock::now();
  z_stream z{};
  inflateInit2(&z, -15);
  z.next_in = const_cast<uint8_t*>(c.Stream.data());
  z.avail_in = uInt(c.Stream.size());
  uLong crc = crc32(0, nullptr, 0);
  int rc = Z_OK;
  while (rc == Z_OK) {
    z.next_out = window.data();
    z.avail_out = uInt(window.size());
    rc = inflate(&z, Z_NO_FLUSH);
    crc = crc32(crc, window.data(), uInt(window.size() - z.avail_out));
  }
  inflateEnd(&z);
  benchmark::DoNotOptimize(crc);
  if (rc != Z_STREAM_END) return std::nullopt;
  return Since(start);
}

std::optional<double> DecodeLibdeflate(const TCase& c, libdeflate_decompressor* d,
                                       TBenchBytes& out) {
  const auto start = TClock::now();
  size_t got = 0;
  if (libdeflate_deflate_decompress(d, c.Stream.data(), c.Stream.size(), out.data(), out.size(),
                                    &got) != LIBDEFLATE_SUCCESS) {
    return std::nullopt;
  }
  benchmark::DoNotOptimize(libdeflate_crc32(0, out.data(), got));
  return Since(start);
}

void RegisterInflate(TCase& c) {
  benchmark::RegisterBenchmark(("Inflate/" + c.Name).c_str(), [&c](benchmark::State& st) {
    auto zip = std::make_unique<TZipUnit>();
    TBenchBytes window(kWindow, 0);
    TBenchBytes out(c.Plain.size(), 0);  // faulted in
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    gRounds.Run(st, c.Name,
                {{"vexa", [&] { return DecodeVexa(*zip, c); }},
                 {"zlib+crc", [&] { return DecodeZlib(c, window); }},
                 {"libdeflate+crc", [&] { return DecodeLibdeflate(c, d, out); }}});
    libdeflate_free_decompressor(d);
  })->UseManualTime()->Iterations(kRounds)->Unit(benchmark::kMillisecond);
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
  std::printf("\n== Deflate: time ratios (ours / anchor), medians of %d interleaved rounds\n",
              kRounds);
  gRounds.PrintRatio("mixed", "vexa", "libdeflate+crc", 1.25);
  gRounds.PrintRatio("mixed", "vexa", "zlib+crc", 0);
  gRounds.PrintRatio("random", "vexa", "zlib+crc", 0.9);
  gRounds.PrintRatio("random", "vexa", "libdeflate+crc", 1.3);
  gRounds.PrintRatio("text", "vexa", "libdeflate+crc", 0);
  gRounds.PrintRatio("text", "vexa", "zlib+crc", 0);
  std::printf("\n== CRC-32 and decryption (throughput)\n");
  reporter.PrintRatio("crc32: vexa / zlib", "Crc32/vexa", "Crc32/zlib", true);
  reporter.PrintRatio("crc32: vexa / libdeflate", "Crc32/vexa", "Crc32/libdeflate", true);
  reporter.PrintRatio("crc32: one-byte table / zlib", "Crc32/vexa-byte-table", "Crc32/zlib", true);
  if (reporter.Rate("Decrypt/vexa") > 0) {
    std::printf("%-44s %9.1f MB/s\n", "decryption (traditional)", reporter.Rate("Decrypt/vexa") / 1e6);
  }
  benchmark::Shutdown();
  return 0;
}
