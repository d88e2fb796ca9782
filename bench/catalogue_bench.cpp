// LoadCatalogue on the capacity disc (201 categories and 1501 programs in each layout), against
// one plain read of the same file, in the same run. Prints the ratio at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "browser/catalogue/str_base.h"
#include "bench/ratio_reporter.h"

namespace {

const std::string kDisc = VEXA_CAPACITY_DISC;

// The anchor: the whole file read into one buffer, nothing parsed.
void BM_PlainRead(benchmark::State& state) {
  for (auto _ : state) {
    std::ifstream in(kDisc + "/vexa.dat", std::ios::binary | std::ios::ate);
    std::string buffer(static_cast<size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    benchmark::DoNotOptimize(buffer.data());
  }
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

void BM_LoadCatalogue(benchmark::State& state) {
  for (auto _ : state) {
    TCatalogue catalogue;
    if (!catalogue.LoadCatalogue(kDisc, 1)) state.SkipWithError("vexa.dat cannot be read");
    if (catalogue.ProgramCount != 1501 || catalogue.Layout2CategoryCount != 201) {
      state.SkipWithError("not the capacity disc");
    }
    benchmark::DoNotOptimize(catalogue.Programs().data());
  }
}
BENCHMARK(BM_LoadCatalogue)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (reporter.Has("BM_PlainRead") && reporter.Has("BM_LoadCatalogue")) {
    const double load = reporter.Seconds("BM_LoadCatalogue");
    const double read = reporter.Seconds("BM_PlainRead");
    std::printf("\nLoadCatalogue at capacity: %.2f ms, %.1fx one plain read (%.3f ms)\n",
                load * 1e3, load / read, read * 1e3);
  }
  benchmark::Shutdown();
  return 0;
}
