// The undo journal: the folder "Journal" beside the program, one entry file per fix ("7.jnl", written
// whole beside itself and moved into place) and, per entry, a folder of the encoded copies of the files
// it removed ("7\"). Every removal path records into it through a JournalRecording; sentrel-cli undo
// and the main window's "Undo last fix" put an entry back through UndoFix.
#pragma once

#include "journal/journal_entry.h"
#include "platform/platform.h"
#include "sysinfo/removal_recorder.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sentrel {

// The Options key's values that bound the journal, and their defaults.
inline constexpr std::string_view kJournalOptionsKey = "Software\\Valdane Solutions\\Sentrel Pro\\Options";
inline constexpr std::string_view kJournalDaysValue = "JournalDays";
inline constexpr std::string_view kJournalMegabytesValue = "JournalMegabytes";

struct JournalLimits {
  int maxAgeDays = 30;
  uint64_t maxTotalBytes = uint64_t{512} << 20;
};

// The limits the Options key sets (DWORD values; 0 or a missing value keeps the default).
JournalLimits ReadJournalLimits(Registry& registry);

// The journal folder: the program folder + "Journal", without a final backslash.
std::string JournalFolder(FileSystem& files);

struct JournalListing {
  int id = 0;
  std::optional<JournalEntry> entry;
  std::string error;  // why the entry file does not read
};

// Every entry file of the journal, oldest (lowest id) first.
std::vector<JournalListing> ListJournal(FileSystem& files);

// Records one removal ahead of it. The entry is reserved first: it takes the next free id and its
// folder, and its file is written with the state "running" before anything goes. Each item is written
// into it, the entry file flushed, before its removal: a removal that is killed half-way leaves an
// entry that names everything it took. A file is copied, encoded as the quarantine encodes its stored
// copies and on the disk, before it goes; a file that cannot be copied may not go (the recorder says
// no) unless removal without a copy was allowed. Files copied in a group (CopyBeforeRemoval) are
// written into the entry together at CommitCopies, so the entry is written once per group rather than
// once per file; a group's files go only after that, and a run killed in the middle of a group leaves
// an entry that names every file removed, with its copy.
class JournalRecording : public RemovalRecorder {
 public:
  JournalRecording(Platform& platform, std::string source);
  ~JournalRecording() override;
  JournalRecording(const JournalRecording&) = delete;
  JournalRecording& operator=(const JournalRecording&) = delete;

  // Reserves the entry and writes it as running; false when the journal cannot be written, and then
  // nothing may be removed.
  bool Reserve();
  // The person agreed that a file whose copy fails goes all the same (its item names it not undoable).
  void AllowRemovalWithoutCopy() { withoutCopy_ = true; }

  bool BeforeFileRemoval(const std::string& path) override;
  FileCopy CopyBeforeRemoval(const std::string& path) override;
  bool CommitCopies() override;
  void WithdrawCopies(const std::vector<std::string>& paths) override;
  bool BeforeValueRemoval(RegistryRoot root, const std::string& keyPath, const std::string& name,
                          const RegistryValue& value, bool replaced) override;
  void FolderRemoved(const std::string& path) override;
  bool BeforeIniLineChange(const std::string& fileName, const std::string& lineBefore,
                           const std::string& lineAfter) override;
  void BeforeStartTypeChange(const std::string& keyName, ServiceStartType startType) override;
  void FileRenamed(const std::string& from, const std::string& to) override;

  // Marks the entry ended when anything was recorded (an entry left empty goes) and prunes older
  // entries past the limits; false when the entry could not be written. The destructor finishes a
  // recording not yet finished, unless an exception is passing: a removal that did not end stays
  // "running", as a killed one does.
  bool Finish();
  // Forgets what was recorded, with its copies: the removal did not happen after all.
  void Discard();
  // Takes the item recorded last back out of the entry, with its copy: that change did not happen.
  void WithdrawLast();
  const JournalEntry& Entry() const { return entry_; }

 private:
  bool Add(JournalItem item);
  bool WriteEntry();
  void DeleteCopy(const std::string& copy);

  Platform& platform_;
  JournalEntry entry_;
  std::string folder_;  // the entry's copies folder, once reserved
  bool reserveFailed_ = false;
  bool finished_ = false;
  bool withoutCopy_ = false;
  // Copied, not yet in the entry.
  std::vector<JournalItem> staged_;
  // Copies are numbered in the order they are made, never twice in one entry.
  int lastCopy_ = 0;
  // What the entry takes on the disk, counted as its copies are made, and the bounds, read once.
  uint64_t takenBytes_ = 0;
  JournalLimits limits_;
  int exceptionsAtStart_ = 0;
};

struct UndoLine {
  bool restored = false;
  std::string text;
};

enum class UndoStatus {
  kDone,           // every item was looked at; lines say what came back
  kEmpty,          // the journal holds no entry
  kUnknownId,      // no entry has the id asked for
  kAlreadyUndone,  // the entry was undone before
  kUnreadable,     // the entry file does not read (error says why)
  kNotSaved,       // the entry could not be marked as being undone; nothing was put back
};

// The entry an undo would take (the newest when no id is given), for the question before it.
struct UndoTarget {
  UndoStatus status = UndoStatus::kEmpty;  // kDone when there is an entry to undo
  int id = 0;
  std::optional<JournalEntry> entry;
  std::string error;
};
UndoTarget FindUndoTarget(FileSystem& files, std::optional<int> id);

struct UndoOutcome {
  UndoStatus status = UndoStatus::kEmpty;
  int id = 0;
  std::vector<UndoLine> lines;
  std::string error;
  // The entry undone; resumed when it was a removal that never ended or an undo that stopped.
  std::optional<JournalEntry> entry;
  bool resumed = false;
  bool AllRestored() const;
};

// Puts back what the entry (the newest when no id is given, whatever its state: an older entry is
// never taken in its place) took off the machine, last item first, counting each item put back in the
// entry as it goes, and marks it undone at the end. An entry left running or undoing is finished. A file never replaces
// one the user put at its path since: it comes back under the first free numbered name beside it.
UndoOutcome UndoFix(Platform& platform, std::optional<int> id);

// Deletes entries (oldest first, with their copies) older than the age limit, then while the journal
// is larger than the size limit; the entry keep, when given, always stays, and so does an entry being
// written or undone while it is within the age limit. A copies folder that is a junction or link loses
// the link alone, never what it leads to.
void PruneJournal(FileSystem& files, const JournalLimits& limits, const LocalTime& now, int keep = 0);

}  // namespace sentrel
