/*
 * Turns a machine inventory and the startup and process index into a Snapshot: one list of records
 * per kind, each record a vector of text fields. CollectSnapshot fills each kind through Collect,
 * which runs a filling lambda over a RecordList that drops records whose leading identity fields
 * repeat. A kind whose source was not read, or whose filling threw, is left nullopt. The files
 * kind is parsed back from the index lines by SplitIndexLine, so the index held in app must be
 * built before collecting, as TakeMachineSnapshot does.
 */
#include "report/machine_snapshot.h"

#include "core/text.h"
#include "paths/system_folders.h"
#include "report/inventory_index.h"
#include "scan/scan_context.h"
#include "scan/startup_process_index.h"
#include "sysinfo/registry_roots.h"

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
    // The identity is the first identityFields fields, lowercased and each closed by a unit
    // separator, so ("ab","c") and ("a","bc") stay two names. A record with fewer fields uses the
    // fields it has.
    for (size_t i = 0; i < identityFields_ && i < fields.size(); ++i) name += ToLower1252(fields[i]) + '\x1f';
    if (seen_.insert(std::move(name)).second) records_.push_back({std::move(fields)});
  }
  // Moves the records out, so it belongs after the last Add.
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
    // A fill that returns false means its source was not read, and the snapshot keeps that as
    // nullopt rather than as an empty list.
    if (!fill(list)) return std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;
  }
  return list.Take();
}

// The program's own executables in its folder: the window and the console each see itself
// running, so a report from one and a comparison from the other would always differ by it.
constexpr std::string_view kOwnPrograms[] = {"sentrel.exe", "sentrel-cli.exe"};

bool IsOwnProgram(FileSystem& files, std::string_view path) {
  for (std::string_view name : kOwnPrograms) {
    // The whole path must equal the program folder plus the name, ignoring ASCII case; the same
    // name in another folder is kept.
    if (EqualsAsciiNoCase(path, files.ProgramFolder() + std::string(name))) return true;
  }
  return false;
}

