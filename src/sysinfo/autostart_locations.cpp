/*
 * Reads the machine's autostart locations from a fixed table, each row through the reader kind it
 * names. Each entry carries the launch text, the image file it resolves to and the registry or
 * file place it came from, and entries can be removed again. A Reader is built per row with a
 * Variables cache that expands environment names in launch strings. Read sends each row to one
 * routine per reader kind, and each routine calls Add. Removal goes by the entry's reader kind:
 * values are deleted, list items are cut out of their value, task files are deleted, and the rest
 * are reported as not removable.
 */
#include "sysinfo/autostart_locations.h"

#include "core/text.h"
#include "sysinfo/launch_image.h"
#include "sysinfo/machine_inventory.h"
#include "sysinfo/plain_text.h"
#include "sysinfo/registry_roots.h"
#include "sysinfo/startup_base.h"
#include "sysinfo/task_file.h"

#include <algorithm>
#include <iterator>
#include <map>

namespace sentrel {
namespace {

using R = AutostartReader;
// Short names for the three roots used in the table and in the class lookups.
constexpr RegistryRoot kLm = RegistryRoot::LocalMachine;
constexpr RegistryRoot kCu = RegistryRoot::CurrentUser;
constexpr RegistryRoot kCr = RegistryRoot::ClassesRoot;

// The key whose values give the Program Files and Common Files folders for the variables.
constexpr std::string_view kCurrentVersion = "Software\\Microsoft\\Windows\\CurrentVersion";

// clang-format off
constexpr AutostartLocation kLocations[] = {
    {"Run", kLm, "Software\\Microsoft\\Windows\\CurrentVersion\\Run", "", R::kValues, false, ".exe"},
    {"Run", kLm, "Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run", "", R::kValues, true, ".exe"},
    {"Run", kCu, "Software\\Microsoft\\Windows\\CurrentVersion\\Run", "", R::kValues, false, ".exe"},
    {"RunOnce", kLm, "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce", "", R::kValues, false, ".exe"},
    {"RunOnce", kLm, "Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\RunOnce", "", R::kValues, true, ".exe"},
    {"RunOnce", kCu, "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce", "", R::kValues, false, ".exe"},
    {"RunOnceEx", kLm, "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnceEx", "", R::kSubkeyValues, false, ".exe"},
    {"RunOnceEx", kLm, "Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\RunOnceEx", "", R::kSubkeyValues, true, ".exe"},
    {"RunOnceEx", kCu, "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnceEx", "", R::kSubkeyValues, false, ".exe"},
    {"Policies Run", kLm, "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer\\Run", "", R::kValues, false, ".exe"},
    {"Policies Run", kCu, "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer\\Run", "", R::kValues, false, ".exe"},
    {"Startup folder", kCu, "", "", R::kStartupFolders, false, ".exe"},
    {"Services", kLm, "SYSTEM\\CurrentControlSet\\Services", "", R::kServices, false, ".exe"},
    {"Scheduled task", kLm, "Tasks", "", R::kTasks, false, ".exe"},
    {"Winlogon", kLm, "Software\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon", "Shell", R::kListValue, false, ".exe"},
    {"Winlogon", kLm, "Software\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon", "Userinit", R::kListValue, false, ".exe"},
    {"Winlogon", kCu, "Software\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon", "Shell", R::kListValue, false, ".exe"},
    {"Winlogon Notify", kLm, "Software\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon\\Notify", "DllName", R::kSubkeyValue, false, ".dll"},
    {"AppInit_DLLs", kLm, "Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows", "AppInit_DLLs", R::kListValue, false, ".dll"},
    {"AppInit_DLLs", kLm, "Software\\Wow6432Node\\Microsoft\\Windows NT\\CurrentVersion\\Windows", "AppInit_DLLs", R::kListValue, true, ".dll"},
    {"Image hijack", kLm, "Software\\Microsoft\\Windows NT\\CurrentVersion\\Image File Execution Options", "Debugger", R::kSubkeyValue, false, ".exe"},
    {"Image hijack", kLm, "Software\\Wow6432Node\\Microsoft\\Windows NT\\CurrentVersion\\Image File Execution Options", "Debugger", R::kSubkeyValue, true, ".exe"},
    {"Active Setup", kLm, "Software\\Microsoft\\Active Setup\\Installed Components", "StubPath", R::kSubkeyValue, false, ".exe"},
    {"Active Setup", kLm, "Software\\Wow6432Node\\Microsoft\\Active Setup\\Installed Components", "StubPath", R::kSubkeyValue, true, ".exe"},
    {"BootExecute", kLm, "SYSTEM\\CurrentControlSet\\Control\\Session Manager", "BootExecute", R::kMultiValue, false, ".exe"},
    {"LSA package", kLm, "SYSTEM\\CurrentControlSet\\Control\\Lsa", "Authentication Packages", R::kMultiValue, false, ".dll"},
    {"LSA package", kLm, "SYSTEM\\CurrentControlSet\\Control\\Lsa", "Notification Packages", R::kMultiValue, false, ".dll"},
    {"LSA package", kLm, "SYSTEM\\CurrentControlSet\\Control\\Lsa", "Security Packages", R::kMultiValue, false, ".dll"},
    {"Print monitor", kLm, "SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors", "Driver", R::kSubkeyValue, false, ".dll"},
    {"Shell extension", kLm, "Software\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved", "", R::kClassValueNames, false, ".dll"},
    {"Shell extension", kLm, "Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved", "", R::kClassValueNames, true, ".dll"},
    {"Shell extension", kLm, "Software\\Microsoft\\Windows\\CurrentVersion\\ShellServiceObjectDelayLoad", "", R::kClassValueData, false, ".dll"},
    {"Browser helper", kLm, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Browser Helper Objects", "", R::kClassSubkeys, false, ".dll"},
    {"Browser helper", kLm, "Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Browser Helper Objects", "", R::kClassSubkeys, true, ".dll"},
};
// clang-format on

std::string CutLaunch(std::string text) {
  // A launch string ends at its first NUL and is held to kMaxLaunchBytes, so what is stored and
  // resolved has bounded length.
  const size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  if (text.size() > kMaxLaunchBytes) text.resize(kMaxLaunchBytes);
  return text;
}

// start and end let RemoveListItem cut the item's bytes out of the value as they stand, blanks
// included.
struct ListItem {
  size_t start = 0;       // where the item's text (blanks included) begins
  size_t end = 0;         // where its separator is, or the end of the text
  std::string_view text;  // trimmed
};

// The items of a list value: Shell and Userinit take programs at commas; AppInit_DLLs at
// commas or blanks, so a path with blanks there can only be written short (8.3).
bool SplitsAtBlanks(std::string_view valueName) { return EqualsNoCase(valueName, "AppInit_DLLs"); }

// Walks from separator to separator. The loop also runs with start equal to the size, so empty
// text or a trailing separator yields an empty item that is dropped. For "a.exe, b.exe" split at
// commas, the items are "a.exe" (start 0, end 5) and "b.exe" (start 6, end 12).
std::vector<ListItem> SplitListValue(std::string_view text, bool blanksSplit) {
  std::vector<ListItem> items;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of(blanksSplit ? ", " : ",", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view item = TrimBlanks(text.substr(start, end - start));
    if (!item.empty()) items.push_back({start, end, item});
    start = end + 1;
  }
  return items;
}

// A missing path and a folder both count as not a file.
bool IsFile(FileSystem& files, const std::string& path) {
  std::optional<uint32_t> attributes = files.Attributes(path);
  return attributes && (*attributes & file_attribute::kDirectory) == 0;
}

// The environment variables a launch string uses, from the folders the system reports; each
// asked for once.
class Variables {
 public:
  explicit Variables(Platform& platform) : platform_(platform) {}

  // Names are looked up in upper case and every result is remembered, a missing one too, so each
  // name is resolved at most once per Variables.
  std::optional<std::string> operator()(std::string_view name) {
    const std::string key = ToUpper1252(name);
    auto found = known_.find(key);
    if (found == known_.end()) found = known_.emplace(key, Look(key)).first;
    return found->second;
  }

 private:
  std::optional<std::string> Look(const std::string& name) {
    FileSystem& files = platform_.GetFileSystem();
    if (name == "SYSTEMROOT" || name == "WINDIR") return files.WindowsFolder();
    // The first two characters of the Windows folder, so "C:\Windows" gives "C:".
    if (name == "SYSTEMDRIVE") return files.WindowsFolder().substr(0, 2);
    if (name == "TEMP" || name == "TMP") {
      std::string temp = files.TempFolder();
      // The trailing backslash is dropped so that a launch string's own backslash after the
      // variable is not doubled.
      if (temp.ends_with('\\')) temp.pop_back();
      return temp;
    }
    // Opens the CurrentVersion key under the local machine for each lookup; a missing key or value
    // leaves the variable unknown.
    auto versionValue = [&](const char* value) -> std::optional<std::string> {
      std::unique_ptr<RegistryKey> key = platform_.GetRegistry().OpenKey(kLm, std::string(kCurrentVersion));
      if (!key) return std::nullopt;
      return key->ReadString(value);
    };
    if (name == "PROGRAMFILES" || name == "PROGRAMW6432") return versionValue("ProgramFilesDir");
    if (name == "PROGRAMFILES(X86)") return versionValue("ProgramFilesDir (x86)");
    if (name == "COMMONPROGRAMFILES") return versionValue("CommonFilesDir");
    if (name == "COMMONPROGRAMFILES(X86)") return versionValue("CommonFilesDir (x86)");
    auto shellFolder = [&](int csidl) { return platform_.GetShell().SpecialFolder(csidl); };
    if (name == "APPDATA") return shellFolder(csidl::kAppData);
    if (name == "LOCALAPPDATA") return shellFolder(kLocalAppData);
    if (name == "USERPROFILE") return shellFolder(csidl::kProfile);
    if (name == "ALLUSERSPROFILE" || name == "PROGRAMDATA") return shellFolder(csidl::kCommonAppData);
    // Any other name gives nullopt, which is cached like a found value.
    return std::nullopt;
  }

  // Passed to SpecialFolder like the csidl constants, for LOCALAPPDATA.
  static constexpr int kLocalAppData = 28;
  Platform& platform_;
  std::map<std::string, std::optional<std::string>> known_;
};

class Reader {
 public:
  Reader(Platform& platform, const AutostartLocation& location, Variables& variables)
      : platform_(platform), registry_(platform.GetRegistry()), files_(platform.GetFileSystem()), location_(location) {
    context_.windowsFolder = files_.WindowsFolder();
    // A 32-bit row resolves against SysWOW64 under the Windows folder instead of the reported
    // system folder.
    context_.systemFolder = location.wow32 ? context_.windowsFolder + "\\SysWOW64" : files_.SystemFolder();
    // These lambdas hold references to variables and to this Reader, so both must outlive every
    // use of context_; callers build a Reader and read it at once.
    context_.variable = [&variables](std::string_view name) { return variables(name); };
    context_.exists = [this](const std::string& path) { return IsFile(files_, path); };
  }

  // Fills entries_ through the routine of the row's reader kind and then moves them out, so each
  // Reader serves one Read.
  std::vector<AutostartEntry> Read() {
    switch (location_.reader) {
      case R::kValues:
        ReadValues(std::string(location_.keyPath), "");
        break;
      case R::kSubkeyValues:
        // Each subkey's values are shown with the subkey name and a backslash before them: subkey
        // "1" and value "Setup" show as "1\Setup".
        for (const std::string& subkey : Subkeys(location_.keyPath))
          ReadValues(std::string(location_.keyPath) + "\\" + subkey, subkey + "\\");
        break;
      case R::kListValue:
        ReadListValue();
        break;
      case R::kMultiValue:
        ReadMultiValue();
        break;
      case R::kSubkeyValue:
        ReadSubkeyValue();
        break;
      case R::kServices:
        ReadServices();
        break;
      case R::kClassValueNames:
      case R::kClassValueData:
      case R::kClassSubkeys:
        ReadClasses();
        break;
      case R::kStartupFolders:
        ReadStartupFolders();
        break;
      case R::kTasks:
        ReadTasks();
        break;
    }
    return std::move(entries_);
  }

 private:
  // A missing key gives no subkeys, so the readers that walk subkeys add nothing.
  std::vector<std::string> Subkeys(std::string_view path) {
    std::unique_ptr<RegistryKey> key = registry_.OpenKey(location_.root, std::string(path));
    return key ? key->SubkeyNames() : std::vector<std::string>();
  }

  // The location shown to the person: root name, backslash, key path.
  std::string Where(const std::string& keyPath) const {
    return std::string(RegistryRootName(location_.root)) + "\\" + keyPath;
  }

  // Each entry records its row's category, 32-bit flag, reader and root, together with the key
  // path and value name that removal later opens. inRegistry is false for startup folder items and
  // tasks.
  void Add(std::string location, std::string name, std::string launch, std::string image, const std::string& keyPath,
           const std::string& valueName, bool inRegistry = true) {
    AutostartEntry entry;
    entry.category = std::string(location_.category);
    entry.location = std::move(location);
    entry.name = std::move(name);
    entry.launch = std::move(launch);
    entry.image = std::move(image);
    entry.wow32 = location_.wow32;
    entry.reader = location_.reader;
    entry.inRegistry = inRegistry;
    entry.root = location_.root;
    entry.keyPath = keyPath;
    entry.valueName = valueName;
    entries_.push_back(std::move(entry));
  }

  std::string Image(std::string_view launch) const {
    return ResolveLaunchImage(launch, context_, location_.defaultExtension);
  }

  void AddValue(const std::string& keyPath, const std::string& shownName, const std::string& valueName,
                std::string launch) {
    // The launch is cut before resolving, so the stored launch and the image come from the same
    // text.
    launch = CutLaunch(std::move(launch));
    std::string image = Image(launch);
    Add(Where(keyPath), shownName, std::move(launch), std::move(image), keyPath, valueName);
  }

  // namePrefix is empty for kValues rows.
  void ReadValues(const std::string& keyPath, const std::string& namePrefix) {
    std::unique_ptr<RegistryKey> key = registry_.OpenKey(location_.root, keyPath);
    if (!key) return;
    for (const std::string& name : key->ValueNames()) {
      std::optional<std::string> data = ReadStartupValueText(*key, name);
      // A value that cannot be read as startup text, or that is empty, gives no entry.
      if (!data || data->empty()) continue;
      AddValue(keyPath, namePrefix + name, name, std::move(*data));
    }
  }

  // Only the row's one named value is read, such as Winlogon's Shell or Userinit.
  void ReadListValue() {
    const std::string keyPath(location_.keyPath);
    const std::string valueName(location_.valueName);
    std::unique_ptr<RegistryKey> key = registry_.OpenKey(location_.root, keyPath);
    if (!key) return;
    std::optional<std::string> data = key->ReadString(valueName);
    if (!data) return;
    const std::string text = CutLaunch(*data);
    // Each item becomes its own entry, whose launch is the trimmed item text; RemoveListItem later
    // finds the item by comparing exactly that text.
    for (const ListItem& item : SplitListValue(text, SplitsAtBlanks(location_.valueName))) {
      Add(Where(keyPath), valueName, std::string(item.text), Image(item.text), keyPath, valueName);
    }
  }

  void ReadMultiValue() {
    const std::string keyPath(location_.keyPath);
    const std::string valueName(location_.valueName);
    std::unique_ptr<RegistryKey> key = registry_.OpenKey(location_.root, keyPath);
    if (!key) return;
    std::optional<std::vector<std::string>> strings = key->ReadMultiString(valueName);
    if (!strings) return;
    for (std::string& item : *strings) {
      // Blank items and a bare pair of quotes give no entry.
      if (TrimBlanks(item).empty() || TrimBlanks(item) == "\"\"") continue;
      // The launch keeps the item as stored, only cut, because RemoveListItem finds it by exact
      // equality among the multi-string's items.
      std::string launch = CutLaunch(std::move(item));
      // The session manager reads "autocheck" as a word of its own before the program it runs.
      std::string_view program = TrimBlanks(launch);
      // The size test needs text after the word. "autocheck autochk *" resolves "autochk *", while
      // a lone "autocheck" is resolved as written.
      if (program.size() > 10 && EqualsNoCase(program.substr(0, 10), "autocheck ")) program.remove_prefix(10);
      std::string image = Image(program);
      Add(Where(keyPath), valueName, std::move(launch), std::move(image), keyPath, valueName);
    }
  }

  void ReadSubkeyValue() {
    const std::string valueName(location_.valueName);
    // One named value per subkey, and the entry is shown by the subkey's name.
    for (const std::string& subkey : Subkeys(location_.keyPath)) {
      const std::string keyPath = std::string(location_.keyPath) + "\\" + subkey;
      std::unique_ptr<RegistryKey> key = registry_.OpenKey(location_.root, keyPath);
      if (!key) continue;
      std::optional<std::string> data = ReadStartupValueText(*key, valueName);
      if (!data || TrimBlanks(*data).empty()) continue;
      AddValue(keyPath, subkey, valueName, std::move(*data));
    }
  }

  // A service in a shared svchost.exe runs the DLL its Parameters name; a driver (type 1, 2)
  // is shown as one.
  void ReadServices() {
    for (const std::string& service : Subkeys(location_.keyPath)) {
      const std::string keyPath = std::string(location_.keyPath) + "\\" + service;
      std::unique_ptr<RegistryKey> key = registry_.OpenKey(location_.root, keyPath);
      if (!key) continue;
      std::optional<std::string> imagePath = ReadStartupValueText(*key, "ImagePath");
      if (!imagePath || TrimBlanks(*imagePath).empty()) continue;
      const std::string launch = CutLaunch(*imagePath);
      std::string image = Image(launch);
      // The ServiceDll under Parameters is tried first, and the service key's own ServiceDll
      // second; with neither, the image stays svchost.exe.
      if (EqualsNoCase(FileNamePart(image), "svchost.exe")) {
        std::unique_ptr<RegistryKey> parameters = registry_.OpenKey(location_.root, keyPath + "\\Parameters");
        std::optional<std::string> dll = parameters ? ReadStartupValueText(*parameters, "ServiceDll") : std::nullopt;
        if (!dll || dll->empty()) dll = ReadStartupValueText(*key, "ServiceDll");
        if (dll && !TrimBlanks(*dll).empty()) image = ResolveLaunchImage(CutLaunch(*dll), context_, ".dll");
      }
      // A missing Type reads as 0, which keeps the Services category.
      const uint32_t type = key->ReadDword("Type").value_or(0);
      Add(Where(keyPath), service, launch, std::move(image), keyPath, "ImagePath");
      // The category is changed after Add, on the entry just pushed.
      if (type == 1 || type == 2) entries_.back().category = "Drivers";
    }
  }

  void AddClass(const std::string& keyPath, const std::string& valueName, std::string_view classId) {
    const std::string clsid(TrimBlanks(classId));
    // An empty class id gives no entry, and so does one with a backslash, which would reach past
    // its own CLSID subkey.
    if (clsid.empty() || clsid.find('\\') != std::string::npos) return;
    // A 32-bit row looks under Wow6432Node\CLSID of the classes root. The default value of
    // InprocServer32 is the server's launch text.
    const std::string server = (location_.wow32 ? "Wow6432Node\\CLSID\\" : "CLSID\\") + clsid + "\\InprocServer32";
    std::unique_ptr<RegistryKey> key = registry_.OpenKey(kCr, server);
    // Without the server key the entry is still added, with an empty launch.
    std::string launch = key ? CutLaunch(ReadStartupValueText(*key, "").value_or(std::string())) : std::string();
    std::string image = Image(launch);
    Add(Where(keyPath), clsid, std::move(launch), std::move(image), keyPath, valueName);
  }

  void ReadClasses() {
    const std::string keyPath(location_.keyPath);
    // kClassSubkeys takes the class id from each subkey name, kClassValueNames from each value
    // name, and kClassValueData from each value's data.
    if (location_.reader == R::kClassSubkeys) {
      for (const std::string& subkey : Subkeys(keyPath)) AddClass(keyPath + "\\" + subkey, "", subkey);
      return;
    }
    std::unique_ptr<RegistryKey> key = registry_.OpenKey(location_.root, keyPath);
    if (!key) return;
    for (const std::string& name : key->ValueNames()) {
      if (location_.reader == R::kClassValueNames) {
        AddClass(keyPath, name, name);
      } else if (std::optional<std::string> data = ReadStartupValueText(*key, name)) {
        AddClass(keyPath, name, *data);
      }
    }
  }

  void ReadStartupFolders() {
    for (StartupProgram& item : GatherStartupFolderItems(platform_)) {
      std::string launch = CutLaunch(item.command);
      std::string image = Image(launch);
      // The shown location is the folder of the item's file, and no registry key is involved.
      Add(std::string(FolderPart(item.programFile)), item.name, std::move(launch), std::move(image), "", "", false);
      // Items with code "CU" get the current-user root; every other item gets the local machine.
      entries_.back().root = item.code == "CU" ? kCu : kLm;
      entries_.back().keyPath = item.programFile;  // the item's own file, which its removal takes
    }
  }

  void ReadTasks() {
    // The task folder lies under the reported system folder, even for 32-bit rows.
    const std::string root = files_.SystemFolder() + "\\" + std::string(location_.keyPath);
    size_t count = 0;
    // count is shared by the whole recursive walk, so kMaxTaskFiles bounds the files of all
    // subfolders together.
    WalkTasks(root, "", 0, count);
  }

  void WalkTasks(const std::string& folder, const std::string& taskPrefix, int depth, size_t& count) {
    const FindResult found = files_.Search(folder + "\\*");
    for (const FileEntry& file : found.entries) {
      if (count >= kMaxTaskFiles) return;
      // A link would lead the walk out of the task folder, or round in a circle.
      if (file.IsReparsePoint()) continue;
      const std::string path = folder + "\\" + file.name;
      const std::string taskName = taskPrefix + "\\" + file.name;
      if (file.IsFolder()) {
        // Subfolders below kMaxTaskFolderDepth are not entered. Task names carry every folder on
        // the way, such as "\Sub\Task".
        if (depth + 1 < kMaxTaskFolderDepth) WalkTasks(path, taskName, depth + 1, count);
        continue;
      }
      // Oversized, unreadable and unparsable files still count toward the limit.
      ++count;
      if (file.size > kMaxTaskFileBytes) continue;
      std::optional<std::string> bytes = files_.ReadFile(path);
      if (!bytes) continue;
      std::optional<std::vector<TaskAction>> actions = ParseTaskFile(*bytes);
      if (!actions) continue;
      for (const TaskAction& action : *actions) {
        // The scheduler takes the command whole as the program, blanks and all.
        const std::string program = action.command.starts_with('"') ? action.command : "\"" + action.command + "\"";
        // The shown launch keeps the command unquoted, with its arguments after one blank.
        std::string launch =
            CutLaunch(action.arguments.empty() ? action.command : action.command + " " + action.arguments);
        std::string image = Image(program + (action.arguments.empty() ? "" : " " + action.arguments));
        // Each action of the task gives one entry; keyPath is the task file, which RemoveTaskFile
        // deletes.
        Add(path, taskName, std::move(launch), std::move(image), path, "", false);
      }
    }
  }

  Platform& platform_;
  Registry& registry_;
  FileSystem& files_;
  const AutostartLocation& location_;
  LaunchContext context_;
  std::vector<AutostartEntry> entries_;
};

}  // namespace

// The table in its order, for callers that read one location at a time.
std::span<const AutostartLocation> AutostartLocations() { return kLocations; }

std::vector<AutostartEntry> ReadAutostartLocation(Platform& platform, const AutostartLocation& location) {
  // A read of a single location gets its own variable cache.
  Variables variables(platform);
  return Reader(platform, location, variables).Read();
}

namespace {

// A missing key or value counts as already gone. The recorder sees the whole value first and can
// stop the deletion, which then counts as failed.
AutostartRemoval RemoveValue(Registry& registry, const AutostartEntry& entry, RemovalRecorder* recorder) {
  std::unique_ptr<RegistryKey> key = registry.OpenKey(entry.root, entry.keyPath);
  if (!key) return AutostartRemoval::kAlreadyGone;
  const std::optional<RegistryValue> value = key->ReadValue(entry.valueName);
  if (!value) return AutostartRemoval::kAlreadyGone;
  if (recorder && !recorder->BeforeValueRemoval(entry.root, entry.keyPath, entry.valueName, *value, false))
    return AutostartRemoval::kFailed;
  return key->DeleteValue(entry.valueName) ? AutostartRemoval::kRemoved : AutostartRemoval::kFailed;
}

// The list without the entry's item: the item and the separator after it go (before it, for
// the last item), every other byte stays.
AutostartRemoval RemoveListItem(Registry& registry, const AutostartEntry& entry, RemovalRecorder* recorder) {
  std::unique_ptr<RegistryKey> key = registry.OpenKey(entry.root, entry.keyPath);
  if (!key) return AutostartRemoval::kAlreadyGone;
  const std::optional<RegistryValue> value = key->ReadValue(entry.valueName);
  if (!value) return AutostartRemoval::kAlreadyGone;
  // changed starts as a copy of the stored value, so a single-string list keeps its value's type.
  RegistryValue changed = *value;
  if (entry.reader == AutostartReader::kMultiValue) {
    std::optional<std::vector<std::string>> strings = key->ReadMultiString(entry.valueName);
    if (!strings) return AutostartRemoval::kAlreadyGone;
    // The first item exactly equal to the launch is removed; if the item has changed since it was
    // read, the entry counts as already gone.
    auto found = std::find(strings->begin(), strings->end(), entry.launch);
    if (found == strings->end()) return AutostartRemoval::kAlreadyGone;
    strings->erase(found);
    changed.type = RegistryValueType::MultiString;
    changed.data.clear();
    // Rebuilt as a multi-string: each item ends in a NUL, and one more NUL ends the list.
    for (const std::string& item : *strings) changed.data += item + '\0';
    changed.data += '\0';
  } else {
    std::optional<std::string> text = key->ReadString(entry.valueName);
    if (!text) return AutostartRemoval::kAlreadyGone;
    const std::vector<ListItem> items = SplitListValue(*text, SplitsAtBlanks(entry.valueName));
    auto found =
        std::find_if(items.begin(), items.end(), [&](const ListItem& item) { return item.text == entry.launch; });
    if (found == items.end()) return AutostartRemoval::kAlreadyGone;
    std::string rest = *text;
    // For "a.exe, b.exe", removing "a.exe" (end 5) erases bytes 0 to 5 with the comma and leaves "
    // b.exe". Removing the last item "b.exe" erases from the end of "a.exe" and leaves "a.exe". A
    // sole item leaves empty text.
    if (found->end < rest.size()) {
      rest.erase(found->start, found->end + 1 - found->start);
    } else {
      const size_t from = found == items.begin() ? found->start : std::prev(found)->end;
      rest.erase(from);
    }
    // The text is written back with a closing NUL.
    changed.data = rest + '\0';
  }
  // The recorder gets the value as it was before the change.
  if (recorder && !recorder->BeforeValueRemoval(entry.root, entry.keyPath, entry.valueName, *value, true))
    return AutostartRemoval::kFailed;
  return key->WriteValue(entry.valueName, changed) ? AutostartRemoval::kRemoved : AutostartRemoval::kFailed;
}

AutostartRemoval RemoveTaskFile(FileSystem& files, const AutostartEntry& entry, RemovalRecorder* recorder) {
  // A missing file, or a folder at that path, counts as already gone.
  if (!IsFile(files, entry.keyPath)) return AutostartRemoval::kAlreadyGone;
  if (recorder && !recorder->BeforeFileRemoval(entry.keyPath)) return AutostartRemoval::kFailed;
  return files.DeleteFile(entry.keyPath) ? AutostartRemoval::kRemoved : AutostartRemoval::kFailed;
}

}  // namespace

AutostartRemoval RemoveAutostartEntry(Platform& platform, const AutostartEntry& entry, RemovalRecorder* recorder) {
  // Service, class subkey and startup folder entries are reported as not removable here.
  switch (entry.reader) {
    case R::kValues:
    case R::kSubkeyValues:
    case R::kSubkeyValue:
    case R::kClassValueNames:
    case R::kClassValueData:
      return RemoveValue(platform.GetRegistry(), entry, recorder);
    case R::kListValue:
    case R::kMultiValue:
      return RemoveListItem(platform.GetRegistry(), entry, recorder);
    case R::kTasks:
      return RemoveTaskFile(platform.GetFileSystem(), entry, recorder);
    case R::kServices:
    case R::kClassSubkeys:
    case R::kStartupFolders:
      break;
  }
  return AutostartRemoval::kNotRemovable;
}

void RemoveAutostartEntriesForFile(Platform& platform, std::string_view path, RemovalRecorder* recorder) {
  // An empty path would match every entry whose image is empty, so nothing is removed for it.
  if (path.empty()) return;
  // The entries are gathered afresh and each one whose image matches without regard to case is
  // removed; the removal results are not returned.
  for (const AutostartEntry& entry : GatherAutostartEntries(platform)) {
    if (EqualsNoCase(entry.image, path)) RemoveAutostartEntry(platform, entry, recorder);
  }
}

std::vector<AutostartEntry> GatherAutostartEntries(Platform& platform) {
  // One cache serves every location, so each variable is looked up once per gathering, and the
  // entries come in table order.
  Variables variables(platform);
  std::vector<AutostartEntry> entries;
  for (const AutostartLocation& location : kLocations) {
    for (AutostartEntry& entry : Reader(platform, location, variables).Read()) entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace sentrel
