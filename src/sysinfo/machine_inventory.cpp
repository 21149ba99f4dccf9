/*
 * Reads every startup and running-program source into one MachineInventory, each through Gather,
 * so a source that throws leaves only its own field empty and the sources after it are still read.
 * The per-source helpers are also called alone, and GatherMachineInventory calls them in a fixed
 * order. Services go through the SystemContext overload of ListServiceRows, which pumps the App's
 * messages between rows.
 */
#include "sysinfo/machine_inventory.h"

#include "sysinfo/startup_base.h"
#include "sysinfo/system_context.h"

#include <exception>
#include <utility>

namespace sentrel {
namespace {

std::optional<std::vector<InventoryService>> GatherServices(SystemContext& app) {
  std::vector<InventoryService> services;
  const bool listed = ListServiceRows(app, [&services](ServiceRow row) {
    // Copied out first because the row itself is moved into the same entry, so the key name is
    // never taken from a row already moved from.
    std::string keyName = row.keyName;
    services.push_back({std::move(keyName), std::move(row)});
  });
  if (!listed) return std::nullopt;
  return services;
}

// One source that fails (a path the file system cannot take, memory running out) is
// nothing; the sources after it are still read.
template <typename T, typename Read>
std::optional<T> Gather(Read read) {
  // Only exceptions derived from std::exception are caught; anything else thrown leaves
  // GatherMachineInventory.
  try {
    return read();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

std::optional<ProcessList> GatherRunningProcesses(Platform& platform) {
  ProcessList processes;
  // Full paths are asked for, so an entry holds the executable's path wherever the process could
  // be opened.
  if (!ListRunningProcesses(platform.GetProcesses(), processes, /*fullPaths=*/true)) return std::nullopt;
  return processes;
}

std::optional<std::vector<InventoryStartupValue>> GatherStartupValues(Platform& platform) {
  // The vector exists only once ReadStartupBase calls its first callback, which creates it. The
  // value callback appends to it and relies on that first callback having run; if it is never
  // called, the result is nothing.
  std::optional<std::vector<InventoryStartupValue>> values;
  ReadStartupBase(
      platform.GetFileSystem(), platform.GetRegistry(), [&values](int) { values.emplace(); },
      [&values](const StartupBaseEntry& entry, RegistryKey&, const std::string& name, const std::string& data) {
        values->push_back({entry.rootNumber, entry.root, entry.keyPath, name, data});
      });
  return values;
}

std::vector<StartupProgram> GatherStartupFolderItems(Platform& platform) {
  std::vector<StartupProgram> items;
  // Items are appended folder by folder in the order of kFolderStartupCodes.
  for (std::string_view code : kFolderStartupCodes) {
    for (StartupProgram& program : LoadFolderStartupPrograms(platform, code)) items.push_back(std::move(program));
  }
  return items;
}

MachineInventory GatherMachineInventory(SystemContext& app) {
  Platform& platform = app.GetPlatform();
  FileSystem& files = platform.GetFileSystem();
  MachineInventory inventory;
  inventory.processes = Gather<ProcessList>([&] { return GatherRunningProcesses(platform); });
  inventory.startupValues = Gather<std::vector<InventoryStartupValue>>([&] { return GatherStartupValues(platform); });
  // GatherStartupFolderItems returns a plain vector, so this source is nothing only when reading
  // it throws.
  inventory.startupFolder = Gather<std::vector<StartupProgram>>(
      [&]() -> std::optional<std::vector<StartupProgram>> { return GatherStartupFolderItems(platform); });
  inventory.winIniLines = Gather<std::vector<IniStartupLine>>([&] { return ReadIniStartupLines(files, kWinIniName); });
  inventory.systemIniLines =
      Gather<std::vector<IniStartupLine>>([&] { return ReadIniStartupLines(files, kSystemIniName); });
  inventory.filterDrivers = Gather<std::vector<KeyboardFilter>>(
      [&]() -> std::optional<std::vector<KeyboardFilter>> { return ListKeyboardFilters(platform); });
  // Read with the app rather than the platform so that messages are pumped while each service is
  // queried.
  inventory.services = Gather<std::vector<InventoryService>>([&] { return GatherServices(app); });
  inventory.autostart = Gather<std::vector<AutostartEntry>>(
      [&]() -> std::optional<std::vector<AutostartEntry>> { return GatherAutostartEntries(platform); });
  return inventory;
}

}  // namespace sentrel
