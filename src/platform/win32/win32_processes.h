// The processes part of the platform over the Win32 process functions.
#pragma once

#include "platform/processes.h"

namespace sentrel::win32 {

class Win32Processes final : public Processes {
 public:
  std::optional<std::vector<ProcessSnapshotEntry>> Snapshot() override;
  std::optional<std::string> FullPath(uint32_t id) override;
  bool Terminate(uint32_t id) override;
  uint32_t CurrentId() override;
};

}  // namespace sentrel::win32
