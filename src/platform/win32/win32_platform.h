// The real Windows platform: one object per part, each over the Win32 functions of
// its subsystem. This header is free of <windows.h>, so the programs' entry points
// can make a Win32Platform without seeing the Windows declarations.
#pragma once

#include "platform/platform.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/win32_network.h"
#include "platform/win32/win32_processes.h"
#include "platform/win32/win32_registry.h"
#include "platform/win32/win32_services.h"
#include "platform/win32/win32_shell.h"
#include "platform/win32/win32_system_info.h"

namespace sentrel {

class Win32Platform final : public Platform {
 public:
  Registry& GetRegistry() override { return registry_; }
  FileSystem& GetFileSystem() override { return fileSystem_; }
  Processes& GetProcesses() override { return processes_; }
  Services& GetServices() override { return services_; }
  Shell& GetShell() override { return shell_; }
  SystemInfo& GetSystemInfo() override { return systemInfo_; }
  Network& GetNetwork() override { return network_; }

 private:
  win32::Win32Registry registry_;
  win32::Win32FileSystem fileSystem_;
  win32::Win32Processes processes_;
  win32::Win32Services services_;
  win32::Win32Shell shell_;
  win32::Win32SystemInfo systemInfo_;
  win32::Win32Network network_{fileSystem_};
};

}  // namespace sentrel
