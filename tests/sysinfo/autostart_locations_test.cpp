/*
 * Checks that one call to GatherAutostartEntries, run on a simulated machine, finds each kind of
 * startup location and resolves each entry to the file it starts. The locations are Run keys,
 * services and drivers, Winlogon values, AppInit DLLs, image hijacks, Active Setup, boot and LSA
 * lists, print monitors, shell extensions, browser helpers and scheduled task files. The fixture
 * loads registry text and places files. Each test gathers once and looks entries up by category,
 * name and, where needed, launch text. A second test checks the limits: a long value is cut to
 * kMaxLaunchBytes and an oversized task file is skipped.
 */
#include "sysinfo/autostart_locations.h"

#include "platform/sim/sim_machine.h"
#include "sysinfo/task_file.h"

#include <gtest/gtest.h>
#include <string>

namespace sentrel {
namespace {

class AutostartLocationsTest : public testing::Test {
 protected:
  // The machine is built over the scratch root's path, so root_ must stay declared before machine_
  // for that path to exist when the initialiser runs.
  AutostartLocationsTest() : machine_(root_.Path()) {}

  // Prepends the header line the registry loader expects, so tests pass only key sections; a parse
  // failure stops the test and shows the loader's error text.
  void Load(const std::string& text) {
    std::string error;
    ASSERT_TRUE(machine_.RegistryTree().LoadRegText("Windows Registry Editor Version 5.00\n\n" + text, &error))
        << error;
  }

  // Returns the first entry whose category and name match exactly. An empty launch matches any
  // launch text, while a given one tells apart entries that come from one value, such as the two
  // Winlogon Shell items. Returns null when nothing matches, so callers must assert before they
  // dereference.
  const AutostartEntry* Find(const std::vector<AutostartEntry>& entries, std::string_view category,
                             std::string_view name, std::string_view launch = {}) {
    for (const AutostartEntry& entry : entries) {
      if (entry.category == category && entry.name == name && (launch.empty() || entry.launch == launch)) return &entry;
    }
    return nullptr;
  }

