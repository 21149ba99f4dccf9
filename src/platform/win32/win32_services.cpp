#include "platform/win32/win32_services.h"

#include "platform/win32/unique_handle.h"
#include "platform/win32/windows_api.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace sentrel::win32 {
namespace {

using std::chrono::milliseconds;

constexpr int kListAttempts = 8;
constexpr int kConfigAttempts = 4;
// A wait hint of 0 would make the poll spin, and a long one would hide a service that
// is done early: the pause between two looks stays between these.
constexpr milliseconds kShortestPause(50);
constexpr milliseconds kLongestPause(1000);
// A key name is at most 256 characters with its NUL.
constexpr DWORD kKeyNameLength = 256;

// Bytes for the records the manager writes, aligned for the pointers inside them.
class RecordBuffer {
 public:
  explicit RecordBuffer(DWORD length) : words_((length + sizeof(uint64_t) - 1) / sizeof(uint64_t)) {}
  DWORD Length() const { return static_cast<DWORD>(words_.size() * sizeof(uint64_t)); }
  template <typename Record>
  Record* As() {
    return reinterpret_cast<Record*>(words_.data());
  }

 private:
  std::vector<uint64_t> words_;
};

std::string TextOf(const char* text) { return text ? std::string(text) : std::string(); }

UniqueServiceHandle OpenManager(DWORD access) {
  return UniqueServiceHandle(::OpenSCManagerA(nullptr, nullptr, access));
}

// A service and the manager it was opened through; the service closes first.
struct OpenedService {
  UniqueServiceHandle manager;
  UniqueServiceHandle service;
};

std::optional<OpenedService> OpenServiceByKeyName(const std::string& keyName, DWORD access) {
  OpenedService opened;
  opened.manager = OpenManager(SC_MANAGER_CONNECT);
  if (!opened.manager) return std::nullopt;
  opened.service = UniqueServiceHandle(::OpenServiceA(opened.manager.Get(), keyName.c_str(), access));
  if (!opened.service) return std::nullopt;
  return opened;
}

// Polls until the service is in the state wanted, while its check point does not go
// back and the bound has not passed. The status record holds the last state seen.
bool WaitForState(SC_HANDLE service, SERVICE_STATUS& status, DWORD wanted, milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (status.dwCurrentState != wanted) {
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left <= milliseconds::zero()) break;
    const DWORD checkPoint = status.dwCheckPoint;
    const milliseconds pause =
        std::min(std::clamp(milliseconds(status.dwWaitHint), kShortestPause, kLongestPause), left + milliseconds(1));
    ::Sleep(static_cast<DWORD>(pause.count()));
    if (!::QueryServiceStatus(service, &status)) break;
    if (status.dwCheckPoint < checkPoint) break;
  }
  return status.dwCurrentState == wanted;
}

}  // namespace

// The manager is opened with every right, so a user without administrator rights
// gets no list at all rather than one whose services cannot be controlled.
std::optional<std::vector<ServiceStatusEntry>> Win32Services::Enumerate() {
  UniqueServiceHandle manager = OpenManager(SC_MANAGER_ALL_ACCESS);
  if (!manager) {
    if (::GetLastError() == ERROR_ACCESS_DENIED) accessDenied_ = true;
    return std::nullopt;
  }

  DWORD length = firstListLength_;
  for (int attempt = 0; attempt < kListAttempts; ++attempt) {
    RecordBuffer buffer(length);
    auto* records = buffer.As<ENUM_SERVICE_STATUSA>();
    DWORD needed = 0;
    DWORD count = 0;
    DWORD resume = 0;
    if (::EnumServicesStatusA(manager.Get(), SERVICE_WIN32, SERVICE_STATE_ALL, records, buffer.Length(), &needed,
                              &count, &resume)) {
      std::vector<ServiceStatusEntry> entries;
      entries.reserve(count);
      for (DWORD i = 0; i < count; ++i) {
        entries.push_back({TextOf(records[i].lpServiceName), TextOf(records[i].lpDisplayName),
                           static_cast<ServiceState>(records[i].ServiceStatus.dwCurrentState)});
      }
      return entries;
    }
    if (::GetLastError() != ERROR_MORE_DATA) return std::nullopt;
    // A short buffer gets part of the list (Wine's ANSI call gets none of it) and the
    // length the rest needs. The list is asked for whole again, with room for all of
    // it and for services installed meanwhile.
    length = buffer.Length() + std::max<DWORD>(needed, 4096);
  }
  return std::nullopt;
}

