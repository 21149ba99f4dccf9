// What runs and starts on the machine, read in one go into plain data: the running
// processes, the startup values of the startup base, the Startup folder items, the
// services, the keyboard filter drivers and the startup lines of the two INI files. The
// full report, its snapshot and the comparison with a snapshot read this one inventory,
// so they cannot come to describe different machines; a new startup place is added here
// and to the renderers that show it.
#pragma once

#include "platform/platform.h"
#include "sysinfo/autostart_locations.h"
#include "sysinfo/ini_startup_lines.h"
#include "sysinfo/keyboard_filters.h"
#include "sysinfo/process_list.h"
#include "sysinfo/service_control.h"
#include "sysinfo/startup_programs.h"

#include <optional>
#include <string>
#include <vector>

namespace sentrel {

class SystemContext;

struct InventoryStartupValue {
  int rootNumber = 0;
  RegistryRoot root = RegistryRoot::CurrentUser;
  std::string keyPath;
  std::string name;
  std::string data;
};

struct InventoryService {
  std::string keyName;  // from the service list itself, also when the configuration cannot be read
  ServiceRow row;       // as the service lists show it
};

// A source that could not be read at all is nothing, never an empty list: a reader then
// knows that it cannot say what is there.
struct MachineInventory {
  // As ListRunningProcesses gives them with full paths; nothing without a process snapshot.
  std::optional<ProcessList> processes;
  // Nothing when the startup base is missing or does not start with its count.
  std::optional<std::vector<InventoryStartupValue>> startupValues;
  // The user's Startup folder, then the common one.
  std::optional<std::vector<StartupProgram>> startupFolder;
  // Nothing when the Windows folder is not known.
  std::optional<std::vector<IniStartupLine>> winIniLines;
  std::optional<std::vector<IniStartupLine>> systemIniLines;
  std::optional<std::vector<KeyboardFilter>> filterDrivers;
  // Nothing when the system refuses the list of services.
  std::optional<std::vector<InventoryService>> services;
  // Every entry of every autostart location, with the image each starts.
  std::optional<std::vector<AutostartEntry>> autostart;
};

// Reads every source; a source whose reading fails on the way is nothing. The App's
// windows are kept alive while the services are read.
MachineInventory GatherMachineInventory(SystemContext& app);

// The sources one at a time, for a list that shows one of them (the task list, the startup
// list, the console's listings): the same readings the inventory is made of.
std::optional<ProcessList> GatherRunningProcesses(Platform& platform);
std::optional<std::vector<InventoryStartupValue>> GatherStartupValues(Platform& platform);
std::vector<StartupProgram> GatherStartupFolderItems(Platform& platform);

}  // namespace sentrel
