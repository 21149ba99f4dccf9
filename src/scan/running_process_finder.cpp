#include "scan/running_process_finder.h"

#include "core/file_info.h"
#include "core/text.h"
#include "sysinfo/process_list.h"

namespace sentrel {

std::string RunningProcessFinder::Find(std::string_view fragment) {
  if (!running_) {
    running_.emplace();
    ProcessList processes;
    ListRunningProcesses(platform_.GetProcesses(), processes, true);
    for (auto& process : processes) {
      if (!IsFilePresent(platform_.GetFileSystem(), process.text)) continue;
      std::string lower = ToLower1252(process.text);
      running_->push_back({std::move(process.text), std::move(lower)});
    }
  }
  const std::string lowerFragment = ToLower1252(fragment);
  for (const auto& process : *running_) {
    if (process.lowerPath.find(lowerFragment) != std::string::npos) return process.path;
  }
  return {};
}

void RunningProcessFinder::Terminate(std::string_view fileName) {
  if (!terminate_) return;
  TerminateProcessByName(platform_.GetProcesses(), fileName);
  running_.reset();
}

}  // namespace sentrel