ServiceConfigQuery Win32Services::QueryConfig(const std::string& keyName) {
  ServiceConfigQuery query;
  auto opened = OpenServiceByKeyName(keyName, SERVICE_QUERY_CONFIG | SERVICE_QUERY_STATUS);
  if (!opened) {
    query.error = ServiceConfigError::CannotOpen;
    return query;
  }
  DWORD needed = 0;
  if (::QueryServiceConfigA(opened->service.Get(), nullptr, 0, &needed) ||
      ::GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
    query.error = ServiceConfigError::CannotGetLength;
    return query;
  }
  query.error = ServiceConfigError::CannotRead;
  for (int attempt = 0; attempt < kConfigAttempts; ++attempt) {
    RecordBuffer buffer(needed + 1);
    auto* record = buffer.As<QUERY_SERVICE_CONFIGA>();
    if (::QueryServiceConfigA(opened->service.Get(), record, buffer.Length(), &needed)) {
      ServiceConfig config;
      config.serviceType = record->dwServiceType;
      config.startType = static_cast<ServiceStartType>(record->dwStartType);
      config.binaryPath = TextOf(record->lpBinaryPathName);
      config.displayName = TextOf(record->lpDisplayName);
      query.config = std::move(config);
      return query;
    }
    // The configuration may have grown since its length was asked for.
    if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER) break;
  }
  return query;
}

std::optional<ServiceState> Win32Services::QueryState(const std::string& keyName) {
  auto opened = OpenServiceByKeyName(keyName, SERVICE_QUERY_STATUS);
  if (!opened) return std::nullopt;
  SERVICE_STATUS status = {};
  if (!::QueryServiceStatus(opened->service.Get(), &status)) return std::nullopt;
  return static_cast<ServiceState>(status.dwCurrentState);
}

bool Win32Services::Start(const std::string& keyName) {
  auto opened = OpenServiceByKeyName(keyName, SERVICE_START | SERVICE_QUERY_STATUS);
  if (!opened) {
    if (::GetLastError() == ERROR_ACCESS_DENIED) accessDenied_ = true;
    return false;
  }
  if (!::StartServiceA(opened->service.Get(), 0, nullptr)) return false;
  SERVICE_STATUS status = {};
  if (!::QueryServiceStatus(opened->service.Get(), &status)) return false;
  return WaitForState(opened->service.Get(), status, SERVICE_RUNNING, stateWaitBound_);
}

// A stop refused because the service is not running still counts when the service is
// seen stopped: the manager reports the state with that refusal, and it is asked for
// again where it was not reported.
bool Win32Services::Stop(const std::string& keyName) {
  auto opened = OpenServiceByKeyName(keyName, SERVICE_STOP | SERVICE_QUERY_STATUS);
  if (!opened) {
    if (::GetLastError() == ERROR_ACCESS_DENIED) accessDenied_ = true;
    return false;
  }
  SERVICE_STATUS status = {};
  if (!::ControlService(opened->service.Get(), SERVICE_CONTROL_STOP, &status)) {
    status = {};
    ::QueryServiceStatus(opened->service.Get(), &status);
    return status.dwCurrentState == SERVICE_STOPPED;
  }
  return WaitForState(opened->service.Get(), status, SERVICE_STOPPED, stateWaitBound_);
}

bool Win32Services::SetStartType(const std::string& keyName, ServiceStartType startType) {
  auto opened = OpenServiceByKeyName(keyName, SERVICE_CHANGE_CONFIG);
  if (!opened) {
    if (::GetLastError() == ERROR_ACCESS_DENIED) accessDenied_ = true;
    return false;
  }
  return ::ChangeServiceConfigA(opened->service.Get(), SERVICE_NO_CHANGE, static_cast<DWORD>(startType),
                                SERVICE_NO_CHANGE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr) != FALSE;
}

std::optional<std::string> Win32Services::KeyNameFromDisplayName(const std::string& displayName) {
  UniqueServiceHandle manager = OpenManager(SC_MANAGER_CONNECT);
  if (!manager) return std::nullopt;
  char keyName[kKeyNameLength] = {};
  DWORD length = kKeyNameLength;
  if (!::GetServiceKeyNameA(manager.Get(), displayName.c_str(), keyName, &length)) return std::nullopt;
  return std::string(keyName, strnlen(keyName, kKeyNameLength));
}

}  // namespace sentrel::win32
