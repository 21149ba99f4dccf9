#include "platform/win32/win32_processes.h"

namespace sentrel::win32 {

// Not written yet: the process snapshot, module paths and termination come with their
// own change. Until then every call reports failure, as a refused system call would.
std::optional<std::vector<ProcessSnapshotEntry>> Win32Processes::Snapshot() { return std::nullopt; }

std::optional<std::string> Win32Processes::FullPath(uint32_t /*id*/) { return std::nullopt; }

bool Win32Processes::Terminate(uint32_t /*id*/) { return false; }

}  // namespace sentrel::win32
