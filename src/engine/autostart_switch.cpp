/*
 * Disables an autostart entry by saving it in a numbered slot under kDisabledAutostartKey in
 * LocalMachine and then taking it out of its place, and enables it by reading the slot back. For
 * value readers the value's data is saved in the slot as "Data" and the value is removed. For list
 * readers the item is removed and later appended again. For tasks the file is moved into the
 * program folder's disabled-tasks folder, under the slot's number. A slot is deleted when
 * disabling fails or enabling succeeds, so a slot exists only while its entry is disabled.
 */
#include "engine/autostart_switch.h"

#include "core/text.h"
#include "sysinfo/plain_text.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace sentrel {
namespace {

using R = AutostartReader;

bool IsValueReader(R reader) {
  return reader == R::kValues || reader == R::kSubkeyValues || reader == R::kSubkeyValue ||
         reader == R::kClassValueNames || reader == R::kClassValueData;
}
bool IsListReader(R reader) { return reader == R::kListValue || reader == R::kMultiValue; }

// For example, id 3 gives kDisabledAutostartKey followed by "\\3".
std::string SlotPath(int id) { return std::string(kDisabledAutostartKey) + "\\" + std::to_string(id); }

std::string DisabledTaskPath(FileSystem& files, int id) {
  return files.ProgramFolder() + std::string(kDisabledTasksFolder) + "\\" + std::to_string(id);
}

// The whole text must be a positive decimal number. "3a", "0", "-1" and values that overflow int
// are rejected; "07" reads as 7.
std::optional<int> ParseId(std::string_view text) {
  int id = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
  if (error != std::errc() || end != text.data() + text.size() || id <= 0) return std::nullopt;
  return id;
}

// One past the highest numbered slot; names that are not numbers count as 0. Slots "2", "5" and
// "x" give 6, and a missing key gives 1.
int NextId(Registry& registry) {
  int last = 0;
  if (auto key = registry.OpenKey(RegistryRoot::LocalMachine, std::string(kDisabledAutostartKey))) {
    for (const std::string& name : key->SubkeyNames()) last = std::max(last, ParseId(name).value_or(0));
  }
  return last + 1;
}

std::optional<AutostartEntry> ReadSlot(RegistryKey& slot) {
  AutostartEntry entry;
  const std::optional<uint32_t> root = slot.ReadDword("Root");
  const std::optional<uint32_t> reader = slot.ReadDword("Reader");
  // Values out of range are rejected before the casts, so an enum is never built from them.
  if (!root || *root > 4 || !reader || *reader > static_cast<uint32_t>(R::kTasks)) return std::nullopt;
  entry.root = static_cast<RegistryRoot>(*root);
  entry.reader = static_cast<R>(*reader);
  // Derived from the reader rather than stored in the slot.
  entry.inRegistry = entry.reader != R::kTasks;
  entry.keyPath = slot.ReadString("Key").value_or("");
  entry.valueName = slot.ReadString("Value").value_or("");
  entry.category = slot.ReadString("Category").value_or("");
  entry.location = slot.ReadString("Location").value_or("");
  entry.name = slot.ReadString("Name").value_or("");
  entry.launch = slot.ReadString("Launch").value_or("");
  entry.image = slot.ReadString("Image").value_or("");
  entry.wow32 = slot.ReadDword("Wow32").value_or(0) != 0;
  // A slot without a key path cannot be restored, so it is treated as unreadable.
  if (entry.keyPath.empty()) return std::nullopt;
  return entry;
}

// Stops at the first failed write, which can leave a partial slot; the caller deletes it.
bool WriteSlot(RegistryKey& slot, const AutostartEntry& entry) {
  return slot.WriteDword("Root", static_cast<uint32_t>(entry.root)) &&
         slot.WriteDword("Reader", static_cast<uint32_t>(entry.reader)) && slot.WriteString("Key", entry.keyPath) &&
         slot.WriteString("Value", entry.valueName) && slot.WriteString("Category", entry.category) &&
         slot.WriteString("Location", entry.location) && slot.WriteString("Name", entry.name) &&
         slot.WriteString("Launch", entry.launch) && slot.WriteString("Image", entry.image) &&
         slot.WriteDword("Wow32", entry.wow32 ? 1 : 0);
}

// The program back at the end of its list, with the list's own separator.
AutostartSwitch AppendListItem(Registry& registry, const AutostartEntry& entry) {
  // The key is created if missing, so the item can be restored even after its key was removed.
  auto key = registry.OpenKey(entry.root, entry.keyPath, KeyOpenMode::CreateIfMissing);
  if (!key) return AutostartSwitch::kFailed;
  if (entry.reader == R::kMultiValue) {
    std::vector<std::string> strings = key->ReadMultiString(entry.valueName).value_or(std::vector<std::string>());
    // The same string already in the list counts as taken and is not added twice.
    if (std::find(strings.begin(), strings.end(), entry.launch) != strings.end()) return AutostartSwitch::kTaken;
    strings.push_back(entry.launch);
    return key->WriteMultiString(entry.valueName, strings) ? AutostartSwitch::kDone : AutostartSwitch::kFailed;
  }
  // Read only to keep the value's type; a missing value is written as a string.
  const std::optional<RegistryValue> value = key->ReadValue(entry.valueName);
  std::string text(TrimBlanks(key->ReadString(entry.valueName).value_or("")));
  // AppInit_DLLs is joined with a space, and so is a list that already ends in ","; any other list
  // gets ", ". For example "a.exe" and "b.exe" become "a.exe, b.exe".
  if (!text.empty()) text += EqualsNoCase(entry.valueName, "AppInit_DLLs") ? " " : (text.ends_with(',') ? " " : ", ");
  text += entry.launch;
  // The data carries its own terminating NUL.
  RegistryValue changed{value ? value->type : RegistryValueType::String, text + '\0'};
  return key->WriteValue(entry.valueName, changed) ? AutostartSwitch::kDone : AutostartSwitch::kFailed;
}

}  // namespace

