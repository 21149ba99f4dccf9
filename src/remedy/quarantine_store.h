// The quarantine store: encoded copies of suspicious files in the folder "Quarantine" beside the program,
// the entry list that says where each came from, and the operations that add, restore and forget them.
// The quarantine manager window and quarantine from scan results drive it, on the user-interface thread.
#pragma once

#include "platform/file_system.h"
#include "platform/system_info.h"
#include "remedy/quarantine_cipher.h"
#include "remedy/quarantine_list.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sentrel {

enum class QuarantineResult {
  kDone,
  kAlreadyQuarantined,  // the source path has an entry already
  kNotQuarantined,      // no entry has the source path
  kBusy,                // another store operation is running (it lets window messages run)
  kListInUse,           // another program kept Quarantine.info's lock past the wait; nothing was changed
  kListUnreadable,      // Quarantine.info is there but cannot be read; nothing was changed
  kFolderUnavailable,   // the quarantine folder is missing and cannot be created
  kCopyFailed,          // reading, writing or moving a file failed; nothing half-written is left
  kStoredCopyMissing,   // the entry's stored copy is gone; the entry stays
  kUnsafePath,          // the entry (or the destination) names a place a restore must not write or read
  kListNotSaved,        // Quarantine.info could not be written; nothing was changed
  kRestoredCopyKept,    // the file is back, but its stored copy could not be deleted; the entry stays
  // The file is back, but Quarantine.info could not be updated (in use, unreadable, not writable): the
  // entry and its stored copy stay, so a later restore or removal still works.
  kRestoredListInUse,
  kRestoredListUnreadable,
  kRestoredListNotSaved,
  kForgottenCopyKept,  // the entry is forgotten, but its stored copy could not be deleted
};

// True for the results after which the file is where the operation meant it to be.
bool Succeeded(QuarantineResult result);

// A short text for a person: what happened. One of the program's own fixed texts, kept with
// the others of the remedies (remedy/fixed_texts.cpp).
std::string_view DescribeQuarantineResult(QuarantineResult result);

// Where a restore puts the file back: its source path up to and including the last backslash.
std::string OriginalFolderOf(const std::string& sourcePath);

struct QuarantineListLoad {
  bool read = false;                               // the list file was read to its end
  bool unreadable = false;                         // the list file is there but could not be read: no entries are known
  std::vector<UnusableQuarantineRecord> unusable;  // records it holds that cannot be acted on
};

// Every change to the list (quarantine, restore, removal, clear) reads Quarantine.info afresh under its
// lock, changes that and writes it back before the lock is released, so that two programs using the
// quarantine at once (the window and the console) never write back an old view over each other's entries.
class QuarantineStore {
 public:
  // pump lets pending window messages run; it is called between chunks of long copies.
  QuarantineStore(FileSystem& files, SystemInfo& system, std::function<void()> pump);
  QuarantineStore(const QuarantineStore&) = delete;
  QuarantineStore& operator=(const QuarantineStore&) = delete;

  // The program folder + "Quarantine", without a final backslash.
  const std::string& QuarantineFolder() const { return quarantineFolder_; }
  const std::string& ListFilePath() const { return listFilePath_; }
  // How long a change waits for another program to release the list's lock.
  void SetLockWait(std::chrono::milliseconds wait) { lockWait_ = wait; }

  // The entries that can be acted on, in the order they were added; the list file is loaded before the
  // first use. Empty while the list file cannot be read.
  const std::vector<TQFileList>& Entries();
  bool IsQuarantined(const std::string& sourcePath);
  // Whether the quarantine holds a stored copy of the file as the scan saw it: an entry for the path
  // with that digest whose stored copy is there.
  bool HoldsCopyOf(const std::string& sourcePath, const std::string& digest);
  // Where the entry's stored copy is looked for: its stored path when that lies in the quarantine folder,
  // else the quarantine folder + "\" + the stored path's bare name; empty when no such place is safe.
  std::string StoredCopyOf(const TQFileList& entry) const;

  // Copies the file, encoded, into the quarantine folder and adds its entry. The file itself stays.
  QuarantineResult QuarantineFile(const std::string& path, const std::string& task, const std::string& digest);
  // Decodes the entry's stored copy to destinationFolder (ending in "\") + the file's bare name,
  // replacing a file there, then forgets the entry and deletes the stored copy.
  QuarantineResult RestoreFile(const std::string& sourcePath, const std::string& destinationFolder);
  // Forgets every entry with the source path and deletes their stored copies; kDone when the first
  // entry's copy is gone, kForgottenCopyKept when it could not be deleted.
  QuarantineResult RemoveQuarantineEntry(const std::string& sourcePath);

  QuarantineListLoad LoadQuarantineList();
  // Deletes the list file and every stored copy, and empties the list.
  QuarantineResult ClearQuarantine();

 private:
  class BusyScope;
  enum class ListState { kMissing, kRead, kUnreadable };
  struct ForgottenRecord {
    size_t position = 0;  // where it stood in the list
    TQFileList record;
  };

  void EnsureLoaded();
  ListState LoadForReading();
  ListState Load();
  // Takes the list's lock and reads the list afresh under it; kDone when both worked.
  QuarantineResult LockAndReload(std::unique_ptr<FileLock>& lock);
  bool Save();
  void RebuildEntries();
  std::vector<TQFileList>::iterator FindRecord(const std::string& sourcePath);
  std::vector<ForgottenRecord> TakeRecords(const std::string& sourcePath);
  void PutBack(std::vector<ForgottenRecord>& forgotten);
  bool DeleteCopiesOf(const std::vector<ForgottenRecord>& forgotten, const std::string& sourcePath, bool skipFirst);
  bool IsInQuarantineFolder(const std::string& path) const;
  bool IsCopyNamedByOthers(const std::string& copy, const std::string& exceptSourcePath) const;
  bool IsQuarantineFolderALink() const;
  bool IsNameTaken(const std::string& path) const;
  std::string FreeStoredPath(const std::string& bareName) const;
  std::string FreeScratchPath(const std::string& folder, const std::string& bareName) const;
  std::string ReserveScratchPath(const std::string& folder, const std::string& bareName);
  bool TransformFile(const std::string& from, const std::string& to, QuarantineDirection direction);
  bool DeleteStoredCopy(const std::string& copy);
  QuarantineResult RecordRestore(const std::string& sourcePath, const std::string& copy);

  FileSystem& files_;
  SystemInfo& system_;
  std::function<void()> pump_;
  std::string quarantineFolder_;
  std::string listFilePath_;
  std::string lockPath_;
  std::chrono::milliseconds lockWait_;
  // Every record of the list file, usable or not, in its order: what is written back.
  std::vector<TQFileList> records_;
  std::vector<TQFileList> entries_;  // the usable ones among them
  std::vector<UnusableQuarantineRecord> unusable_;
  bool loaded_ = false;
  bool busy_ = false;
};

}  // namespace sentrel
