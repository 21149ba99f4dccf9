#include "scan/startup_process_index.h"

#include "core/text.h"
#include "paths/file_info.h"
#include "paths/file_reference.h"
#include "scan/scan_context.h"
#include "sysinfo/ini_startup_lines.h"
#include "sysinfo/process_list.h"
#include "sysinfo/service_control.h"
#include "sysinfo/startup_programs.h"

#include <exception>
#include <unordered_map>

namespace sentrel {
namespace {

class IndexBuilder {
 public:
  IndexBuilder(ScanContext& app, IndexSources& sources, SystemFolders& folders)
      : app_(app), sources_(sources), folders_(folders), files_(app.GetPlatform().GetFileSystem()) {}

  // A file that runs and also starts (or runs twice) is read once: its lines differ only
  // in their kind word, and the file does not change while the index is built.
  void Add(std::string_view kind, const std::string& path) {
    sources_.ShowProgress(path);
    auto [known, added] = facts_.try_emplace(ToLower1252(path));
    if (added) known->second = {FileDigestText(files_, path), FileSize(files_, path)};
    app_.startupIndex.Add(IndexLine(kind, path, known->second.digest, known->second.size));
  }

  std::string Resolve(std::string_view reference) { return ResolveFileReference(reference, folders_, files_); }

  void AddRunningProcesses() {
    ProcessList processes;
    ListRunningProcesses(app_.GetPlatform().GetProcesses(), processes, true);
    for (const auto& process : processes) {
      app_.PumpMessages();
      if (IsFilePresent(files_, process.text)) Add(kProcessKind, process.text);
    }
  }

  // A value whose data names no file still gives its line, with an empty path.
  void AddStartupValues() {
    for (const auto& record : app_.startupRecords) Add(kRegRunKind, Resolve(record.valueData));
  }

  void AddResolved(std::string_view kind, const std::vector<std::string>& references, bool pump) {
    for (const auto& reference : references) {
      if (pump) app_.PumpMessages();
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

 private:
  ScanContext& app_;
  IndexSources& sources_;
  SystemFolders& folders_;
  FileSystem& files_;
  struct FileFacts {
    std::string digest;
    uint64_t size = 0;
  };
  std::unordered_map<std::string, FileFacts> facts_;
};

// One step that fails (a list that cannot be read, a path the file system cannot take,
// memory running out on a huge file) ends there with what it added; the steps after it
// still run, so one odd entry cannot hide every later process, service or hook.
template <typename Step>
bool RunStep(Step step) {
  try {
    step();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

bool BuildStartupAndProcessIndex(ScanContext& app, IndexSources& sources, SystemFolders& folders) {
  app.startupIndex.Clear();
  IndexBuilder builder(app, sources, folders);
  bool whole = RunStep([&] { builder.AddRunningProcesses(); });
  whole &= RunStep([&] { builder.AddStartupValues(); });
  whole &= RunStep(
      [&] { builder.AddResolved(app.Message(MessageId::kStartupKind), sources.StartupFolderCommands(), true); });
  whole &= RunStep([&] { builder.AddResolved(app.Message(MessageId::kServiceKind), sources.ServicePaths(), true); });
  whole &= RunStep([&] { builder.AddResolved(kSystemIniKind, sources.SystemIniLines(), false); });
  whole &= RunStep([&] { builder.AddClassRegistrations(); });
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
