// Our Blowfish against OpenSSL's in ECB over the same buffer, and storing and restoring a large file in
// the quarantine of a simulated machine against that same OpenSSL figure, all in one run. The benchmarks
// run in alternating rounds and each one's best round counts; throughput is taken over the thread's CPU
// time, which other programs on a busy machine disturb less than the wall clock. An untimed pass then
// samples the process's memory while a file is stored and restored, to show that it does not grow with
// the file. Exits with 1 when a ratio misses its target, so a script can tell.
//
// --file_mib=N sets the size of the quarantined file (default 256).
#define OPENSSL_SUPPRESS_DEPRECATED  // BF_* is OpenSSL's deprecated low-level interface; here only
#include "bench_support.h"
#include "crypto/blowfish.h"
#include "crypto/ripemd256.h"
#include "platform/sim/sim_machine.h"
#include "remedy/quarantine_cipher.h"
#include "remedy/quarantine_store.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <openssl/blowfish.h>
#include <string>
#include <vector>

namespace {

constexpr size_t kCipherBufferLength = size_t{64} << 20;
constexpr int kRounds = 5;
constexpr double kCipherTarget = 0.80;
constexpr double kFileTarget = 0.70;
constexpr const char* kFolder = "C:\\Users\\user\\Downloads\\";
constexpr const char* kFilePath = "C:\\Users\\user\\Downloads\\large.bin";

size_t file_length = size_t{256} << 20;

std::vector<uint8_t> RandomBytes(size_t length) {
  std::vector<uint8_t> bytes(length);
  uint64_t x = 0x9E3779B97F4A7C15ull;
  for (auto& b : bytes) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    b = static_cast<uint8_t>(x);
  }
  return bytes;
}

const std::vector<uint8_t>& CipherInput() {
  static const std::vector<uint8_t> input = RandomBytes(kCipherBufferLength);
  return input;
}

std::vector<uint8_t>& CipherOutput() {
  static std::vector<uint8_t> output(kCipherBufferLength);
  return output;
}

// Both sides run under the quarantine's own 32-byte key.
const sentrel::Ripemd256Digest& Key() {
  static const sentrel::Ripemd256Digest key = sentrel::Ripemd256Of("61907358", 8);
  return key;
}

void OursEcb(benchmark::State& state) {
  const sentrel::Blowfish cipher(Key());
  const uint8_t* in = CipherInput().data();
  uint8_t* out = CipherOutput().data();
  for (auto _ : state) {
    for (size_t i = 0; i < kCipherBufferLength; i += 8) cipher.EncryptBlock(in + i, out + i);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kCipherBufferLength));
}

void OpenSslEcb(benchmark::State& state) {
  BF_KEY key;
  BF_set_key(&key, static_cast<int>(Key().size()), Key().data());
  const uint8_t* in = CipherInput().data();
  uint8_t* out = CipherOutput().data();
  for (auto _ : state) {
    for (size_t i = 0; i < kCipherBufferLength; i += 8) BF_ecb_encrypt(in + i, out + i, &key, BF_ENCRYPT);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kCipherBufferLength));
}

// A simulated machine holding the large file; its folder goes when the program ends.
struct FileMachine {
  sentrel::sim::ScratchRoot root;
  sentrel::sim::SimMachine machine{root.Path()};
  std::function<void()> pump;
  sentrel::QuarantineStore store{machine.GetFileSystem(), machine.GetSystemInfo(), [this] {
                                   if (pump) pump();
                                 }};
};

FileMachine& Machine() {
  static FileMachine file_machine;
  return file_machine;
}

void StoreFile(benchmark::State& state) {
  auto& store = Machine().store;
  for (auto _ : state) {
    if (store.QuarantineFile(kFilePath, "Bench", "") != sentrel::QuarantineResult::kDone) {
      state.SkipWithError("the file was not quarantined");
      break;
    }
    state.PauseTiming();
    store.RemoveQuarantineEntry(kFilePath);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file_length));
}

void RestoreFile(benchmark::State& state) {
  auto& store = Machine().store;
  for (auto _ : state) {
    state.PauseTiming();
    const bool stored = store.QuarantineFile(kFilePath, "Bench", "") == sentrel::QuarantineResult::kDone;
    state.ResumeTiming();
    if (!stored || store.RestoreFile(kFilePath, kFolder) != sentrel::QuarantineResult::kDone) {
      state.SkipWithError("the file did not go through the quarantine");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file_length));
}

// The resident anonymous (heap and stack) and file-backed memory of the process, in KiB.
struct Resident {
  long anonymous = 0;
  long file = 0;
};

Resident ResidentNow() {
  return {bench_support::StatusKilobytes("RssAnon:"), bench_support::StatusKilobytes("RssFile:")};
}

