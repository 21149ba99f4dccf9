#include "scan/running_process_finder.h"

#include "core/text.h"
#include "db/name_range.h"
#include "scan/name_patterns.h"
#include "sysinfo/process_list.h"

#include <algorithm>

namespace sentrel {

const std::vector<RunningProcessFinder::Running>& RunningProcessFinder::RunningPrograms() {
  if (running_) return *running_;
  running_.emplace();
  ProcessList processes;
  ListRunningProcesses(platform_.GetProcesses(), processes, true);
  for (auto& process : processes) {
    if (!listings_.FilePresent(process.text)) continue;
    std::string lower = ToLower1252(process.text);
    running_->push_back({std::move(process.text), std::move(lower)});
  }
  return *running_;
}

std::string RunningProcessFinder::Find(std::string_view fragment) {
  const std::string lowerFragment = ToLower1252(fragment);
  for (const auto& process : RunningPrograms()) {
    if (process.lowerPath.find(lowerFragment) != std::string::npos) return process.path;
  }
  return {};
}

// Every hit asks for its program's end, but most hits are files that do not run: the
// kept list is renewed only when a program running from the file was ended.
void RunningProcessFinder::Terminate(std::string_view path) {
  if (!terminate_) return;
  if (TerminateProcessesOfImage(platform_.GetProcesses(), path) > 0) running_.reset();
}

bool RunningProcessFinder::AnyNameWithPattern() {
  const auto& running = RunningPrograms();
  return std::any_of(running.begin(), running.end(), [](const Running& process) {
    return PatternFormOf(process.path) != NamePatternForm::kNone || HasNameRange(process.path);
  });
}

}  // namespace sentrel
