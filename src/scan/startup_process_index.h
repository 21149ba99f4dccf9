// Building the startup and process index: every running process, registered startup
// value, startup folder item, service, System.ini line and class registration file,
// each with its MD5 digest and size.
#pragma once

#include "paths/system_folders.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sentrel {

class ScanContext;
class SystemContext;

inline constexpr std::string_view kProcessKind = "Proc ";
inline constexpr std::string_view kRegRunKind = "RegRun ";
inline constexpr std::string_view kSystemIniKind = "System.ini ";
inline constexpr std::string_view kClsidKind = "Clsid ";

// The lists of the inspection windows that the index reads: the window build takes them
// from its lists as the person sees them, a console run straight from the machine.
class IndexSources {
 public:
  virtual ~IndexSources() = default;
  // The command of every item of the startup folder list.
  virtual std::vector<std::string> StartupFolderCommands() = 0;
  // The path of every row of the service list.
  virtual std::vector<std::string> ServicePaths() = 0;
  // The text of every item of the System.ini list.
  virtual std::vector<std::string> SystemIniLines() = 0;
  // The running processes as listed with full paths, and the data of the startup values,
  // when the sources hold them; nothing has the index list the processes itself and take
  // the values from the App's startup records.
  virtual std::optional<std::vector<std::string>> ProcessPaths() { return std::nullopt; }
  virtual std::optional<std::vector<std::string>> StartupValueData() { return std::nullopt; }
  // The path being worked on, for the main window's status bar.
  virtual void ShowProgress(const std::string& path) { (void)path; }
};

// Empties the App's index and fills it again; the class registration list is collected
// again on the way. The startup values are the App's startup records as the last startup
// list refresh left them. The App's windows are kept alive before each process, startup
// folder item and service. Each kind is a step of its own: an error ends that step only,
// and the index keeps what it added. False when a step ended on an error.
bool BuildStartupAndProcessIndex(ScanContext& app, IndexSources& sources, SystemFolders& folders);
// The same with the given number of workers digesting the files, one per core above.
bool BuildStartupAndProcessIndex(ScanContext& app, IndexSources& sources, SystemFolders& folders, unsigned workers);

// The same lists read straight from the machine: the user's and the common Startup
// folders, the services, and System.ini in the Windows folder.
class MachineIndexSources : public IndexSources {
 public:
  explicit MachineIndexSources(SystemContext& app) : app_(app) {}
  std::vector<std::string> StartupFolderCommands() override;
  std::vector<std::string> ServicePaths() override;
  std::vector<std::string> SystemIniLines() override;

 private:
  SystemContext& app_;
};

}  // namespace sentrel
