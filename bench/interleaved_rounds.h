// Comparisons run in rounds: each round runs every contender once, in turn, and each round begins
// with the next contender, so none always runs first and a burst of load from elsewhere on the
// machine falls on all of them alike. The ratios printed are the medians of the rounds' ratios,
// with the lowest and highest, beside their targets. Also the timing of a whole process (a peer
// program, or our own command-line tool) with its output written to a file, as a user would
// keep it: a program writing to /dev/null may stop early (grep does, at the first match).
#pragma once

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

struct TContender {
  std::string Name;
  std::function<std::optional<double>()> Seconds;  // one run; nullopt when it failed
};

// The wall time of one run of argv, from its start to its end, standard output to outFile;
// nullopt when it did not start or exited with a status other than 0 or 1 (1: nothing found).
inline std::optional<double> TimeProcess(const std::vector<std::string>& argv,
                                         const std::string& outFile,
                                         char** env = environ) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return std::nullopt;
  int status = 0;
  waitpid(pid, &status, 0);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) return std::nullopt;
  return seconds;
}

class TInterleavedRounds {
 public:
  // One round per iteration of state. The iteration's time is the round's.
  void Run(benchmark::State& state, const std::string& comparison,
           const std::vector<TContender>& contenders) {
    std::vector<std::map<std::string, double>>& rounds = FRounds[comparison];
    for (auto _ : state) {
      std::map<std::string, double> round;
      double total = 0;
      for (std::size_t i = 0; i < contenders.size(); ++i) {
        const TContender& c = contenders[(i + rounds.size()) % contenders.size()];
        const std::optional<double> seconds = c.Seconds();
        if (!seconds) {
          state.SkipWithError((c.Name + " failed").c_str());
          return;
        }
        round[c.Name] = *seconds;
        total += *seconds;
      }
      state.SetIterationTime(total);
      rounds.push_back(std::move(round));
    }
  }

  // The median time of one contender, in seconds (0 when it never ran).
  double Median(const std::string& comparison, const std::string& name) const {
    return MedianOf(Values(comparison, [&](const auto& round) { return Get(round, name); }));
  }

  // "ours / anchor", the median of the rounds' ratios with their range, and the target (none
  // when it is 0: a figure for the record).
  void PrintRatio(const std::string& comparison, const std::string& ours,
                  const std::string& anchor, double target) const {
    const std::vector<double> ratios = Values(comparison, [&](const auto& round) {
      const double a = Get(round, anchor);
      return a > 0 ? Get(round, ours) / a : 0.0;
    });
    if (ratios.empty()) return;
    const auto [lowest, highest] = std::minmax_element(ratios.begin(), ratios.end());
    const double ratio = MedianOf(ratios);
    char verdict[64] = "for the record";
    if (target > 0) {
      std::snprintf(verdict, sizeof verdict, "target <= %.2fx  %s", target,
                    ratio <= target ? "met" : "NOT MET");
    }
    std::printf("%-60s %8.2f ms / %8.2f ms = %5.2fx (rounds %.2f to %.2f)  %s\n",
                (comparison + ": " + ours + " : " + anchor).c_str(), Median(comparison, ours) * 1e3,
                Median(comparison, anchor) * 1e3, ratio, *lowest, *highest, verdict);
  }

  // One contender's median time with the range of its rounds, beside a target time.
  void PrintTime(const std::string& comparison, const std::string& name,
                 double targetSeconds) const {
    const std::vector<double> times =
        Values(comparison, [&](const auto& round) { return Get(round, name); });
    if (times.empty()) return;
    const auto [lowest, highest] = std::minmax_element(times.begin(), times.end());
    const double median = MedianOf(times);
    std::printf("%-60s %8.1f ms (rounds %.1f to %.1f)  target <= %.1f ms  %s\n",
                (comparison + ": " + name).c_str(), median * 1e3, *lowest * 1e3, *highest * 1e3,
                targetSeconds * 1e3, median <= targetSeconds ? "met" : "NOT MET");
  }

  static double MedianOf(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
  }

 private:
  static double Get(const std::map<std::string, double>& round, const std::string& name) {
    const auto it = round.find(name);
    return it == round.end() ? 0.0 : it->second;
  }
  template <class F>
  std::vector<double> Values(const std::string& comparison, F value) const {
    std::vector<double> values;
    const auto it = FRounds.find(comparison);
    if (it == FRounds.end()) return values;
    for (const auto& round : it->second) {
      if (const double v = value(round); v > 0) values.push_back(v);
    }
    return values;
  }

  std::map<std::string, std::vector<std::map<std::string, double>>> FRounds;
};
