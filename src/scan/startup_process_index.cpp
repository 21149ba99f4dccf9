#include "scan/startup_process_index.h"

#include "core/text.h"
#include "paths/file_facts_pool.h"
#include "paths/file_info.h"
#include "paths/file_reference.h"
#include "scan/scan_context.h"
#include "sysinfo/autostart_locations.h"
#include "sysinfo/ini_startup_lines.h"
#include "sysinfo/process_list.h"
#include "sysinfo/service_control.h"
#include "sysinfo/startup_programs.h"

#include <chrono>
#include <exception>
#include <optional>
#include <unordered_map>

namespace sentrel {
namespace {

// The steps run on this thread and queue each file as they meet it; the workers of the
// pool digest the files meanwhile, and the lines are then written in the order in which
// the steps met their files, so the index is the one that digesting them in turn gives.
// Abort is honoured between files: the workers take no further file, and the lines end
// before the first file that none of them took.
// The images of the autostart locations, beside the kinds of the header.
constexpr std::string_view kAutostartKind = "Autostart ";

class IndexBuilder {
 public:
  IndexBuilder(ScanContext& app, IndexSources& sources, SystemFolders& folders, unsigned workers)
      : app_(app),
        sources_(sources),
        folders_(folders),
        files_(app.GetPlatform().GetFileSystem()),
        pool_(files_, workers) {}

  // A file that runs and also starts (or runs twice) is read once: its lines differ only
  // in their kind word, and the file does not change while the index is built.
  void Add(std::string_view kind, const std::string& path) {
    sources_.ShowProgress(path);
    auto [known, added] = tasks_.try_emplace(ToLower1252(path), 0);
    if (added) known->second = pool_.Add(path);
    pending_.push_back({std::string(kind), path, known->second, step_});
  }

  std::string Resolve(std::string_view reference) { return ResolveFileReference(reference, folders_, files_); }

  // Keeps the windows alive; true once Abort has been pressed.
  bool PumpAndStop() {
    app_.PumpMessages();
    if (app_.abortRequested && !stopped_) {
      stopped_ = true;
      pool_.Stop();
    }
    return stopped_;
  }

  void AddRunningProcesses() {
    std::optional<std::vector<std::string>> paths = sources_.ProcessPaths();
    if (!paths) {
      ProcessList processes;
      ListRunningProcesses(app_.GetPlatform().GetProcesses(), processes, true);
      paths.emplace();
      for (ProcessEntry& process : processes) paths->push_back(std::move(process.text));
    }
    for (const auto& path : *paths) {
      if (PumpAndStop()) return;
      if (IsFilePresent(files_, path)) Add(kProcessKind, path);
    }
  }

  // A value whose data names no file still gives its line, with an empty path.
  void AddStartupValues() {
    if (std::optional<std::vector<std::string>> data = sources_.StartupValueData()) {
      for (const auto& text : *data) Add(kRegRunKind, Resolve(text));
      return;
    }
    for (const auto& record : app_.startupRecords) Add(kRegRunKind, Resolve(record.valueData));
  }

  void AddResolved(std::string_view kind, const std::vector<std::string>& references, bool pump) {
    for (const auto& reference : references) {
      if (pump && PumpAndStop()) return;
      const std::string path = Resolve(reference);
      if (!path.empty()) Add(kind, path);
    }
  }

  void AddClassRegistrations() {
    CollectClassRegistrationFiles(app_.GetPlatform().GetRegistry(), folders_, files_, app_.classRegistrations);
    for (const auto& path : app_.classRegistrations.Paths()) {
      if (!path.empty()) Add(kClsidKind, path);
    }
  }

  // The images of every autostart location that are there and that no other kind named
  // already (a Run value's program is its RegRun line; the scan checks it there).
  void AddAutostartImages() {
    for (const AutostartEntry& entry : GatherAutostartEntries(app_.GetPlatform())) {
      if (PumpAndStop()) return;
      if (tasks_.contains(ToLower1252(entry.image))) continue;
      // An image is a path, never a pattern: a stored "*" must not reach other files.
      if (entry.image.empty() || entry.image.find_first_of("*?") != std::string::npos) continue;
      const std::optional<uint32_t> attributes = files_.Attributes(entry.image);
      if (attributes && (*attributes & file_attribute::kDirectory) == 0) Add(kAutostartKind, entry.image);
    }
  }

