/*
 * Keeps the test's process table and mirrors image locks into the file system. Adding a locking
 * process locks its file. Terminating one unlocks the file only when no remaining locking process
 * has the same path, compared without regard to case.
 */
#include "platform/sim/sim_processes.h"

#include "core/text.h"
#include "platform/sim/sim_file_system.h"

#include <algorithm>

namespace sentrel::sim {

void SimProcesses::Add(SimProcess process) {
  if (process.locksImage && process.fullPath) files_.LockFile(*process.fullPath);
  table_.push_back(std::move(process));
}

std::optional<std::vector<ProcessSnapshotEntry>> SimProcesses::Snapshot() {
  ++snapshots_;
  // The count rises even when snapshots are set to fail.
  if (snapshotFails_) return std::nullopt;
  std::vector<ProcessSnapshotEntry> entries;
  for (const auto& process : table_) entries.push_back({process.id, process.executable, process.parentId});
  return entries;
}

std::optional<std::string> SimProcesses::FullPath(uint32_t id) {
  auto found = std::find_if(table_.begin(), table_.end(), [id](const SimProcess& p) { return p.id == id; });
  // Gives nothing both for an unknown id and for a process without a full path.
  if (found == table_.end()) return std::nullopt;
  return found->fullPath;
}

// The image is released when the last running process that holds it ends.
bool SimProcesses::Terminate(uint32_t id) {
  auto found = std::find_if(table_.begin(), table_.end(), [id](const SimProcess& p) { return p.id == id; });
  if (found == table_.end() || !found->terminable) return false;
  // Copied before the erase, which invalidates found.
  const SimProcess ended = *found;
  terminated_.push_back(id);
  table_.erase(found);
  if (!ended.locksImage || !ended.fullPath) return true;
  // Another locking process with the same image, in any letter case, keeps the file locked.
  bool stillHeld = std::any_of(table_.begin(), table_.end(), [&ended](const SimProcess& p) {
    return p.locksImage && p.fullPath && EqualsNoCase(*p.fullPath, *ended.fullPath);
  });
  if (!stillHeld) files_.UnlockFile(*ended.fullPath);
  return true;
}

}  // namespace sentrel::sim
