/*
 * Gathers the report manager's rows by reading the machine inventory once and passing each source
 * through one RowCollector, which sizes every file as it adds it and keeps rows in the order the
 * sources run. Each source runs under RunStep, so an exception in one source leaves the rows the
 * other sources add. MarkRowsNewSince then checks the finished rows against a snapshot's
 * processes, startup values and files.
 */
#include "report/report_manager_rows.h"

#include "core/text.h"
#include "paths/file_info.h"
#include "paths/file_reference.h"
#include "paths/system_folders.h"
#include "report/report_lists.h"
#include "report/snapshot.h"
#include "scan/class_registration.h"
#include "scan/scan_context.h"
#include "sysinfo/machine_inventory.h"
#include "sysinfo/registry_roots.h"

#include <exception>
#include <set>

namespace sentrel {
namespace {

// Holds the platform's file system and one SystemFolders built at construction, shared by every
// source's file resolution and sizing.
class RowCollector {
 public:
  explicit RowCollector(ScanContext& app)
      : app_(app), files_(app.GetPlatform().GetFileSystem()), folders_(app.GetPlatform()) {}

  // Every row is sized here, so the size column is filled the same way for all six sources.
  void Add(std::string_view id, std::string path, std::string key = {}) {
    const std::string size = std::to_string(FileSize(files_, path));
    rows_.push_back({std::string(id), std::move(path), size, std::move(key)});
  }

  void AddProcesses(const MachineInventory& inventory) {
    // Without a process list there are no process rows.
    if (!inventory.processes) return;
    for (const ProcessEntry& process : *inventory.processes) {
      // Only processes whose text names a file present on disk become rows.
      if (IsFilePresent(files_, process.text)) Add(report_row::kProcess, process.text);
    }
  }

  void AddClassRegistrations() {
    // Refills the App's shared class registration list first, so the rows match what the App holds
    // afterwards.
    CollectClassRegistrationFiles(app_.GetPlatform().GetRegistry(), folders_, files_, app_.classRegistrations);
    for (const std::string& path : app_.classRegistrations.Paths()) {
      if (!path.empty()) Add(report_row::kClassRegistration, path);
    }
  }

  // A value's data is listed as stored: a command line with arguments names no file, so
  // its size is 0.
  void AddStartupValues(const MachineInventory& inventory) {
    if (!inventory.startupValues) return;
    for (const InventoryStartupValue& value : *inventory.startupValues) {
      Add(report_row::kRegistryStartup, value.data,
          std::string(RegistryRootName(value.rootNumber)) + "\\" + value.keyPath + "\\");
    }
  }

  // useDetail takes the second column (a command or a service path) instead of the name, and pump
  // keeps the App's windows alive between items.
  void AddResolved(std::string_view id, const std::vector<ReportListRow>& items, bool useDetail, bool pump) {
    for (const ReportListRow& item : items) {
      if (pump) app_.PumpMessages();
      // A row without the text (a list's placeholder row) is passed over.
      if (useDetail && !item.detail) continue;
      std::string path = ResolveFileReference(useDetail ? *item.detail : item.name, folders_, files_);
      // An item whose text resolves to no file adds no row.
      if (!path.empty()) Add(id, std::move(path));
    }
  }

  std::vector<ReportManagerRow> Take() { return std::move(rows_); }

 private:
  ScanContext& app_;
  FileSystem& files_;
  SystemFolders folders_;
  std::vector<ReportManagerRow> rows_;
};

template <typename Step>
void RunStep(Step step) {
  // Only std::exception and types derived from it are caught. Rows added before the throw stay in
  // the list.
  try {
    step();
  } catch (const std::exception&) {
  }
}

}  // namespace

std::vector<ReportManagerRow> CollectReportManagerRows(ScanContext& app) {
  RowCollector rows(app);
  // Read once and shared by the steps that need it, so all rows describe one reading of the
  // machine.
  const MachineInventory inventory = GatherMachineInventory(app);
  RunStep([&] { rows.AddProcesses(inventory); });
  RunStep([&] { rows.AddClassRegistrations(); });
  RunStep([&] { rows.AddStartupValues(inventory); });
  RunStep([&] { rows.AddResolved(report_row::kStartupFolder, StartupFolderRows(inventory), true, true); });
  RunStep([&] { rows.AddResolved(report_row::kService, ServiceRows(inventory), true, true); });
  RunStep([&] { rows.AddResolved(report_row::kSystemIni, IniStartupRows(inventory.systemIniLines), false, false); });
  return rows.Take();
}

void MarkRowsNewSince(const Snapshot& snapshot, std::vector<ReportManagerRow>& rows) {
  // Each kind's names in lower case, as Windows compares paths, keys and data.
  auto names = [&snapshot](SnapshotKind kind, size_t first, size_t second) -> std::optional<std::set<std::string>> {
    const auto& records = snapshot.Of(kind);
    if (!records) return std::nullopt;
    std::set<std::string> set;
    for (const SnapshotRecord& record : *records) {
      std::string name = ToLower1252(record.fields.at(first));
      // The key and the data are joined with \x1f, so the boundary between them stays unambiguous.
      // The row side at the startup value check is built the same way. For example, key "x" with
      // data "C:\A.EXE" becomes "x\x1fc:\a.exe".
      if (second != first) name += '\x1f' + ToLower1252(record.fields.at(second));
      set.insert(std::move(name));
    }
    return set;
  };
  const auto processes = names(SnapshotKind::kProcesses, 0, 0);
  const auto values = names(SnapshotKind::kStartupValues, 0, 2);
  const auto files = names(SnapshotKind::kFiles, 1, 1);
  for (ReportManagerRow& row : rows) {
    if (row.id == report_row::kProcess) {
      // A kind the snapshot lacks gives nullopt here, so no row is marked new.
      row.newSinceSnapshot = processes && !processes->contains(ToLower1252(row.fileName));
    } else if (row.id == report_row::kRegistryStartup) {
      row.newSinceSnapshot = values && !values->contains(ToLower1252(row.key) + '\x1f' + ToLower1252(row.fileName));
    } else {
      // Class registration, startup folder, service and System.ini rows are all looked up among
      // the files' paths, whatever kind word the file record carries.
      row.newSinceSnapshot = files && !files->contains(ToLower1252(row.fileName));
    }
  }
}

}  // namespace sentrel
