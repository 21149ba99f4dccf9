#include "sysinfo/startup_entries.h"

#include "core/text.h"
#include "sysinfo/machine_inventory.h"
#include "sysinfo/startup_base.h"
#include "sysinfo/system_context.h"

#include <memory>
#include <optional>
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
  if (recorder != nullptr &&
      !recorder->BeforeValueRemoval(record.root, record.keyPath, record.valueName, *value, false)) {
    return StartupValueDeletion::kFailed;
  }
  return key->DeleteValue(record.valueName) ? StartupValueDeletion::kDeleted : StartupValueDeletion::kFailed;
}

namespace {

// A value names the file when it holds the whole path (quoted, with arguments, or even as part of a
// longer name) or when it is the bare file name. An empty path would be part of every value, so it
// names nothing.
bool NamesFile(std::string_view lowerData, std::string_view lowerPath, std::string_view lowerName) {
  return lowerData.find(lowerPath) != std::string_view::npos || (!lowerName.empty() && lowerData == lowerName);
}

}  // namespace

void DeleteStartupValuesForFile(FileSystem& files, Registry& registry, std::string_view path,
                                RemovalRecorder* recorder) {
  StartupValuesByFile(files, registry).DeleteValuesFor(path, recorder);
}

void StartupValuesByFile::Read() {
  read_ = true;
  values_.clear();
  ReadStartupBase(
      files_, registry_, nullptr,
      [this](const StartupBaseEntry& entry, RegistryKey&, const std::string& name, const std::string& data) {
        values_.push_back({entry.root, entry.keyPath, name, ToLower1252(data)});
      });
}

void StartupValuesByFile::DeleteValuesFor(std::string_view path, RemovalRecorder* recorder) {
  if (path.empty()) return;
  if (!read_) Read();
  const std::string lowerPath = ToLower1252(path);
  const std::string lowerName = ToLower1252(FileNamePart(path));
  for (auto value = values_.begin(); value != values_.end();) {
    if (!NamesFile(value->lowerData, lowerPath, lowerName)) {
      ++value;
      continue;
    }
    // All access, as the reading opened it; a key gone since has nothing left to delete.
    std::unique_ptr<RegistryKey> key = registry_.OpenKey(value->root, value->keyPath, KeyOpenMode::Existing);
    const std::optional<std::string> data = key ? ReadStartupValueText(*key, value->name) : std::nullopt;
    if (data && NamesFile(ToLower1252(*data), lowerPath, lowerName)) {
      const std::optional<RegistryValue> whole = recorder != nullptr ? key->ReadValue(value->name) : std::nullopt;
      // A value the journal could not take stays, as its file does.
      const bool recorded =
          recorder == nullptr ||
          (whole && recorder->BeforeValueRemoval(value->root, value->keyPath, value->name, *whole, /*replaced=*/false));
      if (!recorded) {
        ++value;
        continue;
      }
      key->DeleteValue(value->name);
    }
    value = values_.erase(value);
  }
}

}  // namespace sentrel
