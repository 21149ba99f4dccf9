// Loading the signature database against libbz2 alone, and parsing signature lines with their folder
// macros expanded against parsing them without, each pair measured side by side in one run.
//
// - load: a files.dat whose text is 10 MiB, read from a simulated machine (page cache warm), unscrambled
//   and decompressed, against libbz2 decompressing the same bzip2 data into a buffer of the known size.
//   Target: at most 1.15 x the time.
// - peak memory of one load above what the process held before it (the resident set's high-water mark,
//   so libbz2's own tables count too). Target: at most 3 x the text size.
// - macros: 100,000 signature lines parsed with their macros expanded against the same lines parsed
//   without. Target: at most 2 x the time.
//
// The benchmarks run in alternating rounds and each one's best round counts, on the thread's CPU time.
// Blocks of a megabyte and more come straight from the system on both sides, as in a program's first
// load: otherwise the allocator's moving threshold hands one side pages that are already mapped and the
// other fresh ones, whichever ran first. Exits with 1 when a ratio misses its target.
#include "bench_support.h"
#include "db/bzip2_container.h"
#include "db/scrambler.h"
#include "db/signature_database.h"
#include "db/signature_line.h"
#include "paths/folder_macros.h"
#include "platform/sim/sim_machine.h"

#include <bzlib.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr size_t kTextLength = size_t{10} << 20;
constexpr int kLineCount = 100000;
constexpr int kRounds = 5;
constexpr double kLoadTarget = 1.15;
constexpr double kMemoryTarget = 3.0;
constexpr double kMacroTarget = 2.0;

const char* const kMacros[] = {"%%WinTemp%%", "%%wt%%",   "%%AppdataFolder%%",       "%%sf%%", "%%csf%%",
                               "%%pf%%",      "%%user%%", "%%CommonStartupFolder%%", "%%rt%%", "%%cff%%"};

// One signature line of the kinds a database holds, numbered so the text does not repeat.
std::string SignatureLine(int n) {
  const std::string number = std::to_string(n);
  const std::string macro = kMacros[n % std::size(kMacros)];
  switch (n % 5) {
    case 0:
      return "[Worm.Sample." + number + "]:" + macro + "\\w" + number + ".exe";
    case 1:
      return "/0/[Trojan.Sample." + number + "]:" + macro + "\\Vendor" + number + "\\t.dll";
    case 2:
      return "[]:" + macro + "\\" + number + "\\dropper.scr";
    case 3:
      return "[Folder.Sample." + number + "]:" + macro + "\\Data" + number + "\\\\";
    default:
      return "/0123456789abcdef0123456789ab" + std::to_string(1000 + n % 9000) + "/[Digest." + number + "]::";
  }
}

const std::string& DatabaseText() {
  static const std::string text = [] {
    std::string t = "Sample database 2024-06-01, Upd 1\r\n[Start]\r\n";
    for (int n = 0; t.size() < kTextLength - 8; ++n) t += SignatureLine(n) + "\r\n";
    t.resize(kTextLength - 6);
    t.erase(t.rfind("\r\n") + 2);
    t += "_end\r\n";
    return t;
  }();
  return text;
}

const std::string& Compressed() {
  static const std::string compressed = *sentrel::Bzip2Compress(DatabaseText());
  return compressed;
}

const std::vector<std::string>& Lines() {
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> l;
    for (int n = 0; n < kLineCount; ++n) l.push_back(SignatureLine(n));
    return l;
  }();
  return lines;
}

struct DatabaseMachine {
  sentrel::sim::ScratchRoot root;
  sentrel::sim::SimMachine machine{root.Path()};
  std::string path = sentrel::DatabasePath(machine.GetFileSystem());
};

DatabaseMachine& Machine() {
  static DatabaseMachine m;
  return m;
}

void LoadOurs(benchmark::State& state) {
  auto& m = Machine();
  for (auto _ : state) {
    sentrel::SignatureDatabase database;
    benchmark::DoNotOptimize(database.Load(m.machine.GetFileSystem(), m.path).loaded);
  }
}

