/*
 * Runs one undo under the cross-process state lock. The lock is tried without waiting, the target
 * is found and shown to confirm, and the lock is released when the function returns.
 */
#include "engine/undo_operation.h"

#include "engine/state_lock.h"

namespace sentrel {

UndoRun RunUndo(Platform& platform, std::optional<int> id, const std::function<bool(const UndoTarget&)>& confirm) {
  UndoRun run;
  const std::unique_ptr<FileLock> lock = TakeStateLock(platform.GetFileSystem());
  if (!lock) {
    run.lockHeld = true;
    return run;
  }
  const UndoTarget target = FindUndoTarget(platform.GetFileSystem(), id);
  if (target.status != UndoStatus::kDone) {
    run.outcome.status = target.status;
    run.outcome.id = target.id;
    run.outcome.error = target.error;
    return run;
  }
  if (confirm && !confirm(target)) {
    run.declined = true;
    return run;
  }
  // UndoFix looks the entry up again by the id just found, so a later entry cannot take its place.
  run.outcome = UndoFix(platform, target.id);
  return run;
}

}  // namespace sentrel
