// Our MD5 against OpenSSL's over the same 256 MiB buffer, measured in one run, and the file digest of a
// simulated machine over a file of those bytes (page cache warm) against the same OpenSSL figure. The
// benchmarks run in alternating rounds so that a slow phase of a shared machine weighs on all of them,
// and each one's best round counts. Throughput is taken over the thread's CPU time (the kernel's time
// serving the mapping's page faults included), which other programs on a busy machine disturb less than
// the wall clock. Exits with 1 when a ratio misses its target, so a script can tell.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "core/file_info.h"
#include "crypto/md5.h"
#include "platform/sim/sim_machine.h"

namespace {

constexpr size_t kBufferLength = size_t{256} << 20;
constexpr int kRounds = 5;
constexpr double kBufferTarget = 0.90;
constexpr double kFileTarget = 0.85;
constexpr const char* kFilePath = "C:\\Windows\\system32\\large.bin";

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

// A simulated machine holding the buffer as a file; its folder goes when the program ends.
struct FileMachine {
  sentrel::sim::ScratchRoot root;
  sentrel::sim::SimMachine machine{root.Path()};
};

FileMachine& Machine() {
  static FileMachine file_machine;
  return file_machine;
}

void OursOverFile(benchmark::State& state) {
  auto& files = Machine().machine.GetFileSystem();
  for (auto _ : state) {
    benchmark::DoNotOptimize(sentrel::FileDigestText(files, kFilePath));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBufferLength));
}

// Keeps each benchmark's best throughput while the console shows every run.
class BestThroughputReporter : public benchmark::ConsoleReporter {
 public:
  BestThroughputReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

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
  const std::string buffer_hex = sentrel::Md5DigestHex(OpenSslMd5(buffer.data(), buffer.size()));
  auto& files = Machine().machine.Files();
  if (!files.PutFile(kFilePath, std::string_view(reinterpret_cast<const char*>(buffer.data()), buffer.size()))) {
    std::fprintf(stderr, "cannot write the file into the simulated machine\n");
    return 1;
  }
  // Also brings the file into the page cache before any timing.
  if (sentrel::FileDigestText(files, kFilePath) != buffer_hex) {
    std::fprintf(stderr, "the file digest differs from OpenSSL's digest of the same bytes\n");
    return 1;
  }

  for (int round = 0; round < kRounds; ++round) {
    benchmark::RegisterBenchmark("md5_buffer/ours", OursOverBuffer)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("md5_buffer/openssl", OpenSslOverBuffer)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("md5_file/ours", OursOverFile)->Unit(benchmark::kMillisecond);
  }

  benchmark::Initialize(&argc, argv);
  BestThroughputReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const double ours = reporter.Best("md5_buffer/ours");
  const double openssl = reporter.Best("md5_buffer/openssl");
  std::printf("\nmd5 over 256 MiB buffer: ours %.0f MiB/s, OpenSSL %.0f MiB/s (best of %d rounds)\n",
              MiBPerSecond(ours), MiBPerSecond(openssl), kRounds);
  const double file = reporter.Best("md5_file/ours");
  std::printf("file digest of a 256 MiB file (page cache warm): %.0f MiB/s\n", MiBPerSecond(file));
  const bool buffer_met = ReportRatio("md5", ours, openssl, kBufferTarget);
  const bool file_met = ReportRatio("md5 file digest / OpenSSL buffer", file, openssl, kFileTarget);
  return buffer_met && file_met ? 0 : 1;
}
