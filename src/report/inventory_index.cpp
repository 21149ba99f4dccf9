/*
 * Adapts a gathered MachineInventory to the IndexSources interface. Each method copies one field
 * of the inventory into the plain list of strings the index builder asks for, and ShowProgress
 * passes each path on to the optional progress sink. Nothing is read from the machine here, so the
 * index sees the very data the report's other parts show.
 */
#include "report/inventory_index.h"

namespace sentrel {

// A source the inventory could not read gives the index nothing of its kind, as the
// windows' empty lists do.
std::vector<std::string> InventoryIndexSources::StartupFolderCommands() {
  std::vector<std::string> commands;
  if (!inventory_.startupFolder) return commands;
  for (const StartupProgram& program : *inventory_.startupFolder) commands.push_back(program.command);
  return commands;
}

std::vector<std::string> InventoryIndexSources::ServicePaths() {
  std::vector<std::string> paths;
  if (!inventory_.services) return paths;
  for (const InventoryService& service : *inventory_.services) {
    const std::vector<std::string>& columns = service.row.subItems;
    // A service row too short to hold the path column still adds an empty string, so the list
    // keeps one entry per service.
    paths.push_back(columns.size() > kServicePathColumn ? columns[kServicePathColumn] : std::string());
  }
  return paths;
}

std::vector<std::string> InventoryIndexSources::SystemIniLines() {
  std::vector<std::string> texts;
  if (!inventory_.systemIniLines) return texts;
  for (const IniStartupLine& line : *inventory_.systemIniLines) texts.push_back(line.text);
  return texts;
}

std::optional<std::vector<std::string>> InventoryIndexSources::ProcessPaths() {
  std::vector<std::string> paths;
  // An unread process list gives an engaged empty list here, not nullopt; the same holds for the
  // startup values below.
  if (!inventory_.processes) return paths;
  for (const ProcessEntry& process : *inventory_.processes) paths.push_back(process.text);
  return paths;
}

std::optional<std::vector<std::string>> InventoryIndexSources::StartupValueData() {
  std::vector<std::string> data;
  if (!inventory_.startupValues) return data;
  for (const InventoryStartupValue& value : *inventory_.startupValues) data.push_back(value.data);
  return data;
}

void InventoryIndexSources::ShowProgress(const std::string& path) {
  if (progress_ != nullptr) progress_->ShowProgress(path);
}

}  // namespace sentrel
