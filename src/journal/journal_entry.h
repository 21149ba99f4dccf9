// One entry of the undo journal: what one fix took off the machine, item by item, in the
// order it went, and the text form an entry has on disk.
#pragma once

#include "platform/registry.h"
#include "platform/services.h"
#include "platform/system_info.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sentrel {

enum class JournalItemKind {
  kFile,       // a deleted file, with the name of its encoded copy in the entry's folder
  kFolder,     // a removed (empty) folder
  kValue,      // a registry value as it stood before it was deleted or written over
  kIniLine,    // a line of an INI file in the Windows folder, before and after
  kStartType,  // a service's start type before it was changed
  kRename,     // a file renamed aside
};

struct JournalItem {
  JournalItemKind kind = JournalItemKind::kFile;
  // The file or folder; the value's key path; the INI file's name; the service's key name; the
  // renamed file's old path.
  std::string path = {};
  // The value's name; the INI line as it stood; the renamed file's new path.
  std::string name = {};
  // The value's data as stored; the INI line as it was written.
  std::string data = {};
  RegistryRoot root = RegistryRoot::CurrentUser;
  RegistryValueType type = RegistryValueType::None;
  bool replaced = false;    // the value was written over rather than deleted
  uint32_t number = 0;      // the file's attributes; the start type
  std::string copy = {};    // a file's copy, a bare name in the entry's folder; empty when none was made
  std::string reason = {};  // why a file has no copy
};

// Where an entry stands. A removal writes its entry as "running" before it takes the first item and
// rewrites it before each further item, so a removal that never ended (killed, a power cut) still
// leaves every item it took; the undo marks it "undoing" before it puts back the first item and counts
// the items it has put back, so that an undo stopped half-way goes on where it stopped.
enum class JournalState {
  kRunning,  // the removal has not ended (or never will: it was stopped)
  kOpen,     // the removal ended; it can be undone
  kUndoing,  // an undo began and has not ended
  kUndone,
};

struct JournalEntry {
  int id = 0;
  LocalTime time;
  std::string source;  // what removed: the window's fix, the console's, a manager's command
  JournalState state = JournalState::kOpen;
  std::vector<JournalItem> items = {};
  // How many items, counted from the last, an undo has put back (or given up on).
  int undoneItems = 0;
  bool Undone() const { return state == JournalState::kUndone; }
};

struct JournalParse {
  std::optional<JournalEntry> entry;
  std::string error;  // when there is no entry: what is wrong, with the line's number
};

std::string FormatJournalEntry(const JournalEntry& entry);
// "running", "open", "undoing", "undone": the words the entry file holds.
std::string_view JournalStateWord(JournalState state);
// "fix 7 of 2026-12-13 03:40:12 by Fix, 5 items": the entry as a question or a line names it.
std::string DescribeJournalEntry(const JournalEntry& entry);
JournalParse ParseJournalEntry(std::string_view text);

// "2026-12-13 03:40:12".
std::string FormatJournalTime(const LocalTime& time);
// Days since 1970-01-01 of the time's date, for the age of an entry.
int64_t JournalDayNumber(const LocalTime& time);

}  // namespace sentrel
