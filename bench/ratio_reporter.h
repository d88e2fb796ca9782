// The console reporter of the benchmarks that print ratios: it reports as usual and keeps each
// benchmark's real time per iteration, by name, so the main can divide one by another at the end.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& r : runs) {
      if (!r.error_occurred) FMilliseconds[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
  }
  std::map<std::string, double> FMilliseconds;
};
