// The quarantine store: encoded copies of suspicious files in the folder "Quarantine" beside the program,
// the entry list that says where each came from, and the operations that add, restore and forget them.
// The quarantine manager window and quarantine from scan results drive it, on the user-interface thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/system_info.h"
#include "remedy/quarantine_cipher.h"
#include "remedy/quarantine_list.h"

namespace sentrel {

enum class QuarantineResult {
  kDone,
  kAlreadyQuarantined,  // the source path has an entry already
  kNotQuarantined,      // no entry has the source path
  kBusy,                // another store operation is running (it lets window messages run)
  kFolderUnavailable,   // the quarantine folder is missing and cannot be created
  kCopyFailed,          // reading, writing or moving a file failed; nothing half-written is left
  kStoredCopyMissing,   // the entry's stored copy is gone; the entry stays
  kUnsafePath,          // the entry (or the destination) names a place a restore must not write or read
  kListNotSaved,        // Quarantine.info could not be written
  kRestoredCopyKept,    // the file is back, but its stored copy could not be deleted; the entry stays
};

// True for the results after which the file is where the operation meant it to be.
bool Succeeded(QuarantineResult result);

// Where a restore puts the file back: its source path up to and including the last backslash.
std::string OriginalFolderOf(const std::string& sourcePath);

struct QuarantineListLoad {
  bool read = false;                             // the list file was read to its end
  std::vector<DroppedQuarantineRecord> dropped;  // records it holds that were not whole
};

class QuarantineStore {
 public:
  // pump lets pending window messages run; it is called between chunks of long copies.
  QuarantineStore(FileSystem& files, SystemInfo& system, std::function<void()> pump);
  QuarantineStore(const QuarantineStore&) = delete;
  QuarantineStore& operator=(const QuarantineStore&) = delete;

  // The program folder + "Quarantine", without a final backslash.
  const std::string& QuarantineFolder() const { return quarantineFolder_; }
  const std::string& ListFilePath() const { return listFilePath_; }

  // The entries in the order they were added; the list file is loaded before the first use.
  const std::vector<TQFileList>& Entries();
  bool IsQuarantined(const std::string& sourcePath);
  // The records that the last load of the list file could not take.
  const std::vector<DroppedQuarantineRecord>& DroppedRecords() const { return dropped_; }

  // Copies the file, encoded, into the quarantine folder and adds its entry. The file itself stays.
  QuarantineResult QuarantineFile(const std::string& path, const std::string& task, const std::string& digest);
  // Decodes the entry's stored copy to destinationFolder (ending in "\") + the file's bare name,
  // replacing a file there, then deletes the stored copy and forgets the entry.
  QuarantineResult RestoreFile(const std::string& sourcePath, const std::string& destinationFolder);
  // Forgets every entry with the source path and deletes the stored copy of the first; true when that
  // copy is gone. The list file is not written.
  bool RemoveQuarantineEntry(const std::string& sourcePath);

  QuarantineListLoad LoadQuarantineList();
  bool SaveQuarantineList();
  // Deletes every stored copy and the list file, and empties the list; false while busy.
  bool ClearQuarantine();

 private:
  class BusyScope;

  void EnsureLoaded();
  QuarantineListLoad Load();
  bool Save();
  std::vector<TQFileList>::iterator FindEntry(const std::string& sourcePath);
  bool IsInQuarantineFolder(const std::string& path) const;
  bool IsQuarantineFolderALink() const;
  bool IsStoredPathShared(const std::string& storedPath, const std::string& exceptSourcePath) const;
  bool IsNameTaken(const std::string& path) const;
  std::string FreeStoredPath(const std::string& bareName) const;
  std::string FreeScratchPath(const std::string& folder, const std::string& bareName) const;
  bool EnsureFolderChain(const std::string& folder);
  bool TransformFile(const std::string& from, const std::string& to, QuarantineDirection direction);
  bool DeleteStoredCopy(const std::string& storedPath);
  bool ForgetEntries(const std::string& sourcePath);

  FileSystem& files_;
  SystemInfo& system_;
  std::function<void()> pump_;
  std::string quarantineFolder_;
  std::string listFilePath_;
  std::vector<TQFileList> entries_;
  std::vector<DroppedQuarantineRecord> dropped_;
  bool loaded_ = false;
  bool busy_ = false;
};

}  // namespace sentrel
