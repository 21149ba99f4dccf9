#include "sysinfo/process_list.h"

#include "core/text.h"
#include "sysinfo/fixed_texts.h"

namespace sentrel {

bool ListRunningProcesses(Processes& processes, ProcessList& list, bool fullPaths) {
  auto snapshot = processes.Snapshot();
  if (!snapshot) return false;
  for (const ProcessSnapshotEntry& entry : *snapshot) {
    if (entry.id == 0) {
      list.push_back({std::string(fixed_text::kSystemIdleProcess), 0});
      continue;
    }
    if (!fullPaths) {
      list.push_back({std::string(FileNamePart(entry.executable)), entry.id});
      continue;
    }
    // A process that cannot be opened keeps the snapshot's field, on current systems a
    // bare file name, which the task list then leaves out as not present.
    auto path = processes.FullPath(entry.id);
    list.push_back({path ? *path : entry.executable, entry.id});
  }
  return true;
}

int TerminateProcessesOfImage(Processes& processes, std::string_view imagePath) {
  return RunningImages(processes).Terminate(imagePath);
}

std::string RunningImages::ImageOf(uint32_t id, const std::string& executable) {
  std::string path = processes_.FullPath(id).value_or(std::string());
  if (path.empty() && executable.find('\\') != std::string::npos) path = executable;
  return path;
}

void RunningImages::Take() {
  taken_ = true;
  byImage_.clear();
  auto snapshot = processes_.Snapshot();
  if (!snapshot) return;
  const uint32_t own = processes_.CurrentId();
  uint32_t parent = 0;
  for (const ProcessSnapshotEntry& entry : *snapshot) {
    if (entry.id == own) parent = entry.parentId;
  }
  for (const ProcessSnapshotEntry& entry : *snapshot) {
    if (entry.id == 0 || entry.id == own || (parent != 0 && entry.id == parent)) continue;
    std::string path = ImageOf(entry.id, entry.executable);
    if (!path.empty()) byImage_.emplace(ToLower1252(path), entry.id);
  }
}

bool RunningImages::Runs(std::string_view imagePath) {
  // A bare name would match a program of that name in any folder.
  if (imagePath.find('\\') == std::string_view::npos) return false;
  if (!taken_) Take();
  return byImage_.count(ToLower1252(imagePath)) > 0;
}

int RunningImages::Terminate(std::string_view imagePath) {
  if (!Runs(imagePath)) return 0;
  const auto [first, last] = byImage_.equal_range(ToLower1252(imagePath));
  int ended = 0;
  for (auto process = first; process != last; ++process) {
    const std::optional<std::string> now = processes_.FullPath(process->second);
    // Opened, and another program's path by now: the id was given again.
    if (now && !now->empty() && !EqualsNoCase(*now, imagePath)) continue;
    if (processes_.Terminate(process->second)) ++ended;
  }
  // What is left running has changed: the next file asks anew.
  if (ended > 0) Refresh();
  return ended;
}

}  // namespace sentrel
