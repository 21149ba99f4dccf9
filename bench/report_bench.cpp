// The full report log against the startup and process index of the same files alone, on a
// simulated machine over a real folder tree: 500 running programs, 2,000 startup values,
// 300 services and 200 Startup folder items, 3,000 distinct files of 1 MiB each, and a small
// signature database with one hit. The index's digests dominate both; the report adds the
// quick scan, the listings and the writing of its parts. Target: the report takes at most
// 1.2 x the time of the index alone.
//
// Both sides run in alternating rounds and each one's best round counts, on the wall clock:
// the index may hash its files on several threads, which the calling thread's CPU time
// would not see. Exits with 1 when the ratio misses its target.
#include "bench_support.h"
#include "core/scripted_prompter.h"
#include "db/database_source.h"
#include "engine/app.h"
#include "paths/system_folders.h"
#include "platform/sim/sim_machine.h"
#include "report/full_report.h"
#include "scan/scan_view.h"
#include "scan/startup_process_index.h"
#include "sysinfo/startup_entries.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

constexpr int kProcessCount = 500;
constexpr int kStartupValueCount = 2000;
constexpr int kServiceCount = 300;
constexpr int kFolderItemCount = 200;
constexpr size_t kFileLength = size_t{1} << 20;
constexpr int kRounds = 3;
constexpr double kTarget = 1.2;
constexpr uint32_t kHitId = 1001;
constexpr const char* kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

namespace fs = std::filesystem;

double Timed(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string Number(int n) {
  std::string text = std::to_string(n);
  return std::string(text.size() < 4 ? 4 - text.size() : 0, '0') + text;
}

struct ReportMachine {
  sentrel::sim::ScratchRoot root;
  sentrel::sim::SimMachine machine{root.Path()};
  sentrel::ScriptedPrompter prompter;
  sentrel::App app{machine, prompter};
  int fileCount = 0;

  // Each file's bytes differ from the first block on, so no two digests are alike.
  std::string Put(const std::string& windowsPath) {
    std::string relative = windowsPath.substr(3);
    std::replace(relative.begin(), relative.end(), '\\', '/');
    const fs::path host = machine.Root() / "C" / relative;
    fs::create_directories(host.parent_path());
    std::string bytes(kFileLength, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 31 + fileCount * 7) & 0xFF);
    bytes.replace(0, windowsPath.size(), windowsPath);
    std::ofstream(host, std::ios::binary) << bytes;
    ++fileCount;
    return windowsPath;
  }

  // The report's scan ends the program the database names; each round starts with it running.
  void RestartHit() {
    const auto& table = machine.ProcessTable().Table();
    if (std::none_of(table.begin(), table.end(), [](const auto& p) { return p.id == kHitId; })) {
      machine.ProcessTable().Add({.id = kHitId, .executable = "p0001.exe", .fullPath = "C:\\Programs\\p0001.exe"});
    }
  }

  ReportMachine() {
    auto& files = machine.Files();
    files.PutFile(files.ProgramFolder() + "RegBase.rgk", std::string("1\r\n2\r\n") + kRunKey + "\r\nmachine\r\n");
    for (int n = 0; n < kProcessCount; ++n) {
      const std::string path = Put("C:\\Programs\\p" + Number(n) + ".exe");
      machine.ProcessTable().Add(
          {.id = static_cast<uint32_t>(1000 + n), .executable = "p" + Number(n) + ".exe", .fullPath = path});
    }
    auto run = machine.GetRegistry().OpenKey(sentrel::RegistryRoot::LocalMachine, kRunKey,
                                             sentrel::KeyOpenMode::CreateIfMissing);
    for (int n = 0; n < kStartupValueCount; ++n) {
      const std::string path = Put("C:\\Startup Programs\\s" + Number(n) + ".exe");
      run->WriteValue("value" + Number(n), {sentrel::RegistryValueType::String, "\"" + path + "\" /background"});
    }
    for (int n = 0; n < kServiceCount; ++n) {
      sentrel::sim::SimService service;
      service.keyName = "svc" + Number(n);
      service.displayName = "Service " + Number(n);
      service.config.binaryPath = Put("C:\\Services\\svc" + Number(n) + ".exe") + " -k";
      service.config.startType = sentrel::ServiceStartType::Automatic;
      service.state = sentrel::ServiceState::Running;
      machine.ServiceTable().Add(service);
    }
    const std::string startupFolder = "C:\\Users\\user\\Startup";
    for (int n = 0; n < kFolderItemCount; ++n) Put(startupFolder + "\\item" + Number(n) + ".exe");
    auto shellFolders = machine.GetRegistry().OpenKey(
        sentrel::RegistryRoot::CurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
        sentrel::KeyOpenMode::CreateIfMissing);
    shellFolders->WriteValue("Startup", {sentrel::RegistryValueType::String, startupFolder});

    std::string source = "Report bench database 2024-06-01 \r\n[Start]\r\n";
    for (int n = 0; n < 100; ++n)
      source += "[Bench.Missing" + std::to_string(n) + "]:C:\\Gone\\g" + Number(n) + ".exe\r\n";
    source += "[Bench.Hit]:C:\\Programs\\p0001.exe\r\n_end\r\n";
    sentrel::PackResult packed = sentrel::PackDatabaseSource(source);
    files.PutFile(files.ProgramFolder() + "files.dat", *packed.fileBytes);
    app.Database().Load(files, files.ProgramFolder() + "files.dat");
  }
};

}  // namespace

int main() {
  ReportMachine bench;
  std::printf("%d files of %zu KiB written\n", bench.fileCount, kFileLength / 1024);
  sentrel::MachineIndexSources sources(bench.app);
  sentrel::SystemFolders folders(bench.machine);
  sentrel::MemoryScanView scanPage(bench.app);
  const std::string path = bench.machine.Files().ProgramFolder() + "Information.txt";
  double bestIndex = 1e30, bestReport = 1e30;
  for (int round = 0; round < kRounds; ++round) {
    bench.RestartHit();
    const double index = Timed([&] {
      sentrel::RefreshStartupRecords(bench.app);
      sentrel::BuildStartupAndProcessIndex(bench.app, sources, folders);
    });
    bench.RestartHit();
    const double report = Timed([&] {
      if (sentrel::BuildFullReport(bench.app, scanPage, {}, path) != sentrel::ReportBuildStatus::kWritten) {
        std::fprintf(stderr, "the report was not written\n");
        std::exit(2);
      }
    });
    bestIndex = std::min(bestIndex, index);
    bestReport = std::min(bestReport, report);
    std::printf("round %d: index %.2f s, report %.2f s\n", round + 1, index, report);
  }
  const size_t indexLines = bench.app.startupIndex.Count();
  std::printf("index: %zu lines; report: %ju bytes\n", indexLines,
              static_cast<uintmax_t>(bench.machine.Files().FileLength(path).value_or(0)));
  const bool met = bench_support::ReportAtMost("report / index alone", bestReport, bestIndex, kTarget);
  return met ? 0 : 1;
}
