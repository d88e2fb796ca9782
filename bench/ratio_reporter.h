// The console reporter of the benchmarks that print ratios at the end of their run. It reports as
// usual and keeps, for every benchmark (by its registered name, without suffixes such as
// "/iterations:5/manual_time"), the real time and the processor time per iteration in seconds
// and the rate in bytes per second. A benchmark that runs other programs puts their processor
// time per iteration, in seconds, into the counter "child_cpu", which then stands for its own.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
      TFigures& f = FFigures[r.run_name.function_name];
      const double perSecond = benchmark::GetTimeUnitMultiplier(r.time_unit);
      f.Seconds = r.GetAdjustedRealTime() / perSecond;
      const auto child = r.counters.find("child_cpu");
      f.CpuSeconds = child != r.counters.end() ? child->second.value
                                               : r.GetAdjustedCPUTime() / perSecond;
      const auto rate = r.counters.find("bytes_per_second");
      if (rate != r.counters.end()) f.Rate = rate->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // False for a benchmark filtered out of this run, or failed.
  bool Has(const std::string& name) const { return FFigures.count(name) != 0; }
  // 0 for a benchmark that did not run.
  double Seconds(const std::string& name) const { return Find(name).Seconds; }
  double CpuSeconds(const std::string& name) const { return Find(name).CpuSeconds; }
  double Rate(const std::string& name) const { return Find(name).Rate; }

  // One line with both figures and ours / anchor: rates (bySpeed, higher is faster) or times.
  void PrintRatio(const std::string& label, const std::string& ours, const std::string& anchor,
                  bool bySpeed) const {
    if (!Has(ours) || !Has(anchor)) return;
    if (bySpeed) {
      const double a = Rate(ours);
      const double b = Rate(anchor);
      std::printf("%-44s %9.1f MB/s vs %9.1f MB/s  ratio %.2fx\n", label.c_str(), a / 1e6,
                  b / 1e6, b > 0 ? a / b : 0.0);
    } else {
      const double a = Seconds(ours);
      const double b = Seconds(anchor);
      std::printf("%-44s %8.3f s vs %8.3f s  time ratio %.2f (<= 1 is as fast or faster)\n",
                  label.c_str(), a, b, b > 0 ? a / b : 0.0);
    }
  }

  // The same for processor times.
  void PrintCpuRatio(const std::string& label, const std::string& ours,
                     const std::string& anchor) const {
    const double a = CpuSeconds(ours);
    const double b = CpuSeconds(anchor);
    if (a == 0.0 || b == 0.0) return;
    std::printf("%-44s %8.3f s vs %8.3f s  CPU ratio %.2f (<= 1 is as fast or faster)\n",
                label.c_str(), a, b, a / b);
  }

 private:
  struct TFigures {
    double Seconds = 0;
    double CpuSeconds = 0;
    double Rate = 0;
  };
  const TFigures& Find(const std::string& name) const {
    static const TFigures kNone;
    const auto it = FFigures.find(name);
    return it == FFigures.end() ? kNone : it->second;
  }
  std::map<std::string, TFigures> FFigures;
};