void LoadLibbz2(benchmark::State& state) {
  const std::string& compressed = Compressed();
  for (auto _ : state) {
    std::unique_ptr<char[]> text(new char[kTextLength]);
    unsigned length = kTextLength;
    benchmark::DoNotOptimize(BZ2_bzBuffToBuffDecompress(text.get(), &length, const_cast<char*>(compressed.data()),
                                                        static_cast<unsigned>(compressed.size()), 0, 0));
    benchmark::DoNotOptimize(text.get());
  }
}

void ParseWithoutMacros(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::string& line : Lines()) benchmark::DoNotOptimize(sentrel::ParseSignatureLine(line, "C:\\Windows"));
  }
}

void ParseWithMacros(benchmark::State& state) {
  sentrel::SystemFolders folders(Machine().machine);
  sentrel::FolderMacros macros(folders);
  for (auto _ : state) {
    for (const std::string& line : Lines()) {
      benchmark::DoNotOptimize(sentrel::ParseSignatureLine(line, "C:\\Windows", macros));
    }
  }
}

// The peak resident memory that one load adds, in bytes; -1 when the system cannot tell.
long PeakExtraMemoryOfOneLoad() {
  const long before = bench_support::StartPeakMemory();
  sentrel::SignatureDatabase database;
  auto& m = Machine();
  if (!database.Load(m.machine.GetFileSystem(), m.path).loaded) return -1;
  return bench_support::PeakBytesAbove(before);
}

}  // namespace

int main(int argc, char** argv) {
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  auto& m = Machine();
  if (!m.machine.Files().PutFile(m.path, sentrel::Encode(Compressed()))) {
    std::fprintf(stderr, "cannot write files.dat into the simulated machine\n");
    return 1;
  }
  sentrel::SignatureDatabase check;
  if (!check.Load(m.machine.GetFileSystem(), m.path).loaded || check.Text() != DatabaseText()) {
    std::fprintf(stderr, "the loaded database differs from its text\n");
    return 1;
  }
  Lines();

  for (int round = 0; round < kRounds; ++round) {
    benchmark::RegisterBenchmark("load/ours", LoadOurs)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("load/libbz2", LoadLibbz2)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("parse/with_macros", ParseWithMacros)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("parse/without_macros", ParseWithoutMacros)->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  bench_support::BestRoundReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // Last, since it changes how the allocator returns memory to the system.
  const long extraMemory = PeakExtraMemoryOfOneLoad();

  std::printf("\ndatabase text %zu bytes, bzip2 %zu bytes; %d signature lines (best of %d rounds)\n",
              DatabaseText().size(), Compressed().size(), kLineCount, kRounds);
  std::printf("load: ours %.1f ms, libbz2 alone %.1f ms\n", reporter.BestSeconds("load/ours") * 1e3,
              reporter.BestSeconds("load/libbz2") * 1e3);
  std::printf("parse: with macros %.1f ms, without %.1f ms\n", reporter.BestSeconds("parse/with_macros") * 1e3,
              reporter.BestSeconds("parse/without_macros") * 1e3);
  if (extraMemory >= 0) {
    std::printf("peak extra memory of one load: %.1f MiB\n", extraMemory / 1048576.0);
  }
  const bool loadMet = bench_support::ReportAtMost("load time / libbz2 alone", reporter.BestSeconds("load/ours"),
                                                   reporter.BestSeconds("load/libbz2"), kLoadTarget);
  const bool memoryMet = bench_support::ReportAtMost("peak extra memory / text size", static_cast<double>(extraMemory),
                                                     static_cast<double>(DatabaseText().size()), kMemoryTarget);
  const bool macroMet =
      bench_support::ReportAtMost("parse with macros / without", reporter.BestSeconds("parse/with_macros"),
                                  reporter.BestSeconds("parse/without_macros"), kMacroTarget);
  return loadMet && memoryMet && macroMet ? 0 : 1;
}
