#include "platform/sim/sim_processes.h"

#include <algorithm>

namespace sentrel::sim {

std::optional<std::vector<ProcessSnapshotEntry>> SimProcesses::Snapshot() {
  if (snapshotFails_) return std::nullopt;
  std::vector<ProcessSnapshotEntry> entries;
  for (const auto& process : table_) entries.push_back({process.id, process.executable});
  return entries;
}

std::optional<std::string> SimProcesses::FullPath(uint32_t id) {
  auto found = std::find_if(table_.begin(), table_.end(), [id](const SimProcess& p) { return p.id == id; });
  if (found == table_.end()) return std::nullopt;
  return found->fullPath;
}

bool SimProcesses::Terminate(uint32_t id) {
  auto found = std::find_if(table_.begin(), table_.end(), [id](const SimProcess& p) { return p.id == id; });
  if (found == table_.end() || !found->terminable) return false;
  terminated_.push_back(id);
  table_.erase(found);
  return true;
}

}  // namespace sentrel::sim