  // One step that fails (a list that cannot be read, a path the file system cannot take,
  // memory running out on a huge file) ends there with what it added; the steps after it
  // still run, so one odd entry cannot hide every later process, service or hook. After
  // Abort no further step runs.
  template <typename Step>
  bool RunStep(Step step) {
    ++step_;
    if (stopped_) return true;
    try {
      step();
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }

  // A file whose digest raised an error ends its step there, as it did while the step ran:
  // false then.
  bool WriteLines() {
    bool whole = true;
    int failedStep = 0;
    for (const Pending& item : pending_) {
      if (item.step == failedStep) continue;
      FileFactsPool::TaskState state;
      while ((state = pool_.WaitFor(item.task, kPumpInterval)) == FileFactsPool::TaskState::kPending) PumpAndStop();
      if (state == FileFactsPool::TaskState::kDropped) return whole;
      const std::optional<FileFacts> facts = pool_.Facts(item.task);
      if (!facts) {
        whole = false;
        failedStep = item.step;
        continue;
      }
      app_.startupIndex.Add(IndexLine(item.kind, item.path, facts->digest, facts->size));
    }
    return whole;
  }

 private:
  // How often the windows are kept alive while the file next in turn is being digested.
  static constexpr std::chrono::milliseconds kPumpInterval{50};

  struct Pending {
    std::string kind;
    std::string path;
    size_t task;
    int step;
  };

  ScanContext& app_;
  IndexSources& sources_;
  SystemFolders& folders_;
  FileSystem& files_;
  FileFactsPool pool_;
  std::unordered_map<std::string, size_t> tasks_;  // by lower-case path
  std::vector<Pending> pending_;
  int step_ = 0;  // the steps count from 1
  bool stopped_ = false;
};

}  // namespace

bool BuildStartupAndProcessIndex(ScanContext& app, IndexSources& sources, SystemFolders& folders) {
  return BuildStartupAndProcessIndex(app, sources, folders, FileFactsPool::MachineWorkers());
}

bool BuildStartupAndProcessIndex(ScanContext& app, IndexSources& sources, SystemFolders& folders, unsigned workers) {
  app.startupIndex.Clear();
  IndexBuilder builder(app, sources, folders, workers);
  bool whole = builder.RunStep([&] { builder.AddRunningProcesses(); });
  whole &= builder.RunStep([&] { builder.AddStartupValues(); });
  whole &= builder.RunStep(
      [&] { builder.AddResolved(app.Message(MessageId::kStartupKind), sources.StartupFolderCommands(), true); });
  whole &=
      builder.RunStep([&] { builder.AddResolved(app.Message(MessageId::kServiceKind), sources.ServicePaths(), true); });
  whole &= builder.RunStep([&] { builder.AddResolved(kSystemIniKind, sources.SystemIniLines(), false); });
  whole &= builder.RunStep([&] { builder.AddClassRegistrations(); });
  whole &= builder.RunStep([&] { builder.AddAutostartImages(); });
  whole &= builder.WriteLines();
  return whole;
}

std::vector<std::string> MachineIndexSources::StartupFolderCommands() {
  std::vector<std::string> commands;
  for (std::string_view code : kFolderStartupCodes) {
    for (auto& program : LoadFolderStartupPrograms(app_.GetPlatform(), code)) commands.push_back(program.command);
  }
  return commands;
}

std::vector<std::string> MachineIndexSources::ServicePaths() {
  std::vector<std::string> paths;
  ListServiceRows(app_, [&paths](ServiceRow row) {
    paths.push_back(row.subItems.size() > kServicePathColumn ? row.subItems[kServicePathColumn] : std::string());
  });
  return paths;
}

std::vector<std::string> MachineIndexSources::SystemIniLines() {
  std::vector<std::string> texts;
  auto lines = ReadIniStartupLines(app_.GetPlatform().GetFileSystem(), kSystemIniName);
  if (!lines) return texts;
  for (auto& line : *lines) texts.push_back(line.text);
  return texts;
}

}  // namespace sentrel
