// Our MD5 against OpenSSL's over the same 256 MiB buffer, measured in one run. The two are run in
// alternating rounds so that a slow phase of a shared machine weighs on both, and each side's best round
// counts. Exits with 1 when a ratio misses its target, so a script can tell.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "crypto/md5.h"

namespace {

constexpr size_t kBufferLength = size_t{256} << 20;
constexpr int kRounds = 3;
constexpr double kBufferTarget = 0.90;

const std::vector<uint8_t>& Buffer() {
  static const std::vector<uint8_t> buffer = [] {
    std::vector<uint8_t> bytes(kBufferLength);
    uint64_t x = 0x9E3779B97F4A7C15ull;
    for (auto& b : bytes) {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      b = static_cast<uint8_t>(x);
    }
    return bytes;
  }();
  return buffer;
}

sentrel::Md5Digest OpenSslMd5(const uint8_t* data, size_t length) {
  sentrel::Md5Digest digest{};
  unsigned int digest_length = 0;
  EVP_Digest(data, length, digest.data(), &digest_length, EVP_md5(), nullptr);
  return digest;
}

void OursOverBuffer(benchmark::State& state) {
  const auto& buffer = Buffer();
  for (auto _ : state) {
    benchmark::DoNotOptimize(sentrel::Md5Of(buffer.data(), buffer.size()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(buffer.size()));
}

void OpenSslOverBuffer(benchmark::State& state) {
  const auto& buffer = Buffer();
  for (auto _ : state) {
    benchmark::DoNotOptimize(OpenSslMd5(buffer.data(), buffer.size()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(buffer.size()));
}

// Keeps each benchmark's best throughput while the console shows every run.
class BestThroughputReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      auto counter = run.counters.find("bytes_per_second");
      if (counter == run.counters.end()) continue;
      double& best = best_[run.run_name.function_name];
      best = std::max(best, static_cast<double>(counter->second));
    }
  }

  double Best(const std::string& name) const {
    auto found = best_.find(name);
    return found == best_.end() ? 0.0 : found->second;
  }

 private:
  std::map<std::string, double> best_;
};

double MiBPerSecond(double bytes_per_second) { return bytes_per_second / (1 << 20); }

// Prints one ratio line; false when the ratio misses the target or a side did not run.
bool ReportRatio(const char* label, double ours, double reference, double target) {
  if (ours <= 0 || reference <= 0) {
    std::printf("%s ratio: not measured\n", label);
    return false;
  }
  const double ratio = ours / reference;
  const bool met = ratio >= target;
  std::printf("%s ratio: %.2f (target >= %.2f) %s\n", label, ratio, target, met ? "met" : "NOT MET");
  return met;
}

}  // namespace

int main(int argc, char** argv) {
  const auto& buffer = Buffer();
  if (sentrel::Md5Of(buffer.data(), buffer.size()) != OpenSslMd5(buffer.data(), buffer.size())) {
    std::fprintf(stderr, "our MD5 of the buffer differs from OpenSSL's\n");
    return 1;
  }

  for (int round = 0; round < kRounds; ++round) {
    benchmark::RegisterBenchmark("md5_buffer/ours", OursOverBuffer)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("md5_buffer/openssl", OpenSslOverBuffer)->Unit(benchmark::kMillisecond)->UseRealTime();
  }

  benchmark::Initialize(&argc, argv);
  BestThroughputReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const double ours = reporter.Best("md5_buffer/ours");
  const double openssl = reporter.Best("md5_buffer/openssl");
  std::printf("\nmd5 over 256 MiB buffer: ours %.0f MiB/s, OpenSSL %.0f MiB/s (best of %d rounds)\n",
              MiBPerSecond(ours), MiBPerSecond(openssl), kRounds);
  const bool buffer_met = ReportRatio("md5", ours, openssl, kBufferTarget);
  return buffer_met ? 0 : 1;
}