// Any reader outside these three kinds is refused before anything is written.
AutostartSwitch DisableAutostartEntry(Platform& platform, const AutostartEntry& entry, int* id) {
  if (!IsValueReader(entry.reader) && !IsListReader(entry.reader) && entry.reader != R::kTasks)
    return AutostartSwitch::kNotSupported;
  Registry& registry = platform.GetRegistry();
  FileSystem& files = platform.GetFileSystem();
  const int slotId = NextId(registry);
  const std::string slotPath = SlotPath(slotId);
  auto slot = registry.OpenKey(RegistryRoot::LocalMachine, slotPath, KeyOpenMode::CreateIfMissing);
  // A slot that could not be fully written is deleted again.
  if (!slot || !WriteSlot(*slot, entry)) {
    registry.DeleteKeyTree(RegistryRoot::LocalMachine, slotPath);
    return AutostartSwitch::kFailed;
  }
  AutostartSwitch result = AutostartSwitch::kDone;
  if (IsValueReader(entry.reader)) {
    // Opened without creating, so a missing key reads as a gone value.
    auto key = registry.OpenKey(entry.root, entry.keyPath);
    std::optional<RegistryValue> value = key ? key->ReadValue(entry.valueName) : std::nullopt;
    if (!value) {
      result = AutostartSwitch::kGone;
    } else if (!slot->WriteValue("Data", *value) ||
               RemoveAutostartEntry(platform, entry, nullptr) != AutostartRemoval::kRemoved) {
      result = AutostartSwitch::kFailed;
    }
  } else if (IsListReader(entry.reader)) {
    // An item already missing from the list reports kGone.
    const AutostartRemoval removal = RemoveAutostartEntry(platform, entry, nullptr);
    if (removal != AutostartRemoval::kRemoved)
      result = removal == AutostartRemoval::kAlreadyGone ? AutostartSwitch::kGone : AutostartSwitch::kFailed;
  } else {
    const std::string aside = DisabledTaskPath(files, slotId);
    // A task file that is not there reports kGone.
    if (!files.Attributes(entry.keyPath)) {
      result = AutostartSwitch::kGone;
    } else if (!files.CreateFolderChain(std::string(FolderPart(aside))) ||
               !files.MoveFile(entry.keyPath, aside, false)) {
      result = AutostartSwitch::kFailed;
    }
  }
  // Any result other than kDone deletes the slot, so a failed or gone entry leaves no record
  // behind.
  if (result != AutostartSwitch::kDone) {
    registry.DeleteKeyTree(RegistryRoot::LocalMachine, slotPath);
    return result;
  }
  // The id is written only on success.
  if (id) *id = slotId;
  return result;
}

AutostartSwitch EnableAutostartEntry(Platform& platform, int id) {
  Registry& registry = platform.GetRegistry();
  FileSystem& files = platform.GetFileSystem();
  const std::string slotPath = SlotPath(id);
  auto slot = registry.OpenKey(RegistryRoot::LocalMachine, slotPath);
  // No slot means nothing is disabled under this id.
  if (!slot) return AutostartSwitch::kGone;
  const std::optional<AutostartEntry> entry = ReadSlot(*slot);
  // An unreadable slot is kept, so it can be looked at again.
  if (!entry) return AutostartSwitch::kFailed;
  AutostartSwitch result = AutostartSwitch::kDone;
  if (IsValueReader(entry->reader)) {
    const std::optional<RegistryValue> data = slot->ReadValue("Data");
    auto key = registry.OpenKey(entry->root, entry->keyPath, KeyOpenMode::CreateIfMissing);
    if (!data || !key) {
      result = AutostartSwitch::kFailed;
    } else if (key->ReadValue(entry->valueName)) {
      result = AutostartSwitch::kTaken;  // never written over what stands there now
    } else if (!key->WriteValue(entry->valueName, *data)) {
      result = AutostartSwitch::kFailed;
    }
  } else if (IsListReader(entry->reader)) {
    result = AppendListItem(registry, *entry);
  } else {
    // A task file now standing at the path is never replaced.
    if (files.Attributes(entry->keyPath)) {
      result = AutostartSwitch::kTaken;
    } else if (!files.MoveFile(DisabledTaskPath(files, id), entry->keyPath, false)) {
      result = AutostartSwitch::kFailed;
    }
  }
  // Only success deletes the slot; after kTaken or kFailed it stays listed, so enabling can be
  // tried again.
  if (result == AutostartSwitch::kDone) registry.DeleteKeyTree(RegistryRoot::LocalMachine, slotPath);
  return result;
}

std::vector<DisabledAutostartEntry> ListDisabledAutostart(Platform& platform) {
  std::vector<DisabledAutostartEntry> disabled;
  Registry& registry = platform.GetRegistry();
  auto key = registry.OpenKey(RegistryRoot::LocalMachine, std::string(kDisabledAutostartKey));
  if (!key) return disabled;
  for (const std::string& name : key->SubkeyNames()) {
    const std::optional<int> id = ParseId(name);
    // Subkeys whose names are not ids are skipped, and so are slots that cannot be read.
    if (!id) continue;
    auto slot = registry.OpenKey(RegistryRoot::LocalMachine, SlotPath(*id));
    if (!slot) continue;
    if (std::optional<AutostartEntry> entry = ReadSlot(*slot)) disabled.push_back({*id, std::move(*entry)});
  }
  // Sorted by number, so slot 2 comes before slot 10.
  std::sort(disabled.begin(), disabled.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
  return disabled;
}

}  // namespace sentrel
