#include "platform/win32/win32_services.h"

namespace sentrel::win32 {

// Not written yet: the calls to the service control manager come with their own
// change. Until then every call reports failure, as a refused manager would.
std::optional<std::vector<ServiceStatusEntry>> Win32Services::Enumerate() { return std::nullopt; }

std::optional<ServiceConfig> Win32Services::QueryConfig(const std::string& /*keyName*/) { return std::nullopt; }

std::optional<ServiceState> Win32Services::QueryState(const std::string& /*keyName*/) { return std::nullopt; }

bool Win32Services::Start(const std::string& /*keyName*/) { return false; }

bool Win32Services::Stop(const std::string& /*keyName*/) { return false; }

bool Win32Services::SetStartType(const std::string& /*keyName*/, ServiceStartType /*startType*/) { return false; }

std::optional<std::string> Win32Services::KeyNameFromDisplayName(const std::string& /*displayName*/) {
  return std::nullopt;
}

}  // namespace sentrel::win32
