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
  // A bare name would match a program of that name in any folder.
  if (imagePath.find('\\') == std::string_view::npos) return 0;
  auto snapshot = processes.Snapshot();
  if (!snapshot) return 0;
  const uint32_t own = processes.CurrentId();
  uint32_t parent = 0;
  for (const ProcessSnapshotEntry& entry : *snapshot) {
    if (entry.id == own) parent = entry.parentId;
  }
  int ended = 0;
  for (const ProcessSnapshotEntry& entry : *snapshot) {
    if (entry.id == 0 || entry.id == own || (parent != 0 && entry.id == parent)) continue;
    std::string path = processes.FullPath(entry.id).value_or(std::string());
    if (path.empty() && entry.executable.find('\\') != std::string::npos) path = entry.executable;
    if (path.empty() || !EqualsNoCase(path, imagePath)) continue;
    if (processes.Terminate(entry.id)) ++ended;
  }
  return ended;
}

}  // namespace sentrel
