#include "sysinfo/startup_entries.h"

#include "core/text.h"
#include "sysinfo/machine_inventory.h"
#include "sysinfo/startup_base.h"
#include "sysinfo/system_context.h"

#include <string>

namespace sentrel {

void RefreshStartupRecords(SystemContext& app) {
  app.startupRecords.clear();
  std::optional<std::vector<InventoryStartupValue>> values = GatherStartupValues(app.GetPlatform());
  if (!values) return;
  for (InventoryStartupValue& value : *values) {
    app.startupRecords.push_back({value.root, std::move(value.keyPath), std::move(value.name), std::move(value.data)});
  }
}

const StartupF* FindStartupRecord(const StartupRecordList& records, std::string_view valueName,
                                  std::string_view valueData) {
  for (const StartupF& record : records) {
    if (record.valueName == valueName && record.valueData == valueData) return &record;
  }
  return nullptr;
}

StartupValueDeletion DeleteStartupValue(Registry& registry, const StartupF& record, RemovalRecorder* recorder) {
  std::unique_ptr<RegistryKey> key = registry.OpenKey(record.root, record.keyPath, KeyOpenMode::CreateIfMissing);
  if (!key) return StartupValueDeletion::kKeyUnavailable;
  const std::optional<RegistryValue> value = key->ReadValue(record.valueName);
  if (!value) return StartupValueDeletion::kAlreadyGone;
  if (recorder != nullptr) recorder->BeforeValueRemoval(record.root, record.keyPath, record.valueName, *value, false);
  return key->DeleteValue(record.valueName) ? StartupValueDeletion::kDeleted : StartupValueDeletion::kFailed;
}

// A value names the file when it holds the whole path (quoted, with arguments, or even
// as part of a longer name) or when it is the bare file name. An empty path would be
// part of every value, so it names nothing.
void DeleteStartupValuesForFile(FileSystem& files, Registry& registry, std::string_view path,
                                RemovalRecorder* recorder) {
  if (path.empty()) return;
  const std::string lowerPath = ToLower1252(path);
  const std::string lowerName = ToLower1252(FileNamePart(path));
  ReadStartupBase(
      files, registry, nullptr,
      [&](const StartupBaseEntry& entry, RegistryKey& key, const std::string& name, const std::string& data) {
        const std::string lowerData = ToLower1252(data);
        bool names = lowerData.find(lowerPath) != std::string::npos || (!lowerName.empty() && lowerData == lowerName);
        if (!names) return;
        if (recorder != nullptr) {
          if (std::optional<RegistryValue> value = key.ReadValue(name)) {
            recorder->BeforeValueRemoval(entry.root, entry.keyPath, name, *value, /*replaced=*/false);
          }
        }
        key.DeleteValue(name);
      });
}

}  // namespace sentrel
