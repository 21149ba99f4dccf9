// What the benchmark programs share: reporters that keep each benchmark's best round, the
// ratio lines they print against their targets, and the process's resident memory as
// /proc/self/status tells it. Header only: each benchmark is one program.
#pragma once

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace bench_support {

// Keeps each benchmark's best round while the console shows every run: the highest
// throughput, or the lowest CPU time per iteration.
class BestRoundReporter : public benchmark::ConsoleReporter {
 public:
  BestRoundReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations == 0) continue;
      const std::string& name = run.run_name.function_name;
      const double seconds = run.cpu_accumulated_time / static_cast<double>(run.iterations);
      auto [time, first] = bestSeconds_.emplace(name, seconds);
      if (!first) time->second = std::min(time->second, seconds);
      auto counter = run.counters.find("bytes_per_second");
      if (counter == run.counters.end()) continue;
      double& throughput = bestThroughput_[name];
      throughput = std::max(throughput, static_cast<double>(counter->second));
    }
  }

  // Bytes per second; 0 when the benchmark did not run.
  double BestThroughput(const std::string& name) const { return Find(bestThroughput_, name); }
  // CPU seconds per iteration; 0 when the benchmark did not run.
  double BestSeconds(const std::string& name) const { return Find(bestSeconds_, name); }

 private:
  static double Find(const std::map<std::string, double>& best, const std::string& name) {
    auto found = best.find(name);
    return found == best.end() ? 0.0 : found->second;
  }

  std::map<std::string, double> bestThroughput_;
  std::map<std::string, double> bestSeconds_;
};

inline double MiBPerSecond(double bytesPerSecond) { return bytesPerSecond / (1 << 20); }

// Prints "label: ratio (target ...) met"; false when the ratio misses the target or a side
// was not measured (0 or less).
inline bool ReportAtLeast(const char* label, double ours, double reference, double target) {
  const double ratio = ours > 0 && reference > 0 ? ours / reference : 0;
  if (ratio <= 0) {
    std::printf("%s: not measured\n", label);
    return false;
  }
  const bool met = ratio >= target;
  std::printf("%s: %.2f (target >= %.2f) %s\n", label, ratio, target, met ? "met" : "NOT MET");
  return met;
}

inline bool ReportAtMost(const char* label, double ours, double reference, double target) {
  const double ratio = ours > 0 && reference > 0 ? ours / reference : 0;
  if (ratio <= 0) {
    std::printf("%s: not measured\n", label);
    return false;
  }
  const bool met = ratio <= target;
  std::printf("%s: %.3f (target <= %.2f) %s\n", label, ratio, target, met ? "met" : "NOT MET");
  return met;
}

// A field of /proc/self/status in kB ("VmRSS:", "VmHWM:", "RssAnon:", "RssFile:"); -1 when
// the system does not tell it.
inline long StatusKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = field;
  while (std::getline(status, line)) {
    if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
  }
  return -1;
}

// Starts a measurement of peak memory: large blocks come straight from the system and go
// back to it, so the resident set follows what is held, and the high-water mark is reset.
// Returns the resident set in kB now, or -1 when the mark cannot be reset.
inline long StartPeakMemory() {
  mallopt(M_MMAP_THRESHOLD, 64 * 1024);
  mallopt(M_TRIM_THRESHOLD, 0);
  malloc_trim(0);
  std::ofstream reset("/proc/self/clear_refs");
  reset << "5";
  reset.close();  // written before the resident set is read
  if (!reset) return -1;
  return StatusKilobytes("VmRSS:");
}

// The bytes the resident set rose above `before` (from StartPeakMemory) at its peak; -1 when
// either figure is unknown.
inline long PeakBytesAbove(long beforeKilobytes) {
  const long peak = StatusKilobytes("VmHWM:");
  if (beforeKilobytes < 0 || peak < 0) return -1;
  return (peak - beforeKilobytes) * 1024;
}

}  // namespace bench_support
