// A simulated Windows machine: drives as folders under a root folder on the host
// (C:\Windows\x.exe lives at <root>/C/Windows/x.exe), names matched without regard
// to case, a registry tree that loads from and saves to .reg text, and tables of
// processes, services, shell folders and web content that a test sets up.
#pragma once

#include "platform/platform.h"
#include "platform/sim/sim_file_system.h"
#include "platform/sim/sim_network.h"
#include "platform/sim/sim_processes.h"
#include "platform/sim/sim_registry.h"
#include "platform/sim/sim_services.h"
#include "platform/sim/sim_shell.h"
#include "platform/sim/sim_system_info.h"

#include <filesystem>
#include <memory>
#include <string>

namespace sentrel::sim {

class SimMachine : public Platform {
 public:
  // The machine's drives live under root, which is created if missing. The usual
  // folders of a Windows 7 machine are created on drive C.
  explicit SimMachine(std::filesystem::path root);

  Registry& GetRegistry() override { return registry_; }
  FileSystem& GetFileSystem() override { return files_; }
  Processes& GetProcesses() override { return processes_; }
  Services& GetServices() override { return services_; }
  Shell& GetShell() override { return shell_; }
  SystemInfo& GetSystemInfo() override { return system_; }
  Network& GetNetwork() override { return network_; }

  SimRegistry& RegistryTree() { return registry_; }
  SimFileSystem& Files() { return files_; }
  SimProcesses& ProcessTable() { return processes_; }
  SimServices& ServiceTable() { return services_; }
  SimShell& ShellTable() { return shell_; }
  SimSystemInfo& System() { return system_; }
  SimNetwork& Web() { return network_; }

  const std::filesystem::path& Root() const { return files_.Root(); }

 private:
  SimFileSystem files_;
  SimRegistry registry_;
  SimProcesses processes_;
  SimServices services_;
  SimShell shell_;
  SimSystemInfo system_;
  SimNetwork network_;
};

// A fresh, empty folder under the host's temporary folder, removed with its content
// when the owner goes; tests root their machines in one.
class ScratchRoot {
 public:
  ScratchRoot();
  ~ScratchRoot();
  ScratchRoot(const ScratchRoot&) = delete;
  ScratchRoot& operator=(const ScratchRoot&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace sentrel::sim
