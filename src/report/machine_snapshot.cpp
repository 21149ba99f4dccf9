#include "report/machine_snapshot.h"

#include "core/text.h"
#include "paths/system_folders.h"
#include "scan/scan_context.h"
#include "scan/startup_process_index.h"
#include "sysinfo/ini_startup_lines.h"
#include "sysinfo/keyboard_filters.h"
#include "sysinfo/process_list.h"
#include "sysinfo/registry_roots.h"
#include "sysinfo/service_control.h"
#include "sysinfo/startup_base.h"
#include "sysinfo/startup_entries.h"
#include "sysinfo/startup_programs.h"

#include <algorithm>
#include <exception>
#include <set>

namespace sentrel {
namespace {

// Keeps the first record of each name, so a key listed twice in the startup base or a
// program running twice is one item.
class RecordList {
 public:
  explicit RecordList(size_t identityFields) : identityFields_(identityFields) {}

  void Add(std::vector<std::string> fields) {
    std::string name;
    for (size_t i = 0; i < identityFields_ && i < fields.size(); ++i) name += ToLower1252(fields[i]) + '\x1f';
    if (seen_.insert(std::move(name)).second) records_.push_back({std::move(fields)});
  }
  std::vector<SnapshotRecord> Take() { return std::move(records_); }

 private:
  size_t identityFields_;
  std::set<std::string> seen_;
  std::vector<SnapshotRecord> records_;
};

template <typename Fill>
std::optional<std::vector<SnapshotRecord>> Collect(SnapshotKind kind, Fill fill) {
  RecordList list(KindInfo(kind).identityFields);
  try {
    if (!fill(list)) return std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;
  }
  return list.Take();
}

bool IsHexDigest(std::string_view text) {
  return text.size() == 32 &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

// "<kind word><path>[<digest>][<size>]": the kind word is the index's own, a word and a blank.
bool SplitIndexLine(std::string_view line, SnapshotRecord& record) {
  if (line.size() < 2 || line.back() != ']') return false;
  const size_t sizeOpen = line.rfind('[');
  if (sizeOpen == std::string_view::npos || sizeOpen < 34) return false;
  const std::string_view size = line.substr(sizeOpen + 1, line.size() - sizeOpen - 2);
  if (size.empty() || !std::all_of(size.begin(), size.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  const size_t digestOpen = sizeOpen - 34;
  if (line[digestOpen] != '[' || line[sizeOpen - 1] != ']') return false;
  const std::string_view digest = line.substr(digestOpen + 1, 32);
  if (!IsHexDigest(digest)) return false;
  const std::string_view kindAndPath = line.substr(0, digestOpen);
  const size_t blank = kindAndPath.find(' ');
  if (blank == std::string_view::npos) return false;
  record.fields = {std::string(kindAndPath.substr(0, blank)), std::string(kindAndPath.substr(blank + 1)),
                   std::string(digest), std::string(size)};
  return true;
}

Snapshot CollectSnapshot(ScanContext& app) {
  Platform& platform = app.GetPlatform();
  FileSystem& files = platform.GetFileSystem();
  SystemInfo& system = platform.GetSystemInfo();
  Snapshot snapshot;
  const LocalTime now = system.Now();
  snapshot.created = system.FormatShortDate(now) + " " + system.FormatLongTime(now);

  snapshot.Of(SnapshotKind::kProcesses) = Collect(SnapshotKind::kProcesses, [&](RecordList& list) {
    ProcessList processes;
    ListRunningProcesses(platform.GetProcesses(), processes, /*fullPaths=*/true);
    for (ProcessEntry& process : processes) {
      if (!process.text.empty()) list.Add({std::move(process.text)});
    }
    return true;
  });
  snapshot.Of(SnapshotKind::kStartupValues) = Collect(SnapshotKind::kStartupValues, [&](RecordList& list) {
    ReadStartupBase(
        files, platform.GetRegistry(), nullptr,
        [&list](const StartupBaseEntry& entry, RegistryKey&, const std::string& name, const std::string& data) {
          list.Add({std::string(RegistryRootName(entry.rootNumber)) + "\\" + entry.keyPath + "\\", name, data});
        });
    return true;
  });
  snapshot.Of(SnapshotKind::kStartupFolder) = Collect(SnapshotKind::kStartupFolder, [&](RecordList& list) {
    for (std::string_view code : kFolderStartupCodes) {
      for (StartupProgram& program : LoadFolderStartupPrograms(platform, code)) {
        list.Add({std::move(program.programFile), std::move(program.name), std::move(program.command)});
      }
    }
    return true;
  });
  snapshot.Of(SnapshotKind::kIniLines) = Collect(SnapshotKind::kIniLines, [&](RecordList& list) {
    for (std::string_view file : {kWinIniName, kSystemIniName}) {
      std::optional<std::vector<IniStartupLine>> lines = ReadIniStartupLines(files, file);
      if (!lines) continue;
      for (IniStartupLine& line : *lines) list.Add({std::string(file), std::move(line.text)});
    }
    return true;
  });
  snapshot.Of(SnapshotKind::kFilterDrivers) = Collect(SnapshotKind::kFilterDrivers, [&](RecordList& list) {
    for (KeyboardFilter& filter : ListKeyboardFilters(platform)) {
      list.Add({std::move(filter.name), std::move(filter.driverFile)});
    }
    return true;
  });
  snapshot.Of(SnapshotKind::kServices) = Collect(SnapshotKind::kServices, [&](RecordList& list) {
    return ListServiceRows(app, [&list](ServiceRow row) {
      auto column = [&row](int index) {
        return static_cast<int>(row.subItems.size()) > index ? row.subItems[index] : std::string();
      };
      list.Add({column(kServiceKeyNameColumn), row.caption, column(kServicePathColumn), column(kServiceStateColumn),
                column(kServiceStartTypeColumn)});
    });
  });
  snapshot.Of(SnapshotKind::kFiles) = Collect(SnapshotKind::kFiles, [&](RecordList& list) {
    for (const std::string& line : app.startupIndex.Lines()) {
      SnapshotRecord record;
      if (SplitIndexLine(line, record)) list.Add(std::move(record.fields));
    }
    return true;
  });
  return snapshot;
}

Snapshot TakeMachineSnapshot(ScanContext& app) {
  RefreshStartupRecords(app);
  SystemFolders folders(app.GetPlatform());
  MachineIndexSources sources(app);
  BuildStartupAndProcessIndex(app, sources, folders);
  return CollectSnapshot(app);
}

}  // namespace sentrel
