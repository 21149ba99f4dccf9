/*
 * Answers service-manager calls from the test's table of services, found by key name without
 * regard to case. Start and Stop move a service's state, and a hanging service is left pending.
 */
#include "platform/sim/sim_services.h"

#include "core/text.h"

namespace sentrel::sim {

SimService* SimServices::FindService(const std::string& keyName) {
  for (auto& service : table_) {
    if (EqualsNoCase(service.keyName, keyName)) return &service;
  }
  return nullptr;
}

std::optional<std::vector<ServiceStatusEntry>> SimServices::Enumerate() {
  // A denied enumeration also sets accessDenied_; this method never clears it.
  if (enumerateDenied_) accessDenied_ = true;
  if (enumerateFails_ || enumerateDenied_) return std::nullopt;
  std::vector<ServiceStatusEntry> entries;
  for (const auto& service : table_) entries.push_back({service.keyName, service.displayName, service.state});
  return entries;
}

ServiceConfigQuery SimServices::QueryConfig(const std::string& keyName) {
  ServiceConfigQuery query;
  auto* service = FindService(keyName);
  if (!service) {
    query.error = ServiceConfigError::CannotOpen;
    return query;
  }
  if (service->configError) {
    query.error = *service->configError;
    return query;
  }
  query.config = service->config;
  // The display name comes from the table entry, replacing any held in the stored config.
  query.config->displayName = service->displayName;
  return query;
}

std::optional<ServiceState> SimServices::QueryState(const std::string& keyName) {
  auto* service = FindService(keyName);
  if (!service) return std::nullopt;
  return service->state;
}

bool SimServices::Start(const std::string& keyName) {
  auto* service = FindService(keyName);
  // Only a stopped service that is not disabled starts; one that is running or pending fails.
  if (!service || service->state != ServiceState::Stopped) return false;
  if (service->config.startType == ServiceStartType::Disabled) return false;
  if (service->hangs) {
    // A hanging service is left StartPending, so any later Start fails as well, because the
    // service is no longer stopped.
    service->state = ServiceState::StartPending;
    return false;
  }
  service->state = ServiceState::Running;
  return true;
}

// Stopping a stopped service is refused by the manager, but the state it reports with
// the refusal is "stopped", and that is what the caller waited for.
bool SimServices::Stop(const std::string& keyName) {
  auto* service = FindService(keyName);
  if (!service) return false;
  if (service->state == ServiceState::Stopped) return true;
  if (service->hangs) {
    // Left StopPending, so a later Stop finds it not stopped and fails again.
    service->state = ServiceState::StopPending;
    return false;
  }
  service->state = ServiceState::Stopped;
  return true;
}

bool SimServices::SetStartType(const std::string& keyName, ServiceStartType startType) {
  auto* service = FindService(keyName);
  if (!service) return false;
  // Any start type is stored, whatever the service's state.
  service->config.startType = startType;
  return true;
}

std::optional<std::string> SimServices::KeyNameFromDisplayName(const std::string& displayName) {
  for (const auto& service : table_) {
    // The first entry with a matching display name wins.
    if (EqualsNoCase(service.displayName, displayName)) return service.keyName;
  }
  return std::nullopt;
}

}  // namespace sentrel::sim
