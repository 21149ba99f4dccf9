// Removes, on the real machine, what sentrel-cli's fix never touches but the Runtime & Process
// Manager does, recording each change into the undo journal beside this program as the window
// records it: registry values of any type, a switched INI line, a service's start type.
// Usage: journal_probe <key path under HKCU> <INI file name> <line> <switched line> <service>
//        <start type number> <value name>...
#include "journal/fix_journal.h"
#include "platform/win32/win32_platform.h"
#include "sysinfo/ini_startup_lines.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc < 8) {
    std::fprintf(stderr, "usage: journal_probe KEY INI LINE SWITCHED SERVICE START VALUE...\n");
    return 2;
  }
  sentrel::Win32Platform platform;
  const std::string keyPath = argv[1];
  int failures = 0;
  {
    sentrel::JournalRecording journal(platform, "Runtime & Process Manager");
    auto key = platform.GetRegistry().OpenKey(sentrel::RegistryRoot::CurrentUser, keyPath);
    for (int i = 7; i < argc && key; ++i) {
      const std::optional<sentrel::RegistryValue> value = key->ReadValue(argv[i]);
      if (!value) {
        std::fprintf(stderr, "no value %s\n", argv[i]);
        ++failures;
        continue;
      }
      journal.BeforeValueRemoval(sentrel::RegistryRoot::CurrentUser, keyPath, argv[i], *value, false);
      if (!key->DeleteValue(argv[i])) ++failures;
    }
    if (!journal.BeforeIniLineChange(argv[2], argv[3], argv[4]) ||
        sentrel::ChangeIniLine(platform.GetFileSystem(), argv[2], argv[3], argv[4]).status !=
            sentrel::IniChangeStatus::kChanged) {
      std::fprintf(stderr, "the INI line was not switched\n");
      ++failures;
    }
    const sentrel::ServiceConfigQuery before = platform.GetServices().QueryConfig(argv[5]);
    if (before.config) journal.BeforeStartTypeChange(argv[5], before.config->startType);
    if (!before.config ||
        !platform.GetServices().SetStartType(argv[5], static_cast<sentrel::ServiceStartType>(std::atoi(argv[6])))) {
      std::fprintf(stderr, "the start type was not changed\n");
      ++failures;
    }
    if (!journal.Finish()) ++failures;
  }
  return failures == 0 ? 0 : 1;
}
