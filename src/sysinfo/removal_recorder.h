// What a removal tells before it takes something off the machine, so that the undo journal
// can keep what it needs to put it back. Every remover takes one as an optional pointer:
// with none it removes as it always did.
#pragma once

#include "platform/registry.h"
#include "platform/services.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sentrel {

class RemovalRecorder {
 public:
  virtual ~RemovalRecorder() = default;

  // Before a file is deleted: it is still whole. False when it must stay: no copy of it could be kept.
  virtual bool BeforeFileRemoval(const std::string& path) = 0;

  // A removal of many files takes their copies in groups: CopyBeforeRemoval copies one file, and
  // CommitCopies makes what was copied since the last commit lasting and records it, all at once; only
  // then may those files go. A file copied and then kept after all (it changed since the scan, the run
  // stopped before it) is withdrawn, its copy with it.
  struct FileCopy {
    bool kept = false;   // false: no copy of it could be kept, and it must stay
    std::string digest;  // the MD5 of what the copy was made from; empty when no copy was made
    uint64_t bytes = 0;  // the length of the copy
  };
  virtual FileCopy CopyBeforeRemoval(const std::string& path) = 0;
  // False when the copies could not be recorded: none of the files copied since the last commit may go.
  virtual bool CommitCopies() = 0;
  virtual void WithdrawCopies(const std::vector<std::string>& paths) = 0;
  // Before a registry value is deleted (replaced false) or written over (replaced true). False when it
  // must stay: it could not be recorded.
  virtual bool BeforeValueRemoval(RegistryRoot root, const std::string& keyPath, const std::string& name,
                                  const RegistryValue& value, bool replaced) = 0;
  // After a folder was removed (only an empty folder goes).
  virtual void FolderRemoved(const std::string& path) = 0;
  // Before a line of an INI file (a bare file name in the Windows folder) is rewritten. False when it
  // must stay as it is: it could not be recorded.
  virtual bool BeforeIniLineChange(const std::string& fileName, const std::string& lineBefore,
                                   const std::string& lineAfter) = 0;
  // Before a service's start type is changed.
  virtual void BeforeStartTypeChange(const std::string& keyName, ServiceStartType startType) = 0;
  // After a file was renamed aside (a driver file that is to stay unloaded).
  virtual void FileRenamed(const std::string& from, const std::string& to) = 0;
};

}  // namespace sentrel
