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

struct JournalEntry {
  int id = 0;
  LocalTime time;
  std::string source;  // what removed: the window's fix, the console's, a manager's command
  bool undone = false;
  std::vector<JournalItem> items = {};
};

struct JournalParse {
  std::optional<JournalEntry> entry;
  std::string error;  // when there is no entry: what is wrong, with the line's number
};

std::string FormatJournalEntry(const JournalEntry& entry);
JournalParse ParseJournalEntry(std::string_view text);

// "2026-12-13 03:40:12".
std::string FormatJournalTime(const LocalTime& time);
// Days since 1970-01-01 of the time's date, for the age of an entry.
int64_t JournalDayNumber(const LocalTime& time);

}  // namespace sentrel
