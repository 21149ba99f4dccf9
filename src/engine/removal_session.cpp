/*
 * Each session method carries out one removal on the platform's registry, files, processes or
 * services and records it in the session's single journal entry. The usual order is to record the
 * item first, make the change, and call WithdrawLast when the change did not happen, so the entry
 * holds only what really changed. Begin takes the state lock before any session exists. The
 * destructor finishes the journal, and only after that is lock_ released, because members are
 * destroyed after the destructor body runs.
 */
#include "engine/removal_session.h"

#include "engine/state_lock.h"
#include "paths/file_info.h"
#include "remedy/fix_timer.h"
#include "sysinfo/keyboard_filters.h"
#include "sysinfo/process_list.h"
#include "sysinfo/service_control.h"

namespace sentrel {
namespace {

// The elapsed count after which a file that keeps coming back is given up.
constexpr double kForcedDeleteBound = 4.0;

}  // namespace

std::unique_ptr<RemovalSession> RemovalSession::Begin(Platform& platform, std::string journalSource) {
  std::unique_ptr<FileLock> lock = TakeStateLock(platform.GetFileSystem());
  // Without the lock no session object is built, so none of the methods below can run.
  if (!lock) return nullptr;
  return std::unique_ptr<RemovalSession>(new RemovalSession(platform, std::move(journalSource), std::move(lock)));
}

// lock_ is declared before journal_, so the lock is built first and released last, after the
// journal has been destroyed.
RemovalSession::RemovalSession(Platform& platform, std::string journalSource, std::unique_ptr<FileLock> lock)
    : platform_(platform), lock_(std::move(lock)), journal_(platform, std::move(journalSource)) {}

// The entry is ended (or, when nothing went, dropped) while the lock is still held.
RemovalSession::~RemovalSession() { journal_.Finish(); }

StartupValueDeletion RemovalSession::DeleteStartupValue(const StartupF& record) {
  return sentrel::DeleteStartupValue(platform_.GetRegistry(), record, &journal_);
}

void RemovalSession::DeleteStartupValuesForFile(const std::string& path) {
  sentrel::DeleteStartupValuesForFile(platform_.GetFileSystem(), platform_.GetRegistry(), path, &journal_);
}

int RemovalSession::EndProgramsOf(const std::string& path) {
  return TerminateProcessesOfImage(platform_.GetProcesses(), path);
}

FileRemoval RemovalSession::DeleteFile(const std::string& path) {
  FileSystem& files = platform_.GetFileSystem();
  // When the journal could not keep a copy, the file is left alone and DeleteFile is never called.
  if (!journal_.BeforeFileRemoval(path)) return FileRemoval::kNotCopied;
  if (files.DeleteFile(path)) return FileRemoval::kRemoved;
  // Nothing went: the item is taken back out of the entry, which keeps nothing to undo for it.
  journal_.WithdrawLast();
  return FileRemoval::kResisted;
}

// A program that restarts itself, or a service that holds the file, is ended again before every
// attempt. The journal's copy is taken once the file's own programs have let go of it; a file it
// cannot copy is not touched at all.
bool RemovalSession::ForcedDelete(const std::string& path, const ForcedDeleteSteps& steps) {
  FileSystem& files = platform_.GetFileSystem();
  // Existence is judged by whether attributes can be read for the path, not by what DeleteFile
  // returned.
  auto exists = [&] { return files.Attributes(path).has_value(); };
  auto attempt = [&](bool first) {
    EndProgramsOf(path);
    if (steps.pump) steps.pump();
    // The copy is asked for only on the first attempt, and only when the file is still there once
    // its programs have been ended; a file that is already gone needs no copy.
    if (first && exists() && !journal_.BeforeFileRemoval(path)) return false;
    // Attributes are reset to normal before each delete so that a read-only file can be deleted.
    files.SetAttributes(path, file_attribute::kNormal);
    // The result is ignored; the loop condition and the final exists() check decide the outcome.
    files.DeleteFile(path);
    return true;
  };
  if (!attempt(true)) return false;
  if (steps.values == StartupValueStep::kAfterFirstAttempt) DeleteStartupValuesForFile(path);
  ClockFixTimer clock;
  // With no timer in steps, a local ClockFixTimer measures the bound.
  FixTimer& timer = steps.timer != nullptr ? *steps.timer : clock;
  timer.Reset();
  timer.Start();
  if (steps.values == StartupValueStep::kAfterTimerStart) DeleteStartupValuesForFile(path);
  // The loop always makes at least one more attempt, then repeats while the file exists and no
  // more than 4.0 seconds have passed. At 4.0 seconds it tries again; at 4.1 it stops.
  do {
    if (steps.stopService) steps.stopService(path);
    attempt(false);
  } while (exists() && timer.Seconds() <= kForcedDeleteBound);
  timer.Stop();
  // The answer is whether the file is gone now, whichever attempt removed it.
  return !exists();
}

void RemovalSession::TerminateService(const std::string& path,
                                      const std::function<void(const std::string&)>& stopService) {
  // Programs are ended before the service is stopped and again afterwards, to catch any that are
  // running once the stop returns.
  EndProgramsOf(path);
  if (stopService) stopService(path);
  EndProgramsOf(path);
}

StartupMove RemovalSession::RemoveStartupProgram(std::string_view code, const std::string& name,
                                                 const std::string& storedName, const std::string& command,
                                                 bool enabled) {
  return MoveStartupProgram(platform_.GetRegistry(), code, name, storedName, command, enabled, /*remove=*/true,
                            &journal_);
}

bool RemovalSession::SetServiceStartType(const std::string& keyName, ServiceStartType startType) {
  Services& services = platform_.GetServices();
  const ServiceConfigQuery before = services.QueryConfig(keyName);
  if (before.config) journal_.BeforeStartTypeChange(keyName, before.config->startType);
  if (sentrel::SetServiceStartType(services, keyName, startType)) return true;
  if (before.config) journal_.WithdrawLast();
  return false;
}

IniChangeResult RemovalSession::ChangeIniLine(std::string_view fileName, std::string_view oldLine,
                                              std::string_view newLine) {
  const std::string file(fileName);
  // When the change cannot be recorded, the INI file is not touched.
  if (!journal_.BeforeIniLineChange(file, std::string(oldLine), std::string(newLine))) {
    return {.status = IniChangeStatus::kNotRecorded};
  }
  IniChangeResult result = sentrel::ChangeIniLine(platform_.GetFileSystem(), fileName, oldLine, newLine);
  // Any status other than kChanged takes the record back out.
  if (result.status != IniChangeStatus::kChanged) journal_.WithdrawLast();
  return result;
}

bool RemovalSession::RemoveKeyboardFilter(const std::string& remaining, const std::string& driverFile,
                                          const std::function<bool()>& filterGone) {
  Registry& registry = platform_.GetRegistry();
  bool recorded = false;
  // If the key or the value cannot be read, nothing is recorded, but the new list is still written
  // below.
  if (auto key = registry.OpenKey(RegistryRoot::LocalMachine, std::string(kKeyboardClassKeyPath))) {
    if (std::optional<RegistryValue> before = key->ReadValue(std::string(kUpperFiltersValueName))) {
      // A list the journal could not take is left as it is.
      if (!journal_.BeforeValueRemoval(RegistryRoot::LocalMachine, std::string(kKeyboardClassKeyPath),
                                       std::string(kUpperFiltersValueName), *before, /*replaced=*/true)) {
        return false;
      }
      recorded = true;
    }
  }
  if (!WriteUpperFiltersData(registry, remaining)) {
    if (recorded) journal_.WithdrawLast();
    return false;
  }
  // Once the list is written, the result is true whatever happens to the driver file. A filterGone
  // that answers false skips the rename, while a missing filterGone goes on to it.
  if (filterGone && !filterGone()) return true;
  if (driverFile.empty()) return true;
  const std::string renamed = driverFile + std::string(kRemovedDriverExtension);
  // The rename does not replace an existing file, and it is journalled only when it succeeds.
  if (platform_.GetFileSystem().MoveFile(driverFile, renamed, /*replaceExisting=*/false)) {
    journal_.FileRenamed(driverFile, renamed);
  }
  return true;
}

}  // namespace sentrel