// Stores and restores the file once while every pump samples the memory; prints the growth of each kind.
bool ReportMemory() {
  FileMachine& file_machine = Machine();
  const Resident before = ResidentNow();
  Resident peak = before;
  file_machine.pump = [&] {
    const Resident now = ResidentNow();
    peak.anonymous = std::max(peak.anonymous, now.anonymous);
    peak.file = std::max(peak.file, now.file);
  };
  const bool stored = file_machine.store.QuarantineFile(kFilePath, "Bench", "") == sentrel::QuarantineResult::kDone;
  const bool restored =
      stored && file_machine.store.RestoreFile(kFilePath, kFolder) == sentrel::QuarantineResult::kDone;
  file_machine.pump = nullptr;
  std::printf("memory while storing and restoring a %zu MiB file: anonymous +%ld KiB, mapped file pages +%ld KiB\n",
              file_length >> 20, peak.anonymous - before.anonymous, peak.file - before.file);
  return restored;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--file_mib=", 11) == 0) {
      file_length = static_cast<size_t>(std::atol(argv[i] + 11)) << 20;
      continue;
    }
    args.push_back(argv[i]);
  }
  int arg_count = static_cast<int>(args.size());

  // Both ciphers must agree before either is timed.
  {
    std::vector<uint8_t> openssl_output(kCipherBufferLength);
    BF_KEY key;
    BF_set_key(&key, static_cast<int>(Key().size()), Key().data());
    const uint8_t* in = CipherInput().data();
    for (size_t i = 0; i < kCipherBufferLength; i += 8) BF_ecb_encrypt(in + i, &openssl_output[i], &key, BF_ENCRYPT);
    const sentrel::Blowfish cipher(Key());
    for (size_t i = 0; i < kCipherBufferLength; i += 8) cipher.EncryptBlock(in + i, &CipherOutput()[i]);
    if (openssl_output != CipherOutput()) {
      std::fprintf(stderr, "our Blowfish differs from OpenSSL's\n");
      return 1;
    }
  }

  // The file, then one trip through the quarantine that must give it back whole and store what the
  // whole-buffer encoding gives.
  {
    const std::vector<uint8_t> bytes = RandomBytes(file_length);
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    auto& files = Machine().machine.Files();
    if (!files.PutFile(kFilePath, view)) {
      std::fprintf(stderr, "cannot write the file into the simulated machine\n");
      return 1;
    }
    auto& store = Machine().store;
    if (store.QuarantineFile(kFilePath, "Bench", "") != sentrel::QuarantineResult::kDone ||
        files.ReadFile(store.Entries().back().storedPath) !=
            sentrel::TransformQuarantineBytes(view, sentrel::QuarantineDirection::kStore) ||
        store.RestoreFile(kFilePath, kFolder) != sentrel::QuarantineResult::kDone ||
        files.ReadFile(kFilePath) != view) {
      std::fprintf(stderr, "the file did not come back whole from the quarantine\n");
      return 1;
    }
  }

  for (int round = 0; round < kRounds; ++round) {
    benchmark::RegisterBenchmark("blowfish_ecb/ours", OursEcb)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("blowfish_ecb/openssl", OpenSslEcb)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("quarantine/store", StoreFile)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("quarantine/restore", RestoreFile)->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&arg_count, args.data());
  bench_support::BestRoundReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const double ours = reporter.BestThroughput("blowfish_ecb/ours");
  const double openssl = reporter.BestThroughput("blowfish_ecb/openssl");
  const double store = reporter.BestThroughput("quarantine/store");
  const double restore = reporter.BestThroughput("quarantine/restore");
  std::printf("\nblowfish ECB over %zu MiB: ours %.0f MiB/s, OpenSSL %.0f MiB/s (best of %d rounds)\n",
              kCipherBufferLength >> 20, bench_support::MiBPerSecond(ours), bench_support::MiBPerSecond(openssl),
              kRounds);
  std::printf("quarantine of a %zu MiB file: store %.0f MiB/s, restore %.0f MiB/s\n", file_length >> 20,
              bench_support::MiBPerSecond(store), bench_support::MiBPerSecond(restore));
  const bool cipher_met = bench_support::ReportAtLeast("blowfish ECB ratio", ours, openssl, kCipherTarget);
  const bool store_met = bench_support::ReportAtLeast("store / OpenSSL ECB ratio", store, openssl, kFileTarget);
  const bool restore_met = bench_support::ReportAtLeast("restore / OpenSSL ECB ratio", restore, openssl, kFileTarget);
  const bool memory_ok = ReportMemory();
  return cipher_met && store_met && restore_met && memory_ok ? 0 : 1;
}
