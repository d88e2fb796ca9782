// Corpora for the ZIP benchmarks, made at benchmark time: real files collected from /usr/share
// and /usr/lib (text, manuals, binaries, some already compressed), a highly compressible log,
// and random bytes; plus ratio printing for results collected in one run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

using TBenchBytes = std::vector<uint8_t>;

struct TCorpusFile {
  std::string RelativePath;  // below the root it came from, prefixed with the root's name
  std::string SourcePath;
  uint64_t Size = 0;
};

// Regular files (no links) of minSize to maxSize bytes until total bytes are reached.
std::vector<TCorpusFile> CollectRealFiles(uint64_t total, uint64_t minSize,
                                          uint64_t maxSize = 8u << 20);
TBenchBytes Concatenate(const std::vector<TCorpusFile>& files);
TBenchBytes CompressibleLog(size_t size);
TBenchBytes RandomBytes(size_t size);


// A console reporter that also remembers each benchmark's rate (bytes per second) or real time
// per iteration, so ratios can be printed at the end of the run.
class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override;
  double Rate(const std::string& name) const;
  double Seconds(const std::string& name) const;
  // The counter "child_cpu" of a benchmark: CPU seconds per iteration of the programs it ran.
  double ChildCpu(const std::string& name) const;
  void PrintCpuRatio(const std::string& label, const std::string& ours,
                     const std::string& anchor) const;
  void PrintRatio(const std::string& label, const std::string& ours, const std::string& anchor,
                  bool bySpeed) const;

 private:
  std::map<std::string, double> FRates;
  std::map<std::string, double> FSeconds;
  std::map<std::string, double> FChildCpu;
};
