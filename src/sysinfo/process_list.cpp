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

// Matching by file name ends the program whatever folder each instance runs from;
// callers that pass a full path match the snapshot fields that hold one.
void TerminateProcessByName(Processes& processes, std::string_view name) {
  auto snapshot = processes.Snapshot();
  if (!snapshot) return;
  for (const ProcessSnapshotEntry& entry : *snapshot) {
    bool matches = EqualsAsciiNoCase(FileNamePart(entry.executable), name) || EqualsAsciiNoCase(entry.executable, name);
    if (matches) processes.Terminate(entry.id);
  }
}

}  // namespace sentrel
