// The removals a person makes from the windows' lists (the startup list, the task list, the Runtime &
// Process Manager, the report manager), one session per command. A session holds the program's state
// lock for its life, so it never runs beside another window's or console's fix, undo or quarantine,
// and records everything it takes off the machine into one undo journal entry, each item before it
// goes. A file goes only once the journal holds a copy of it; one it cannot copy stays.
#pragma once

#include "journal/fix_journal.h"
#include "platform/platform.h"
#include "sysinfo/ini_startup_lines.h"
#include "sysinfo/startup_entries.h"
#include "sysinfo/startup_programs.h"

#include <functional>
#include <memory>
#include <string>

namespace sentrel {

class FixTimer;

// When a forced delete removes the file's startup values: not at all, after the first attempt, or once
// the retry timer has started.
enum class StartupValueStep { kNone, kAfterFirstAttempt, kAfterTimerStart };

struct ForcedDeleteSteps {
  std::function<void()> pump;                                // lets the windows run between attempts
  FixTimer* timer = nullptr;                                 // counts the retries' time
  std::function<void(const std::string& path)> stopService;  // stops the service that runs the file
  StartupValueStep values = StartupValueStep::kNone;
};

enum class FileRemoval {
  kRemoved,
  kNotCopied,  // the journal could keep no copy of it: it stays
  kResisted,   // it would not go
};

class RemovalSession {
 public:
  // Nothing when another process of the program holds the state lock: then nothing may change, and the
  // front end says so at once.
  static std::unique_ptr<RemovalSession> Begin(Platform& platform, std::string journalSource);
  ~RemovalSession();
  RemovalSession(const RemovalSession&) = delete;
  RemovalSession& operator=(const RemovalSession&) = delete;

  // The startup list's "Delete values": one record's value.
  StartupValueDeletion DeleteStartupValue(const StartupF& record);
  // Every startup value that starts the file (the report manager's "Delete values").
  void DeleteStartupValuesForFile(const std::string& path);
  // Ends the programs running the file (by its full path); how many were ended.
  int EndProgramsOf(const std::string& path);
  // Deletes one file once its copy is kept (the task list's End Task with its box checked, a Startup
  // folder item).
  FileRemoval DeleteFile(const std::string& path);
  // The report manager's delete: ends the file's programs and deletes it, again and again within the
  // time bound of the timer, its startup values too as steps.values says. True when the file is gone.
  bool ForcedDelete(const std::string& path, const ForcedDeleteSteps& steps);
  // The report manager's "Terminate service": the file's programs, its one service, its programs again.
  void TerminateService(const std::string& path, const std::function<void(const std::string&)>& stopService);
  // The Runtime & Process Manager's removal of a registry startup entry (from both its keys).
  StartupMove RemoveStartupProgram(std::string_view code, const std::string& name, const std::string& storedName,
                                   const std::string& command, bool enabled);
  // A new start type for a service; the one it had goes into the journal first.
  bool SetServiceStartType(const std::string& keyName, ServiceStartType startType);
  // A line of an INI file switched on or off; recorded before the file is rewritten.
  IniChangeResult ChangeIniLine(std::string_view fileName, std::string_view oldLine, std::string_view newLine);
  // Writes the keyboard class's filter list without one name (remaining is the new list); then, when
  // filterGone says the filter is not listed any more, renames its driver file aside. False when the
  // list stays as it was.
  bool RemoveKeyboardFilter(const std::string& remaining, const std::string& driverFile,
                            const std::function<bool()>& filterGone);

 private:
  RemovalSession(Platform& platform, std::string journalSource, std::unique_ptr<FileLock> lock);

  Platform& platform_;
  std::unique_ptr<FileLock> lock_;
  JournalRecording journal_;
};

}  // namespace sentrel
