// The registered startup values of the keys the startup base lists: the startup record
// list behind the startup list page, deleting one record's value, and deleting every
// value that starts a given file.
#pragma once

#include "platform/file_system.h"
#include "platform/registry.h"
#include "sysinfo/removal_recorder.h"
#include "sysinfo/startup_record.h"

#include <string_view>

namespace sentrel {

class SystemContext;

// Empties the App's startup record list and fills it again, one record per string value
// under the listed keys, in file order of the keys and registry order within a key.
void RefreshStartupRecords(SystemContext& app);

// The first record with exactly this value name and data (case counts), or nothing.
const StartupF* FindStartupRecord(const StartupRecordList& records, std::string_view valueName,
                                  std::string_view valueData);

enum class StartupValueDeletion {
  kDeleted,
  kAlreadyGone,     // the value no longer exists: nothing to do
  kKeyUnavailable,  // the key could not be opened or created
  kFailed,          // the value exists but would not go
};

// Opens the record's key for all access, creating it when missing, and deletes the value;
// the recorder, when given, hears of it first.
StartupValueDeletion DeleteStartupValue(Registry& registry, const StartupF& record,
                                        RemovalRecorder* recorder = nullptr);

// Deletes every string value under every listed key whose data contains path, or equals
// its file name part, both without regard to case. An empty path deletes nothing. The
// recorder, when given, hears of each value before it goes.
void DeleteStartupValuesForFile(FileSystem& files, Registry& registry, std::string_view path,
                                RemovalRecorder* recorder = nullptr);

// The startup values of the listed keys, read once, for a run that removes the values of many files
// in turn (a fix): a file's values are found in memory, and the registry is asked again only for the
// values that name the file, each read afresh right before it goes (one changed since no longer naming
// the file stays). A value added after the reading is not seen until Refresh.
class StartupValuesByFile {
 public:
  StartupValuesByFile(FileSystem& files, Registry& registry) : files_(files), registry_(registry) {}

  // Deletes the values that name the file, as DeleteStartupValuesForFile does.
  void DeleteValuesFor(std::string_view path, RemovalRecorder* recorder);
  // The next file reads the values anew.
  void Refresh() { read_ = false; }

 private:
  struct Value {
    RegistryRoot root;
    std::string keyPath;
    std::string name;
    std::string lowerData;
  };

  void Read();

  FileSystem& files_;
  Registry& registry_;
  bool read_ = false;
  std::vector<Value> values_;
};

}  // namespace sentrel