bool IsHexDigest(std::string_view text) {
  // Only lowercase hex counts, so an uppercase digest fails.
  return text.size() == 32 &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

// "<kind word><path>[<digest>][<size>]": the kind word is the index's own, a word and a blank.
bool SplitIndexLine(std::string_view line, SnapshotRecord& record) {
  if (line.size() < 2 || line.back() != ']') return false;
  const size_t sizeOpen = line.rfind('[');
  // The size bracket needs at least 34 characters before it: the digest's 32 and its two brackets.
  if (sizeOpen == std::string_view::npos || sizeOpen < 34) return false;
  const std::string_view size = line.substr(sizeOpen + 1, line.size() - sizeOpen - 2);
  if (size.empty() || !std::all_of(size.begin(), size.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  // Trace P C:\a[32 hex digits][12]: sizeOpen is 40, so digestOpen is 6, the '[' right after the
  // path, and line[39] is the digest's ']'.
  const size_t digestOpen = sizeOpen - 34;
  if (line[digestOpen] != '[' || line[sizeOpen - 1] != ']') return false;
  const std::string_view digest = line.substr(digestOpen + 1, 32);
  if (!IsHexDigest(digest)) return false;
  const std::string_view kindAndPath = line.substr(0, digestOpen);
  // The kind runs up to the first blank and the path is the rest, so a path holding blanks or
  // brackets stays whole.
  const size_t blank = kindAndPath.find(' ');
  if (blank == std::string_view::npos) return false;
  record.fields = {std::string(kindAndPath.substr(0, blank)), std::string(kindAndPath.substr(blank + 1)),
                   std::string(digest), std::string(size)};
  return true;
}

Snapshot CollectSnapshot(ScanContext& app, const MachineInventory& inventory) {
  SystemInfo& system = app.GetPlatform().GetSystemInfo();
  FileSystem& files = app.GetPlatform().GetFileSystem();
  Snapshot snapshot;
  const LocalTime now = system.Now();
  snapshot.created = system.FormatShortDate(now) + " " + system.FormatLongTime(now);
  snapshot.computer = system.ComputerName();
  snapshot.user = system.UserName();
  snapshot.elevated = system.Elevated();

  snapshot.Of(SnapshotKind::kProcesses) = Collect(SnapshotKind::kProcesses, [&](RecordList& list) {
    if (!inventory.processes) return false;
    for (const ProcessEntry& process : *inventory.processes) {
      if (!process.text.empty() && !IsOwnProgram(files, process.text)) list.Add({process.text});
    }
    return true;
  });
  snapshot.Of(SnapshotKind::kStartupValues) = Collect(SnapshotKind::kStartupValues, [&](RecordList& list) {
    if (!inventory.startupValues) return false;
    for (const InventoryStartupValue& value : *inventory.startupValues) {
      // The key path keeps its trailing backslash, and the name and data are separate fields
      // rather than one line as in the report.
      list.Add({std::string(RegistryRootName(value.rootNumber)) + "\\" + value.keyPath + "\\", value.name, value.data});
    }
    return true;
  });
  snapshot.Of(SnapshotKind::kStartupFolder) = Collect(SnapshotKind::kStartupFolder, [&](RecordList& list) {
    if (!inventory.startupFolder) return false;
    for (const StartupProgram& program : *inventory.startupFolder) {
      list.Add({program.programFile, program.name, program.command});
    }
    return true;
  });
  snapshot.Of(SnapshotKind::kIniLines) = Collect(SnapshotKind::kIniLines, [&](RecordList& list) {
    const std::pair<std::string_view, const std::optional<std::vector<IniStartupLine>>*> files[] = {
        {kWinIniName, &inventory.winIniLines}, {kSystemIniName, &inventory.systemIniLines}};
    for (const auto& [file, lines] : files) {
      // An unread INI file is skipped, not failed, so this kind is nullopt only when filling
      // throws.
      if (!*lines) continue;
      for (const IniStartupLine& line : **lines) list.Add({std::string(file), line.text});
    }
    return true;
  });
  snapshot.Of(SnapshotKind::kFilterDrivers) = Collect(SnapshotKind::kFilterDrivers, [&](RecordList& list) {
    if (!inventory.filterDrivers) return false;
    for (const KeyboardFilter& filter : *inventory.filterDrivers) list.Add({filter.name, filter.driverFile});
    return true;
  });
  snapshot.Of(SnapshotKind::kServices) = Collect(SnapshotKind::kServices, [&](RecordList& list) {
    if (!inventory.services) return false;
    for (const InventoryService& service : *inventory.services) {
      const ServiceRow& row = service.row;
      auto column = [&row](int index) {
        // A row without the column gives an empty field, so every service record has five fields.
        return static_cast<int>(row.subItems.size()) > index ? row.subItems[index] : std::string();
      };
      list.Add({service.keyName, row.caption, column(kServicePathColumn), column(kServiceStateColumn),
                column(kServiceStartTypeColumn)});
    }
    return true;
  });
  snapshot.Of(SnapshotKind::kFiles) = Collect(SnapshotKind::kFiles, [&](RecordList& list) {
    for (const std::string& line : app.startupIndex.Lines()) {
      SnapshotRecord record;
      if (!SplitIndexLine(line, record)) continue;
      // The kind word gets its blank back before it is compared with the index's process kind;
      // only process lines for the program's own executables are dropped.
      if (record.fields[0] + " " == kProcessKind && IsOwnProgram(files, record.fields[1])) continue;
      list.Add(std::move(record.fields));
    }
    return true;
  });
  snapshot.Of(SnapshotKind::kAutostart) = Collect(SnapshotKind::kAutostart, [&](RecordList& list) {
    if (!inventory.autostart) return false;
    for (const AutostartEntry& entry : *inventory.autostart) {
      list.Add({entry.location, entry.name, entry.launch, entry.category, entry.image});
    }
    return true;
  });
  return snapshot;
}

Snapshot TakeMachineSnapshot(ScanContext& app) {
  // The index is built over this same inventory before collecting, because the files kind reads
  // the index held in app; no progress sink is given.
  const MachineInventory inventory = GatherMachineInventory(app);
  SystemFolders folders(app.GetPlatform());
  InventoryIndexSources sources(inventory);
  BuildStartupAndProcessIndex(app, sources, folders);
  return CollectSnapshot(app, inventory);
}

}  // namespace sentrel
