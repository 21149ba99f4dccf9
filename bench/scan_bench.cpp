// The quick scan on a simulated machine over a real folder tree, against the file-present tests that it
// cannot avoid, and the building of the startup and process index against MD5 itself, each pair
// measured side by side in one run.
//
// - scan: a database of 50,000 lines (files under every root and macro, "/0/" lines, digest-only lines,
//   folders, wildcards, name ranges and name patterns, a few dozen hits, some of them running programs
//   that the scan ends), 200 running processes and 100,000 files in 1,000 folders. The floor is a loop
//   of one file-present probe per candidate, as a scan that asked the file system about every line
//   would make them. Target: at most 0.2 x the time.
// - peak memory of one scan above what the process held before it (the database text is loaded by
//   then). Target: at most 64 MiB above, that is the text plus 64 MiB in all.
// - index: the startup and process index of 300 running programs of 1 MiB each, as MiB per second of
//   their digests on every core, against our MD5 over a 64 MiB buffer on one. Target: at least 1.7 x
//   the throughput on this 2-core machine. The index on one worker is shown beside it.
//
// Both sides run in alternating rounds and each one's best round counts: the scan and its floor on the
// process's CPU time (the kernel's time serving the file system calls included, and the index's workers
// with it); the index on the wall clock, since its point is to use more than one core, against MD5 on
// the CPU time of its one thread, which other work on the machine cannot slow down. A busy machine can
// thus only make the index look slower than it is. Exits with 1 when a ratio misses its target.
#include "bench_support.h"
#include "core/scripted_prompter.h"
#include "crypto/md5.h"
#include "db/name_range.h"
#include "db/signature_reader.h"
#include "engine/app.h"
#include "paths/file_facts_pool.h"
#include "paths/file_info.h"
#include "platform/sim/sim_machine.h"
#include "scan/quick_scan.h"
#include "scan/scan_view.h"
#include "scan/startup_process_index.h"
#include "scan/wildcard_list.h"

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kLineCount = 50000;
constexpr int kProcessCount = 200;
constexpr int kTopFolders = 100;
constexpr int kSubFolders = 10;
constexpr int kFilesPerFolder = 100;
constexpr int kIndexFiles = 300;
constexpr size_t kIndexFileLength = size_t{1} << 20;
constexpr int kRounds = 3;
constexpr int kIndexRounds = 5;
constexpr double kScanTarget = 0.2;
constexpr double kMemoryTargetMiB = 64.0;
constexpr double kIndexTarget = 1.7;

namespace fs = std::filesystem;

double ProcessSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double Timed(const std::function<void()>& work) {
  const double start = ProcessSeconds();
  work();
  return ProcessSeconds() - start;
}

