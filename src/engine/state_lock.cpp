#include "engine/state_lock.h"

#include <chrono>

namespace sentrel {

std::string StateLockPath(FileSystem& files) { return files.ProgramFolder() + "Sentrel.lock"; }

std::unique_ptr<FileLock> TakeStateLock(FileSystem& files) {
  // No wait: a window must not freeze behind another program's long fix.
  return files.TakeLock(StateLockPath(files), std::chrono::milliseconds(0));
}

}  // namespace sentrel