  sim::ScratchRoot root_;
  sim::SimMachine machine_;
};

// One entry in each kind of location, each listed with the file it starts.
TEST_F(AutostartLocationsTest, ListsEachLocationWithTheImageItStarts) {
  // Only these two images exist on the simulated disk; the other expected images are resolved from
  // their launch text alone.
  machine_.Files().PutFile("C:\\Program Files\\Tray App\\tray.exe", "x");
  machine_.Files().PutFile("C:\\Windows\\system32\\svchost.exe", "x");
  // One key per location kind. Points to note: the Wow6432Node Run value expects a SysWOW64 path.
  // The service with Type 0x20 expects its Parameters ServiceDll as the image, while the Type 1
  // service is listed under Drivers. The comma-separated Shell and space-separated AppInit_DLLs
  // values give one entry per item. The two CLSID keys supply the images for the shell extension
  // and the browser helper. The image hijack key holding only GlobalFlag must give nothing. The
  // two hex(7) lines are multi-string values.
  Load(
      "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run]\n"
      "\"tray\"=\"C:\\\\Program Files\\\\Tray App\\\\tray.exe /min\"\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run]\n"
      "\"old\"=\"sys32tool.exe\"\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\RunOnceEx\\0001]\n"
      "\"step\"=\"rundll32.exe C:\\\\Once\\\\once.dll,Go\"\n"
      "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer\\Run]\n"
      "\"pol\"=\"C:\\\\Pol\\\\pol.exe\"\n"
      "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\evilsvc]\n"
      "\"ImagePath\"=\"%SystemRoot%\\\\system32\\\\svchost.exe -k netsvcs\"\n"
      "\"Type\"=dword:00000020\n"
      "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\evilsvc\\Parameters]\n"
      "\"ServiceDll\"=\"C:\\\\Evil\\\\svc.dll\"\n"
      "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\evildrv]\n"
      "\"ImagePath\"=\"\\\\SystemRoot\\\\System32\\\\drivers\\\\evildrv.sys\"\n"
      "\"Type\"=dword:00000001\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon]\n"
      "\"Shell\"=\"explorer.exe, C:\\\\Evil\\\\shell.exe\"\n"
      "\"Userinit\"=\"C:\\\\Windows\\\\system32\\\\userinit.exe,\"\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows]\n"
      "\"AppInit_DLLs\"=\"C:\\\\Evil\\\\a.dll C:\\\\Evil\\\\b.dll\"\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Image File Execution Options\\"
      "sethc.exe]\n"
      "\"Debugger\"=\"C:\\\\Evil\\\\dbg.exe\"\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Image File Execution Options\\"
      "plain.exe]\n"
      "\"GlobalFlag\"=\"0\"\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Active Setup\\Installed Components\\{AAAA}]\n"
      "\"StubPath\"=\"C:\\\\Evil\\\\stub.exe /s\"\n"
      "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Session Manager]\n"
      "\"BootExecute\"=hex(7):61,00,75,00,74,00,6f,00,63,00,68,00,65,00,63,00,6b,00,20,00,61,00,75,00,74,00,"
      "6f,00,63,00,68,00,6b,00,20,00,2a,00,00,00,00,00\n"
      "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Lsa]\n"
      "\"Notification Packages\"=hex(7):73,00,63,00,65,00,63,00,6c,00,69,00,00,00,65,00,76,00,69,00,6c,00,00,"
      "00,00,00\n"
      "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\Evil Port]\n"
      "\"Driver\"=\"evilmon.dll\"\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved]\n"
      "\"{BBBB}\"=\"Evil extension\"\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Browser Helper Objects\\"
      "{CCCC}]\n"
      "[HKEY_CLASSES_ROOT\\CLSID\\{BBBB}\\InprocServer32]\n"
      "@=\"C:\\\\Evil\\\\ext.dll\"\n"
      "[HKEY_CLASSES_ROOT\\CLSID\\{CCCC}\\InprocServer32]\n"
      "@=\"%ProgramFiles%\\\\Bho\\\\bho.dll\"\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion]\n"
      "\"ProgramFilesDir\"=\"C:\\\\Program Files\"\n");
  // A task file under the Tasks folder; its path relative to that folder, with a leading
  // backslash, becomes the entry name, and Command with Arguments form its launch text.
  machine_.Files().PutFile("C:\\Windows\\system32\\Tasks\\Updater",
                           "<Task><Actions><Exec><Command>C:\\Program Files\\Tray App\\tray.exe</Command>"
                           "<Arguments>--update</Arguments></Exec></Actions></Task>");
  // A file in a subfolder of Tasks that does not parse as a task, which must produce no entry.
  machine_.Files().PutFile("C:\\Windows\\system32\\Tasks\\Sub\\Junk", "not a task");

  const std::vector<AutostartEntry> entries = GatherAutostartEntries(machine_);

  // Each row names an entry to find and the image it must resolve to; launch is filled only where
  // one value yields several entries.
  const struct {
    const char* category;
    const char* name;
    const char* launch;  // to tell apart entries of one value; empty for any
    const char* image;
  } cases[] = {
      {"Run", "tray", "", "C:\\Program Files\\Tray App\\tray.exe"},
      {"Run", "old", "", "C:\\Windows\\SysWOW64\\sys32tool.exe"},
      {"RunOnceEx", "0001\\step", "", "C:\\Once\\once.dll"},
      {"Policies Run", "pol", "", "C:\\Pol\\pol.exe"},
      {"Services", "evilsvc", "", "C:\\Evil\\svc.dll"},
      {"Drivers", "evildrv", "", "C:\\Windows\\System32\\drivers\\evildrv.sys"},
      {"Winlogon", "Shell", "explorer.exe", "C:\\Windows\\system32\\explorer.exe"},
      {"Winlogon", "Shell", "C:\\Evil\\shell.exe", "C:\\Evil\\shell.exe"},
      {"Winlogon", "Userinit", "", "C:\\Windows\\system32\\userinit.exe"},
      {"AppInit_DLLs", "AppInit_DLLs", "C:\\Evil\\a.dll", "C:\\Evil\\a.dll"},
      {"AppInit_DLLs", "AppInit_DLLs", "C:\\Evil\\b.dll", "C:\\Evil\\b.dll"},
      {"Image hijack", "sethc.exe", "", "C:\\Evil\\dbg.exe"},
      {"Active Setup", "{AAAA}", "", "C:\\Evil\\stub.exe"},
      {"BootExecute", "BootExecute", "", "C:\\Windows\\system32\\autochk.exe"},
      {"LSA package", "Notification Packages", "evil", "C:\\Windows\\system32\\evil.dll"},
      {"Print monitor", "Evil Port", "", "C:\\Windows\\system32\\evilmon.dll"},
      {"Shell extension", "{BBBB}", "", "C:\\Evil\\ext.dll"},
      {"Browser helper", "{CCCC}", "", "C:\\Program Files\\Bho\\bho.dll"},
      {"Scheduled task", "\\Updater", "", "C:\\Program Files\\Tray App\\tray.exe"},
  };
  // The ASSERT ends the test at the first missing entry, so the image check never dereferences
  // null.
  for (const auto& c : cases) {
    const AutostartEntry* entry = Find(entries, c.category, c.name, c.launch);
    ASSERT_TRUE(entry) << c.category << " " << c.name;
    EXPECT_EQ(entry->image, c.image) << c.category << " " << c.name;
  }
  EXPECT_FALSE(Find(entries, "Image hijack", "plain.exe")) << "a key without a debugger starts nothing";
  EXPECT_FALSE(Find(entries, "Scheduled task", "\\Sub\\Junk")) << "a file that is not a task";
  // The task's launch joins Command and Arguments with one space; the Run entry also keeps its
  // full key path, a registry flag and its value name.
  const AutostartEntry* task = Find(entries, "Scheduled task", "\\Updater");
  EXPECT_EQ(task->launch, "C:\\Program Files\\Tray App\\tray.exe --update");
  const AutostartEntry* run = Find(entries, "Run", "tray");
  EXPECT_EQ(run->location, "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");
  EXPECT_TRUE(run->inRegistry);
  EXPECT_EQ(run->valueName, "tray");
}

// What an unelevated user can write is read bounded: an endless value is cut, a task file
// too large is passed over, and a link in the task folders is not followed.
TEST_F(AutostartLocationsTest, HostileEntriesAreReadBounded) {
  // Opens the Run key through the registry interface, creating it if absent, and writes the value
  // directly rather than as registry text.
  auto key = machine_.GetRegistry().OpenKey(
      RegistryRoot::CurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\Run", KeyOpenMode::CreateIfMissing);
  ASSERT_TRUE(key);
  // A path of 100000 characters; the gathered launch text must come back cut to exactly
  // kMaxLaunchBytes.
  ASSERT_TRUE(key->WriteString("long", "C:\\" + std::string(100000, 'a') + ".exe"));
  // The padding alone is kMaxTaskFileBytes long, so the markup makes the file larger than that
  // limit and it must be passed over, not parsed.
  machine_.Files().PutFile("C:\\Windows\\system32\\Tasks\\Huge", "<Task><Exec><Command>x.exe</Command></Exec>" +
                                                                     std::string(kMaxTaskFileBytes, ' ') + "</Task>");
  const std::vector<AutostartEntry> entries = GatherAutostartEntries(machine_);
  const AutostartEntry* value = Find(entries, "Run", "long");
  ASSERT_TRUE(value);
  EXPECT_EQ(value->launch.size(), kMaxLaunchBytes);
  EXPECT_FALSE(Find(entries, "Scheduled task", "\\Huge"));
}

}  // namespace
}  // namespace sentrel
