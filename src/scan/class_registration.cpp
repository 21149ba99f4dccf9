/*
 * Gathers file paths from fixed registry points into a ClassRegistrationList, in a fixed order.
 * CollectClassRegistrationFiles clears the list and drives a Collector, which holds references to
 * the registry, folders, file system and list. The Collector reads values or subkeys, turns class
 * identifiers into their CLSID server keys, and resolves text to files through
 * ResolveFileReference. The list drops any path already present regardless of case, so the first
 * point that names a file keeps its place.
 */
#include "scan/class_registration.h"

#include "core/text.h"
#include "paths/file_reference.h"

namespace sentrel {
namespace {

constexpr std::string_view kWindowsKey = "Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows";
constexpr std::string_view kDelayLoadKey = "Software\\Microsoft\\Windows\\CurrentVersion\\ShellServiceObjectDelayLoad";
constexpr std::string_view kNotifyKey = "Software\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon\\Notify";
constexpr std::string_view kSharedTaskSchedulerKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\SharedTaskScheduler";
constexpr std::string_view kBrowserHelperKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Browser Helper Objects";
constexpr std::string_view kShellExecuteHooksKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\ShellExecuteHooks";
constexpr std::string_view kUninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

class Collector {
 public:
  Collector(Registry& registry, SystemFolders& folders, FileSystem& files, ClassRegistrationList& list)
      : registry_(registry), folders_(folders), files_(files), list_(list) {}

  std::unique_ptr<RegistryKey> Open(RegistryRoot root, std::string_view path) {
    return registry_.OpenKey(root, std::string(path));
  }

  // Every string value of the key that names a present file.
  void AddResolvedValues(RegistryRoot root, const std::string& path) {
    // A missing key adds nothing. Values ReadString yields nothing for, and text that resolves to
    // an empty path, are skipped.
    auto key = registry_.OpenKey(root, path);
    if (!key) return;
    for (const auto& name : key->ValueNames()) {
      auto text = key->ReadString(name);
      if (!text) continue;
      std::string resolved = ResolveFileReference(*text, folders_, files_);
      if (!resolved.empty()) list_.Add(std::move(resolved));
    }
  }

  // The in-process and the local server of a class.
  void AddClassServers(const std::string& classId) {
    // Both server keys are tried on their own, so a class lacking either one simply adds fewer
    // paths.
    AddResolvedValues(RegistryRoot::ClassesRoot, "CLSID\\" + classId + "\\InProcServer32");
    AddResolvedValues(RegistryRoot::ClassesRoot, "CLSID\\" + classId + "\\LocalServer32");
  }

  // Each DLL of the comma-separated list, as the file it resolves to or, when it resolves
  // to none, as written; these entries are not required to exist.
  void AddAppInitDlls() {
    auto key = Open(RegistryRoot::LocalMachine, kWindowsKey);
    if (!key) return;
    auto dlls = key->ReadString("AppInit_DLLs");
    if (!dlls) return;
    std::string text = *dlls;
    // The trailing comma lets the loop's find reach the last piece: "a.dll,b.dll" becomes
    // "a.dll,b.dll," and yields "a.dll" then "b.dll". Pieces are not trimmed, so a space after a
    // comma stays in the piece.
    if (!text.ends_with(',')) text += ',';
    size_t start = 0;
    for (size_t comma = text.find(','); comma != std::string::npos; comma = text.find(',', start)) {
      const std::string piece = text.substr(start, comma - start);
      start = comma + 1;
      std::string resolved = ResolveFileReference(piece, folders_, files_);
      // A piece that resolves to no file is still added, in its written form.
      list_.Add(resolved.empty() ? piece : std::move(resolved));
    }
  }

  // The uninstall command of every program the user installed, without its quotes.
  void AddUninstallCommands() {
    auto key = Open(RegistryRoot::CurrentUser, kUninstallKey);
    if (!key) return;
    for (const auto& name : key->SubkeyNames()) {
      // Each program subkey is opened by its full path from the root, not through the parent key.
      auto program = Open(RegistryRoot::CurrentUser, std::string(kUninstallKey) + "\\" + name);
      if (!program) continue;
      // A program without an UninstallString adds an empty string. Add keeps only the first such
      // empty string.
      std::string command = program->ReadString("UninstallString").value_or("");
      std::erase(command, '"');
      list_.Add(std::move(command));
    }
  }

 private:
  Registry& registry_;
  SystemFolders& folders_;
  FileSystem& files_;
  ClassRegistrationList& list_;
};

}  // namespace

// A linear search keeps the order found, and the first spelling of a path wins.
bool ClassRegistrationList::Add(std::string path) {
  for (const auto& present : paths_) {
    if (EqualsNoCase(present, path)) return false;
  }
  paths_.push_back(std::move(path));
  return true;
}

void CollectClassRegistrationFiles(Registry& registry, SystemFolders& folders, FileSystem& files,
                                   ClassRegistrationList& list) {
  // Clearing first makes the list reflect only this collection.
  list.Clear();
  Collector collector(registry, folders, files, list);
  const RegistryRoot machine = RegistryRoot::LocalMachine;

  collector.AddResolvedValues(machine, std::string(kWindowsKey));

  if (auto key = collector.Open(machine, kDelayLoadKey)) {
    for (const auto& name : key->ValueNames()) {
      // Here the data of each value is a class identifier. Values that cannot be read as text are
      // skipped.
      if (auto classId = key->ReadString(name)) collector.AddClassServers(*classId);
    }
  }
  if (auto key = collector.Open(machine, kNotifyKey)) {
    // Each notification subkey's string values are resolved directly as files, with no class
    // lookup.
    for (const auto& name : key->SubkeyNames())
      collector.AddResolvedValues(machine, std::string(kNotifyKey) + "\\" + name);
  }
  // The scheduler's class identifiers are the names of its values.
  if (auto key = collector.Open(machine, kSharedTaskSchedulerKey)) {
    for (const auto& name : key->ValueNames()) collector.AddClassServers(name);
  }
  if (auto key = collector.Open(machine, kBrowserHelperKey)) {
    // Under this key and the next, the subkey names themselves are the class identifiers.
    for (const auto& name : key->SubkeyNames()) collector.AddClassServers(name);
  }
  // Hooks registered as values of this key are not visited: only its subkeys are.
  if (auto key = collector.Open(machine, kShellExecuteHooksKey)) {
    for (const auto& name : key->SubkeyNames()) collector.AddClassServers(name);
  }
  // These two steps come last, and unlike the earlier ones they add entries even when no present
  // file backs them.
  collector.AddAppInitDlls();
  collector.AddUninstallCommands();
}

}  // namespace sentrel
