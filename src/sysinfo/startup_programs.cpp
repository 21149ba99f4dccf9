#include "sysinfo/startup_programs.h"

#include "sysinfo/plain_text.h"
#include "sysinfo/startup_base.h"

namespace sentrel {

bool IsDisabledCode(std::string_view code) { return code.find("_B") != std::string_view::npos; }

RegistryRoot RootOfCode(std::string_view code) {
  bool user = code.starts_with("HKCU") || code == "CU";
  return user ? RegistryRoot::CurrentUser : RegistryRoot::LocalMachine;
}

std::string LiveKeyOfCode(std::string_view code) {
  bool services = code.find("_S") != std::string_view::npos;
  return std::string(services ? kRunServicesKeyPath : kRunKeyPath);
}

std::string KeyOfCode(std::string_view code) {
  std::string key = LiveKeyOfCode(code);
  if (IsDisabledCode(code)) key += kBackupKeySuffix;
  return key;
}

std::string ProgramFileOfCommand(std::string_view command) {
  if (!command.empty() && command.front() == '"') command.remove_prefix(1);
  std::string lower = LowerAscii(command);
  std::string_view text = TrimBlanks(lower);
  if (size_t quote = text.find('"'); quote != std::string_view::npos) return std::string(text.substr(0, quote));
  if (text.starts_with("rundll32.exe")) {
    // "rundll32.exe" and the one character that separates it from the DLL.
    text = text.size() > 13 ? text.substr(13) : std::string_view();
    if (size_t dll = text.find(".dll"); dll != std::string_view::npos) text = text.substr(0, dll + 4);
    return std::string(text);
  }
  if (size_t exe = text.find(".exe "); exe != std::string_view::npos) return std::string(text.substr(0, exe + 4));
  return std::string(text);
}

std::vector<StartupProgram> LoadRegistryStartupPrograms(Registry& registry, std::string_view code) {
  std::vector<StartupProgram> programs;
  std::unique_ptr<RegistryKey> key = registry.OpenKey(RootOfCode(code), KeyOfCode(code), KeyOpenMode::Existing);
  if (!key) return programs;
  for (const std::string& name : key->ValueNames()) {
    std::optional<std::string> data = ReadStartupValueText(*key, name);
    if (!data) continue;
    programs.push_back({name, *data, std::string(code), ProgramFileOfCommand(*data)});
  }
  return programs;
}

std::vector<StartupProgram> LoadFolderStartupPrograms(Platform& platform, std::string_view code) {
  std::vector<StartupProgram> programs;
  const bool user = code == "CU";
  std::unique_ptr<RegistryKey> key = platform.GetRegistry().OpenKey(
      user ? RegistryRoot::CurrentUser : RegistryRoot::LocalMachine, std::string(kShellFoldersKeyPath));
  if (!key) return programs;
  std::string folder = key->ReadString(user ? "Startup" : "Common Startup").value_or(std::string());
  if (folder.empty()) return programs;
  for (const FileEntry& entry : platform.GetFileSystem().Find(folder + "\\*")) {
    const std::string ownPath = folder + "\\" + entry.name;
    std::string command = ownPath;
    // A file that is not a shortcut, or a shortcut without a target, starts itself.
    if (auto target = platform.GetShell().ShortcutTarget(ownPath)) {
      std::string_view trimmed = TrimBlanks(*target);
      if (!trimmed.empty()) command = std::string(trimmed);
    }
    programs.push_back({entry.name, command, std::string(code), ownPath});
  }
  return programs;
}

namespace {

// The name the value takes in the target key: its own, unless the key holds another
// value of that name, which a move must not write over (a program disabled twice, a
// value that a program wrote back while disabled). A value of the same type and data is
// the same entry, and takes its own name again.
std::string FreeNameIn(RegistryKey& key, const std::string& name, const RegistryValue& value) {
  for (int number = 1;; ++number) {
    const std::string candidate = number == 1 ? name : name + " (" + std::to_string(number) + ")";
    const std::optional<RegistryValue> there = key.ReadValue(candidate);
    if (!there || (there->type == value.type && there->data == value.data)) return candidate;
  }
}

}  // namespace

// The value is copied as stored, so an expandable string stays expandable; only when
// the source no longer holds a string is the shown command written as a plain string.
StartupMove MoveStartupProgram(Registry& registry, std::string_view code, const std::string& name,
                               const std::string& storedName, const std::string& command, bool enable, bool remove,
                               RemovalRecorder* recorder) {
  const std::string& sourceName = storedName.empty() ? name : storedName;
  const RegistryRoot root = RootOfCode(code);
  const std::string liveKey = LiveKeyOfCode(code);
  const std::string backupKey = liveKey + std::string(kBackupKeySuffix);
  const std::string& targetPath = enable ? liveKey : backupKey;
  const std::string& sourcePath = enable ? backupKey : liveKey;

  std::unique_ptr<RegistryKey> target = registry.OpenKey(root, targetPath, KeyOpenMode::CreateIfMissing);
  if (!target) return {};
  std::unique_ptr<RegistryKey> source = registry.OpenKey(root, sourcePath, KeyOpenMode::Existing);
  if (remove) {
    auto removeFrom = [&](RegistryKey& key, const std::string& keyPath) {
      if (recorder != nullptr) {
        std::optional<RegistryValue> value = key.ReadValue(sourceName);
        if (value && !recorder->BeforeValueRemoval(root, keyPath, sourceName, *value, /*replaced=*/false)) return;
      }
      key.DeleteValue(sourceName);
    };
    removeFrom(*target, targetPath);
    if (source) removeFrom(*source, sourcePath);
    return {true, sourceName};
  }
  std::optional<RegistryValue> stored = source ? source->ReadValue(sourceName) : std::nullopt;
  bool isString =
      stored && (stored->type == RegistryValueType::String || stored->type == RegistryValueType::ExpandString);
  const RegistryValue value = isString ? *stored : RegistryValue{RegistryValueType::String, command + '\0'};
  const std::string targetName = FreeNameIn(*target, name, value);
  if (!target->WriteValue(targetName, value)) return {};
  // A value of another type under that name is not this entry; it stays.
  if (source && (isString || !stored)) source->DeleteValue(sourceName);
  return {true, targetName};
}

}  // namespace sentrel
