#include "engine/running_programs.h"

#include "paths/file_info.h"
#include "sysinfo/machine_inventory.h"

namespace sentrel {

// The console lists every process: a script that looks for a process by its id, or for one
// whose file is gone (as a program that deleted itself after it started looks), must see it.
// The task list shows what End Task can end and delete by its file, so it leaves out the
// idle process, processes whose path cannot be read and bare names that are not files of
// the current folder.
std::vector<RunningProgram> ListRunningPrograms(Platform& platform, ProgramSelection selection) {
  ProcessList processes = GatherRunningProcesses(platform).value_or(ProcessList());
  std::vector<RunningProgram> programs;
  for (ProcessEntry& process : processes) {
    if (selection == ProgramSelection::kProgramsWithFile &&
        (process.text.empty() || !IsFilePresent(platform.GetFileSystem(), process.text))) {
      continue;
    }
    programs.push_back({process.id, std::move(process.text)});
  }
  return programs;
}

}  // namespace sentrel
