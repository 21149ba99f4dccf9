#include "sysinfo/service_control.h"

#include "sysinfo/fixed_texts.h"
#include "sysinfo/plain_text.h"
#include "sysinfo/system_context.h"
#include "sysinfo/version_info.h"

namespace sentrel {

std::string_view ServiceStateText(std::optional<ServiceState> state) {
  if (!state) return fixed_text::kServiceStateUnknown;
  if (*state == ServiceState::Paused) return fixed_text::kServicePaused;
  if (*state == ServiceState::Running) return fixed_text::kServiceRunning;
  // Any state other than Paused and Running reads as stopped.
  return fixed_text::kServiceStopped;
}

std::string_view ServiceStartTypeText(ServiceStartType startType) {
  if (startType == ServiceStartType::Disabled) return fixed_text::kStartTypeDisabled;
  if (startType == ServiceStartType::Manual) return fixed_text::kStartTypeManual;
  // Any start type other than Disabled and Manual reads as automatic.
  return fixed_text::kStartTypeAutomatic;
}

namespace {

// The path without its opening quote and without what follows the file: the closing
// quote, or else the first ".exe"; nothing when neither is there.
std::optional<std::string> CutAtQuoteOrExe(std::string_view& path) {
  // path is trimmed in place, so when nothing is cut the caller goes on with the trimmed text
  // without its opening quote. For example, "\"C:\\A B\\x.exe\" -k" gives C:\A B\x.exe, and
  // C:\Win\svc.exe -k net gives C:\Win\svc.exe. The ".exe" search is case-sensitive.
  path = TrimBlanks(path);
  if (!path.empty() && path.front() == '"') path = TrimBlanks(path.substr(1));
  if (size_t quote = path.find('"'); quote != std::string_view::npos) return std::string(path.substr(0, quote));
  if (size_t exe = path.find(".exe"); exe != std::string_view::npos) return std::string(path.substr(0, exe + 4));
  return std::nullopt;
}

}  // namespace

// With neither quote nor ".exe", C:\Drv\foo /x gives C:\Drv\foo.exe, and a path without blanks is
// returned whole with no extension added.
std::string ServiceExecutableForVersionCheck(std::string_view binaryPath) {
  if (auto cut = CutAtQuoteOrExe(binaryPath)) return *cut;
  size_t blank = binaryPath.find(' ');
  if (blank == std::string_view::npos) return std::string(binaryPath);
  return std::string(binaryPath.substr(0, blank)) + ".exe";
}

// Like the version-check form, but it never adds ".exe": C:\Drv\foo /x gives C:\Drv\foo.
std::string ServiceExecutableForProperties(std::string_view binaryPath) {
  if (auto cut = CutAtQuoteOrExe(binaryPath)) return *cut;
  return std::string(binaryPath.substr(0, binaryPath.find(' ')));
}

bool IsMicrosoftFile(SystemInfo& system, const std::string& path) {
  TGetVersionInfoFromFile info(system, path);
  // A file whose LegalCopyright value lacks "Microsoft Corp" counts as not Microsoft.
  return info.Value("LegalCopyright").find("Microsoft Corp") != std::string::npos;
}

bool ListServiceRows(Platform& platform, const std::function<void()>& pump,
                     const std::function<void(ServiceRow)>& onRow) {
  Services& services = platform.GetServices();
  SystemInfo& system = platform.GetSystemInfo();
  auto entries = services.Enumerate();
  if (!entries) return false;
  for (const ServiceStatusEntry& entry : *entries) {
    // Runs before each service, so the caller's windows are served all through a long list.
    if (pump) pump();
    ServiceRow row;
    row.caption = entry.displayName;
    row.keyName = entry.keyName;
    // Configuration and state are queried under the key name found from the display name; the
    // entry's own key name goes only into row.keyName.
    const std::string keyName = GetServiceKeyNameFromDisplayName(services, entry.displayName);
    ServiceConfigQuery query = services.QueryConfig(keyName);
    // The failure row still goes out, carrying the error text (and the key name for a read
    // failure) as its only sub-items.
    if (!query.config) {
      switch (query.error) {
        case ServiceConfigError::CannotOpen:
          row.subItems = {std::string(fixed_text::kServiceCannotOpen)};
          break;
        case ServiceConfigError::CannotGetLength:
          row.subItems = {std::string(fixed_text::kServiceCannotGetInfo)};
          break;
        case ServiceConfigError::CannotRead:
          row.subItems = {std::string(fixed_text::kServiceCannotQuery), keyName};
          break;
      }
      onRow(std::move(row));
      continue;
    }
    const ServiceConfig& config = *query.config;
    const std::string executable = ServiceExecutableForVersionCheck(config.binaryPath);
    // An empty executable is not checked and keeps the row's default image.
    if (!executable.empty() && !IsMicrosoftFile(system, executable)) row.image = kNonMicrosoftServiceImage;
    // Sub-items in column order: image path, state, start type, key name.
    row.subItems = {config.binaryPath, std::string(ServiceStateText(services.QueryState(keyName))),
                    std::string(ServiceStartTypeText(config.startType)), keyName};
    onRow(std::move(row));
  }
  return true;
}

bool ListServiceRows(SystemContext& app, const std::function<void(ServiceRow)>& onRow) {
  return ListServiceRows(
      app.GetPlatform(), [&app] { app.PumpMessages(); }, onRow);
}

bool StartServiceAndWait(Services& services, const std::string& keyName) { return services.Start(keyName); }

bool StopServiceAndWait(Services& services, const std::string& keyName) { return services.Stop(keyName); }

bool SetServiceStartType(Services& services, const std::string& keyName, ServiceStartType startType) {
  return services.SetStartType(keyName, startType);
}

std::string GetServiceKeyNameFromDisplayName(Services& services, const std::string& displayName) {
  return services.KeyNameFromDisplayName(displayName).value_or(std::string());
}

}  // namespace sentrel