double ThreadTimed(const std::function<void()>& work) {
  timespec start{}, end{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
  work();
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
  return static_cast<double>(end.tv_sec - start.tv_sec) + static_cast<double>(end.tv_nsec - start.tv_nsec) * 1e-9;
}

double WallTimed(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void WriteHostFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string Number(int n, int width) {
  std::string text = std::to_string(n);
  return std::string(width > static_cast<int>(text.size()) ? width - text.size() : 0, '0') + text;
}

std::string DataFolder(int folder) {
  return "C:\\Data\\a" + Number(folder / kSubFolders, 2) + "\\b" + Number(folder % kSubFolders, 1);
}
std::string DataFile(int folder, int file) { return DataFolder(folder) + "\\f" + Number(file, 3) + ".dat"; }
std::string ProgramFile(int n) {
  return "C:\\Program Files\\Vendor" + Number(n / 20, 2) + "\\app" + Number(n, 3) + ".exe";
}

// The scan's machine: the folder tree, the running programs and the database.
struct ScanMachine {
  sentrel::sim::ScratchRoot root;
  sentrel::sim::SimMachine machine{root.Path()};
  sentrel::ScriptedPrompter prompter;
  sentrel::App app{machine, prompter};
  std::vector<sentrel::sim::SimProcess> processes;
  std::vector<std::string> probes;
  int expectedHits = 0;

  fs::path Host(const std::string& windowsPath) {
    std::string relative = windowsPath.substr(3);
    std::replace(relative.begin(), relative.end(), '\\', '/');
    return machine.Root() / "C" / relative;
  }

  ScanMachine() {
    for (int folder = 0; folder < kTopFolders * kSubFolders; ++folder) {
      for (int file = 0; file < kFilesPerFolder; ++file) {
        WriteHostFile(Host(DataFile(folder, file)), "data file " + std::to_string(folder * 1000 + file) + "\n");
      }
    }
    for (int n = 0; n < kProcessCount; ++n) {
      const std::string path = ProgramFile(n);
      WriteHostFile(Host(path), "program image " + std::to_string(n) + std::string(4000, 'x'));
      processes.push_back(
          {.id = static_cast<uint32_t>(1000 + n), .executable = "app" + Number(n, 3) + ".exe", .fullPath = path});
    }
    // Hits that come through the expansions.
    WriteHostFile(Host("C:\\Windows\\Temp\\drop-77.tmp"), "dropped by the benchmark");
    WriteHostFile(Host("C:\\Windows\\system32\\xb2.dll"), "ranged name of the benchmark");
    WriteHostFile(Host("C:\\Windows\\Flagged\\one.exe"), "flagged folder content");
    WriteHostFile(Host("C:\\Windows\\Flagged\\Inner\\two.dll"), "flagged folder content");
    Database();
  }

  void StartProcesses() {
    for (const auto& process : processes) {
      const auto& table = machine.ProcessTable().Table();
      bool running = std::any_of(table.begin(), table.end(),
                                 [&process](const sentrel::sim::SimProcess& p) { return p.id == process.id; });
      if (!running) machine.ProcessTable().Add(process);
    }
  }

  std::string Line(int n) {
    const std::string number = std::to_string(n);
    const int folder = n % (kTopFolders * kSubFolders);
    switch (n % 20) {
      case 0:
      case 1:
      case 2:
      case 3:
      case 4:
      case 5:
      case 6:
        return "[Data.Sample." + number + "]:" + DataFolder(folder) + "\\missing" + number + ".dat";
      case 7:
        return "[Macro.Temp." + number + "]:%%WinTemp%%\\w" + number + ".exe";
      case 8:
        return "[]:%%AppdataFolder%%\\Vendor" + number + "\\t.dll";
      case 9:
        return "[Macro.Startup." + number + "]:%%sf%%\\s" + number + ".exe";
      case 10:
        return "/0/[Quiet." + number + "]:%%CommonStartupFolder%%\\q" + number + ".exe";
      case 11:
        return "/0/[Quiet.Data." + number + "]:" + DataFolder(folder) + "\\q" + number + ".scr";
      case 12:
        return "[Root." + number + "]:%%root%%\\r" + number + ".exe";
      case 13:
        return "[Program." + number + "]:C:\\Program Files\\Vendor" + Number(n % 10, 2) + "\\p" + number + ".exe";
      case 14:
        return "/" +
               sentrel::Md5DigestHex(
                   sentrel::Md5Of(reinterpret_cast<const unsigned char*>(number.data()), number.size())) +
               "/[Digest." + number + "]::";
      case 15:
        return "[Folder." + number + "]:%%AppdataFolder%%\\Data" + number + "\\\\";
      default:
        return "[User." + number + "]:C:\\Documents and Settings\\%%user%%\\u" + number + ".exe";
    }
  }

  void Database() {
    std::string text = "Benchmark database 2024-06-01 ...\r\n[Start]\r\n";
    int lines = 2;
    auto add = [&text, &lines](const std::string& line) {
      text += line + "\r\n";
      ++lines;
    };
    // Hits: data files, running programs (ended, which renews the kept process list), a digest-only
    // line for a running program, a wildcard, a name range, name patterns and a flagged folder.
    for (int i = 0; i < 20; ++i) add("[Hit.Data." + std::to_string(i) + "]:" + DataFile(i * 37, i));
    add("[Win32Root]");
    for (int i = 0; i < 10; ++i) add("[Hit.Program." + std::to_string(i) + "]:app" + Number(i * 19, 3) + ".exe");
    add("[Start]");
    const std::string image = "program image 150" + std::string(4000, 'x');
    add("/" +
        sentrel::Md5DigestHex(sentrel::Md5Of(reinterpret_cast<const unsigned char*>(image.data()), image.size())) +
        "/[Hit.Digest]::");
    add("[Hit.Wildcard]:%%root%%\\Temp\\drop-<>.tmp");
    add("[Hit.Range]:%%root%%\\system32\\x??a1?c3?.dll");
    add("[Hit.Fragments]:C:\\Program Files\\Vendor08\\app?163?");
    add("[Hit.CharacterSet]:C:\\Program Files\\Vendor09\\app19&05!.exe!");
    add("[Hit.Folder]:%%root%%\\Flagged\\\\");
    expectedHits = 20 + 10 + 1 + 1 + 1 + 1 + 2 /* app180 and app190 */ + 1;
    // Sections of 5,000 lines: absolute paths and macros, then names under the system folder, then
    // under the Windows folder.
    for (int n = 0; lines < kLineCount - 1; ++n) {
      const int section = (n / 5000) % 3;
      if (n % 5000 == 0) add(section == 0 ? "[Start]" : section == 1 ? "[System32Root]" : "[Win32Root]");
      const std::string number = std::to_string(n);
      if (section == 0) {
        add(Line(n));
      } else if (n % 4 == 0) {
        add("/0/[Relative." + number + "]:drivers\\d" + number + ".sys");
      } else {
        add("[Relative." + number + "]:r" + number + (n % 4 == 1 ? ".exe" : ".dll"));
      }
    }
    text += "_end\r\n";
    app.Database().Stream().Assign(text);
  }

  // The candidates' file-present probes, in the scan's order.
  void CollectProbes() {
    sentrel::SystemFolders folders(machine);
    sentrel::SignatureReader reader(app.Database(), folders);
    while (auto entry = reader.Next()) {
      sentrel::TsVirName& record = entry->record;
      if (record.FileName.empty() && record.Folder.empty()) continue;
      if (!record.FileName.empty() && !record.Folder.empty() && !record.Folder.ends_with('\\')) record.Folder += '\\';
      const std::string path = record.Folder + record.FileName;
      if (sentrel::HasNameRange(path)) {
        sentrel::GenerateNameRange(path, [this](const std::string& generated) {
          probes.push_back(generated);
          return true;
        });
        continue;
      }
      probes.push_back(path);
    }
  }
};

ScanMachine& Scanned() {
  static ScanMachine machine;
  return machine;
}

int ProbeFloor() {
  auto& m = Scanned();
  int present = 0;
  for (const auto& probe : m.probes) present += sentrel::IsFilePresent(m.machine.GetFileSystem(), probe) ? 1 : 0;
  return present;
}

sentrel::QuickScanOutcome ScanOnce(sentrel::MemoryScanView& view) { return sentrel::RunQuickScan(Scanned().app, view); }

// The peak resident memory that one scan adds, in bytes; -1 when the system cannot tell.
long PeakExtraMemoryOfOneScan() {
  Scanned().StartProcesses();
  const long before = bench_support::StartPeakMemory();
  sentrel::MemoryScanView view(Scanned().app);
  ScanOnce(view);
  return bench_support::PeakBytesAbove(before);
}

// The index's machine: 300 running programs of 1 MiB each.
struct IndexMachine {
  sentrel::sim::ScratchRoot root;
  sentrel::sim::SimMachine machine{root.Path()};
  sentrel::ScriptedPrompter prompter;
  sentrel::App app{machine, prompter};

  IndexMachine() {
    std::string bytes(kIndexFileLength, '\0');
    uint64_t x = 0x9E3779B97F4A7C15ull;
    for (int n = 0; n < kIndexFiles; ++n) {
      for (auto& b : bytes) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        b = static_cast<char>(x);
      }
      const std::string path = "C:\\Programs\\p" + Number(n, 3) + ".exe";
      machine.Files().PutFile(path, bytes);
      machine.ProcessTable().Add(
          {.id = static_cast<uint32_t>(5000 + n), .executable = "p" + Number(n, 3) + ".exe", .fullPath = path});
    }
  }
};

class NoSources : public sentrel::IndexSources {
 public:
  std::vector<std::string> StartupFolderCommands() override { return {}; }
  std::vector<std::string> ServicePaths() override { return {}; }
  std::vector<std::string> SystemIniLines() override { return {}; }
};

}  // namespace

