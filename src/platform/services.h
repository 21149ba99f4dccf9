// The services part of the platform: the Win32 services of the service control manager.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sentrel {

// Service states and start types, valued as Windows values them.
enum class ServiceState : uint32_t {
  Stopped = 1,
  StartPending = 2,
  StopPending = 3,
  Running = 4,
  ContinuePending = 5,
  PausePending = 6,
  Paused = 7,
};

enum class ServiceStartType : uint32_t {
  Boot = 0,
  System = 1,
  Automatic = 2,
  Manual = 3,
  Disabled = 4,
};

struct ServiceStatusEntry {
  std::string keyName;
  std::string displayName;
  ServiceState state = ServiceState::Stopped;
};

struct ServiceConfig {
  uint32_t serviceType = 0;
  ServiceStartType startType = ServiceStartType::Manual;
  std::string binaryPath;
  std::string displayName;
};

// The step at which reading a configuration failed; the service list names each differently.
enum class ServiceConfigError {
  CannotOpen,       // the service could not be opened for query
  CannotGetLength,  // the manager would not tell the length of the configuration
  CannotRead,       // the configuration itself could not be read
};

struct ServiceConfigQuery {
  std::optional<ServiceConfig> config;
  ServiceConfigError error = ServiceConfigError::CannotOpen;  // why there is no config, when there is none
};

class Services {
 public:
  virtual ~Services() = default;

  // Every Win32 service, in every state; nothing when the list cannot be read.
  virtual std::optional<std::vector<ServiceStatusEntry>> Enumerate() = 0;
  virtual ServiceConfigQuery QueryConfig(const std::string& keyName) = 0;
  virtual std::optional<ServiceState> QueryState(const std::string& keyName) = 0;
  // Start and stop wait, within a bound, until the service reaches the state asked
  // for; a service that does not get there in time counts as a failure.
  virtual bool Start(const std::string& keyName) = 0;
  virtual bool Stop(const std::string& keyName) = 0;
  virtual bool SetStartType(const std::string& keyName, ServiceStartType startType) = 0;
  virtual std::optional<std::string> KeyNameFromDisplayName(const std::string& displayName) = 0;
  // Whether the service manager or a service has refused a request for lack of rights since
  // this object was made.
  virtual bool AccessWasDenied() const { return false; }
};

}  // namespace sentrel
