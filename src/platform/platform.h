// Everything the core asks of the operating system. The real Windows implementation
// lives in platform/win32, a simulated machine for tests in platform/sim.
#pragma once

#include "platform/file_system.h"
#include "platform/network.h"
#include "platform/processes.h"
#include "platform/registry.h"
#include "platform/services.h"
#include "platform/shell.h"
#include "platform/system_info.h"

namespace sentrel {

class Platform {
 public:
  virtual ~Platform() = default;

  virtual Registry& GetRegistry() = 0;
  virtual FileSystem& GetFileSystem() = 0;
  virtual Processes& GetProcesses() = 0;
  virtual Services& GetServices() = 0;
  virtual Shell& GetShell() = 0;
  virtual SystemInfo& GetSystemInfo() = 0;
  virtual Network& GetNetwork() = 0;
};

}  // namespace sentrel