int main() {
  std::printf("setting up 100,000 files, 200 processes and a database of 50,000 lines...\n");
  auto& m = Scanned();
  m.CollectProbes();
  const size_t textLength = m.app.Database().Text().size();
  std::printf("database text %.1f MiB, %zu candidate probes\n", textLength / 1048576.0, m.probes.size());

  // A first scan checks the results and warms the page cache.
  m.StartProcesses();
  sentrel::MemoryScanView check(m.app);
  const sentrel::QuickScanOutcome first = ScanOnce(check);
  const size_t items = m.app.alerts.Count();
  std::printf("first scan: %zu alert items, %d alert lines, alert count %d, %zu processes ended\n", items,
              static_cast<int>(check.alertLines.size()), first.alertCount,
              m.machine.ProcessTable().Terminated().size());
  if (static_cast<int>(check.alertLines.size()) != m.expectedHits) {
    std::fprintf(stderr, "expected %d alert lines\n", m.expectedHits);
    for (const auto& line : check.alertLines) std::fprintf(stderr, "  %s\n", line.text.c_str());
    return 1;
  }

  double bestScan = 1e30, bestFloor = 1e30;
  for (int round = 0; round < kRounds; ++round) {
    bestFloor = std::min(bestFloor, Timed([] { ProbeFloor(); }));
    m.StartProcesses();
    sentrel::MemoryScanView view(m.app);
    bestScan = std::min(bestScan, Timed([&view] { ScanOnce(view); }));
    if (m.app.alerts.Count() != items) {
      std::fprintf(stderr, "round %d found %zu items, the first scan %zu\n", round, m.app.alerts.Count(), items);
      return 1;
    }
    std::printf("round %d: scan %.3f s, probes %.3f s\n", round, bestScan, bestFloor);
  }
  const long extra = PeakExtraMemoryOfOneScan();

  IndexMachine indexMachine;
  NoSources noSources;
  sentrel::SystemFolders folders(indexMachine.machine);
  std::vector<unsigned char> buffer(size_t{64} << 20, 0x5A);
  const unsigned cores = sentrel::FileFactsPool::MachineWorkers();
  double bestIndex = 1e30, bestOneWorker = 1e30, bestMd5 = 1e30;
  std::vector<std::string> oneWorkerLines;
  for (int round = 0; round < kIndexRounds; ++round) {
    bestOneWorker =
        std::min(bestOneWorker,
                 WallTimed([&] { sentrel::BuildStartupAndProcessIndex(indexMachine.app, noSources, folders, 1); }));
    oneWorkerLines = indexMachine.app.startupIndex.Lines();
    bestIndex =
        std::min(bestIndex,
                 WallTimed([&] { sentrel::BuildStartupAndProcessIndex(indexMachine.app, noSources, folders, cores); }));
    bestMd5 = std::min(bestMd5, ThreadTimed([&buffer] { sentrel::Md5Of(buffer.data(), buffer.size()); }));
  }
  if (indexMachine.app.startupIndex.Count() != static_cast<size_t>(kIndexFiles) ||
      indexMachine.app.startupIndex.Lines() != oneWorkerLines) {
    std::fprintf(stderr, "the index holds %zu lines, not those of one worker\n", indexMachine.app.startupIndex.Count());
    return 1;
  }
  const double indexMiB = kIndexFiles * (kIndexFileLength / 1048576.0);
  const double indexRate = indexMiB / bestIndex;
  const double oneWorkerRate = indexMiB / bestOneWorker;
  const double md5Rate = (buffer.size() / 1048576.0) / bestMd5;

  std::printf("\nquick scan %.3f s, its file-present probes alone %.3f s (best of %d rounds)\n", bestScan, bestFloor,
              kRounds);
  bool met = bench_support::ReportAtMost("scan / file-present probes", bestScan, bestFloor, kScanTarget);
  if (extra < 0) {
    std::printf("scan peak memory: not measured\n");
    met = false;
  } else {
    const double extraMiB = extra / 1048576.0;
    const bool memoryMet = extraMiB <= kMemoryTargetMiB;
    std::printf("scan peak memory: text %.1f MiB + %.1f MiB above it (target <= %.0f MiB above) %s\n",
                textLength / 1048576.0, extraMiB, kMemoryTargetMiB, memoryMet ? "met" : "NOT MET");
    met = met && memoryMet;
  }
  std::printf(
      "index of %d files of 1 MiB on %u worker%s (one per core): %.0f MiB/s; on 1 worker: %.0f MiB/s; MD5 "
      "over a buffer on one core: %.0f MiB/s\n",
      kIndexFiles, cores, cores == 1 ? "" : "s", indexRate, oneWorkerRate, md5Rate);
  std::ifstream loadAverage("/proc/loadavg");
  std::string load;
  std::getline(loadAverage, load);
  std::printf("load average now (1, 5, 15 minutes): %s\n", load.c_str());
  std::printf("index on 1 worker / MD5 throughput: %.3f\n", oneWorkerRate / md5Rate);
  const double indexRatio = indexRate / md5Rate;
  const bool indexMet = indexRatio >= kIndexTarget;
  std::printf("index / MD5 throughput: %.3f (target >= %.2f) %s\n", indexRatio, kIndexTarget,
              indexMet ? "met" : "NOT MET");
  return met && indexMet ? 0 : 1;
}
