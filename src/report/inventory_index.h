// The startup and process index built over the machine's inventory, so that the detail part
// of a report and its snapshot list the very processes, values, items and services that the
// report's other parts list.
#pragma once

#include "scan/startup_process_index.h"
#include "sysinfo/machine_inventory.h"

namespace sentrel {

class InventoryIndexSources : public IndexSources {
 public:
  // progress, when given, is told each path (a window's status bar).
  explicit InventoryIndexSources(const MachineInventory& inventory, IndexSources* progress = nullptr)
      : inventory_(inventory), progress_(progress) {}

  std::vector<std::string> StartupFolderCommands() override;
  std::vector<std::string> ServicePaths() override;
  std::vector<std::string> SystemIniLines() override;
  std::optional<std::vector<std::string>> ProcessPaths() override;
  std::optional<std::vector<std::string>> StartupValueData() override;
  void ShowProgress(const std::string& path) override;

 private:
  const MachineInventory& inventory_;
  IndexSources* progress_;
};

}  // namespace sentrel
