// Our MD5 against OpenSSL's over the same 256 MiB buffer, measured in one run, and the file digest of a
// simulated machine over a file of those bytes (page cache warm) against the same OpenSSL figure. The
// benchmarks run in alternating rounds so that a slow phase of a shared machine weighs on all of them,
// and each one's best round counts. Throughput is taken over the thread's CPU time (the kernel's time
// serving the mapping's page faults included), which other programs on a busy machine disturb less than
// the wall clock. Exits with 1 when a ratio misses its target, so a script can tell.
#include "bench_support.h"
#include "crypto/md5.h"
#include "paths/file_info.h"
#include "platform/sim/sim_machine.h"

#include <unistd.h>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <map>
#include <openssl/evp.h>
#include <string>
#include <vector>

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
  bench_support::BestRoundReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const double ours = reporter.BestThroughput("md5_buffer/ours");
  const double openssl = reporter.BestThroughput("md5_buffer/openssl");
  std::printf("\nmd5 over 256 MiB buffer: ours %.0f MiB/s, OpenSSL %.0f MiB/s (best of %d rounds)\n",
              bench_support::MiBPerSecond(ours), bench_support::MiBPerSecond(openssl), kRounds);
  const double file = reporter.BestThroughput("md5_file/ours");
  std::printf("file digest of a 256 MiB file (page cache warm): %.0f MiB/s\n", bench_support::MiBPerSecond(file));
  const bool buffer_met = bench_support::ReportAtLeast("md5 ratio", ours, openssl, kBufferTarget);
  const bool file_met =
      bench_support::ReportAtLeast("md5 file digest / OpenSSL buffer ratio", file, openssl, kFileTarget);
  return buffer_met && file_met ? 0 : 1;
}
