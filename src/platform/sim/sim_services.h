// The simulated machine's services: a table that a test fills.
#pragma once

#include "platform/services.h"

#include <optional>
#include <string>
#include <vector>

namespace sentrel::sim {

struct SimService {
  std::string keyName;
  std::string displayName;
  ServiceConfig config;
  ServiceState state = ServiceState::Stopped;
  // A service that never reaches the state asked for: Start and Stop give up and fail.
  bool hangs = false;
  // Its configuration cannot be read, failing at this step.
  std::optional<ServiceConfigError> configError;
};

class SimServices : public Services {
 public:
  std::optional<std::vector<ServiceStatusEntry>> Enumerate() override;
  ServiceConfigQuery QueryConfig(const std::string& keyName) override;
  std::optional<ServiceState> QueryState(const std::string& keyName) override;
  bool Start(const std::string& keyName) override;
  bool Stop(const std::string& keyName) override;
  bool SetStartType(const std::string& keyName, ServiceStartType startType) override;
  std::optional<std::string> KeyNameFromDisplayName(const std::string& displayName) override;

  void Add(SimService service) { table_.push_back(std::move(service)); }
  SimService* FindService(const std::string& keyName);
  void FailEnumerate(bool fail) { enumerateFails_ = fail; }
  // The service manager refuses the listing as it refuses a user without administrator rights.
  void DenyEnumerate() { enumerateDenied_ = true; }
  bool AccessWasDenied() const override { return accessDenied_; }

 private:
  std::vector<SimService> table_;
  bool enumerateFails_ = false;
  bool enumerateDenied_ = false;
  bool accessDenied_ = false;
};

}  // namespace sentrel::sim
