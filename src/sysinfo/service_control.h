// The services as the inspection tools show and control them: the rows of the service
// list, the texts of states and start types, the executable a service path names, and
// start, stop and start type changes. The machine is always the local one.
#pragma once

#include "platform/platform.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sentrel {

class SystemContext;

// Images of the service list: a service, and a service whose file is not Microsoft's.
inline constexpr int kServiceImage = 3;
inline constexpr int kNonMicrosoftServiceImage = 6;

// The protected service: the Runtime & Process Manager never controls it.
inline constexpr std::string_view kProtectedServiceName = "Halvorix";

// Sub-items of a row: 0 path, 1 state text, 2 start type text, 3 key name.
inline constexpr int kServicePathColumn = 0;
inline constexpr int kServiceStateColumn = 1;
inline constexpr int kServiceStartTypeColumn = 2;
inline constexpr int kServiceKeyNameColumn = 3;

struct ServiceRow {
  std::string caption;  // the display name
  // As the service list names the service, also when its configuration cannot be read.
  std::string keyName;
  std::vector<std::string> subItems;
  int image = kServiceImage;
};

// "Running", "Paused", "Stopped" (pending states too), "Unknown" when not known.
std::string_view ServiceStateText(std::optional<ServiceState> state);
// "Disabled", "Manual", "Automatic" (boot and system starts too).
std::string_view ServiceStartTypeText(ServiceStartType startType);

// The file a service path names, for reading its version strings: without quotes and
// arguments, cut after ".exe", or a path without ".exe" cut at its first blank with
// ".exe" added ("...\svchost -k x" gives "...\svchost.exe").
std::string ServiceExecutableForVersionCheck(std::string_view binaryPath);
// The same for the Properties dialog, where nothing is added ("...\svchost").
std::string ServiceExecutableForProperties(std::string_view binaryPath);

// True when the file's copyright names Microsoft. Environment variables are not
// expanded, so a path that starts with one names no file and counts as not Microsoft's.
bool IsMicrosoftFile(SystemInfo& system, const std::string& path);

// One row per Win32 service, in the manager's order, with pump run before each (it keeps
// the windows alive). False, with no rows, when the list of services cannot be read.
bool ListServiceRows(Platform& platform, const std::function<void()>& pump,
                     const std::function<void(ServiceRow)>& onRow);
// The same on the App's machine, keeping the App's windows alive.
bool ListServiceRows(SystemContext& app, const std::function<void(ServiceRow)>& onRow);

// Each waits, within a bound, for the state asked for; true when it was reached.
bool StartServiceAndWait(Services& services, const std::string& keyName);
bool StopServiceAndWait(Services& services, const std::string& keyName);
bool SetServiceStartType(Services& services, const std::string& keyName, ServiceStartType startType);
// The key name of a display name; empty when there is none.
std::string GetServiceKeyNameFromDisplayName(Services& services, const std::string& displayName);

}  // namespace sentrel
