// The services part of the platform over the Win32 service control manager.
#pragma once

#include "platform/services.h"

#include <chrono>
#include <cstdint>

namespace sentrel::win32 {

class Win32Services final : public Services {
 public:
  // The list is first asked for in a buffer of firstListLength bytes, grown as needed;
  // the default holds the services of a well-filled system.
  explicit Win32Services(uint32_t firstListLength = 147492) : firstListLength_(firstListLength) {}

  std::optional<std::vector<ServiceStatusEntry>> Enumerate() override;
  ServiceConfigQuery QueryConfig(const std::string& keyName) override;
  std::optional<ServiceState> QueryState(const std::string& keyName) override;
  bool Start(const std::string& keyName) override;
  bool Stop(const std::string& keyName) override;
  bool SetStartType(const std::string& keyName, ServiceStartType startType) override;
  std::optional<std::string> KeyNameFromDisplayName(const std::string& displayName) override;

  // How long Start and Stop wait for the state asked for before they give up.
  void SetStateWaitBound(std::chrono::milliseconds bound) { stateWaitBound_ = bound; }
  bool AccessWasDenied() const override { return accessDenied_; }

 private:
  uint32_t firstListLength_;
  std::chrono::milliseconds stateWaitBound_ = std::chrono::seconds(30);
  bool accessDenied_ = false;
};

}  // namespace sentrel::win32
