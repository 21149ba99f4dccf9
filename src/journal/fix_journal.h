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

// Records one fix. Nothing is written until the first item comes; then the entry takes the next free
// id and its folder. A file is copied, encoded as the quarantine encodes its stored copies and on the
// disk, before it goes; one that cannot be copied is named with the reason and still goes.
class JournalRecording : public RemovalRecorder {
 public:
  JournalRecording(Platform& platform, std::string source);
  ~JournalRecording() override;
  JournalRecording(const JournalRecording&) = delete;
  JournalRecording& operator=(const JournalRecording&) = delete;

  void BeforeFileRemoval(const std::string& path) override;
  void BeforeValueRemoval(RegistryRoot root, const std::string& keyPath, const std::string& name,
                          const RegistryValue& value, bool replaced) override;
  void FolderRemoved(const std::string& path) override;
  void IniLineChanged(const std::string& fileName, const std::string& lineBefore,
                      const std::string& lineAfter) override;
  void BeforeStartTypeChange(const std::string& keyName, ServiceStartType startType) override;
  void FileRenamed(const std::string& from, const std::string& to) override;

  // Writes the entry when anything was recorded and prunes older entries past the limits; false
  // when the entry could not be written. The destructor finishes a recording not yet finished.
  bool Finish();
  // Forgets what was recorded, with its copies: the removal did not happen after all.
  void Discard();
  const JournalEntry& Entry() const { return entry_; }

 private:
  bool Reserve();
  void Add(JournalItem item);

  Platform& platform_;
  JournalEntry entry_;
  std::string folder_;  // the entry's copies folder, once reserved
  bool reserveFailed_ = false;
  bool finished_ = false;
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
  kNotSaved,       // the entry could not be marked undone; nothing was put back
};

struct UndoOutcome {
  UndoStatus status = UndoStatus::kEmpty;
  int id = 0;
  std::vector<UndoLine> lines;
  std::string error;
  bool AllRestored() const;
};

// Puts back what the entry (the last one when no id is given) took off the machine, last item first,
// and marks it undone. A file never replaces one the user put at its path since: it comes back under
// the first free numbered name beside it.
UndoOutcome UndoFix(Platform& platform, std::optional<int> id);

// Deletes entries (oldest first, with their copies) older than the age limit, then while the journal
// is larger than the size limit; the entry keep, when given, always stays.
void PruneJournal(FileSystem& files, const JournalLimits& limits, const LocalTime& now, int keep = 0);

}  // namespace sentrel
