// The startup programs of the Runtime & Process Manager: the Run and RunServices keys of
// the user and of the machine with their "_Bak" twins, where disabled entries wait, and
// the user's and the common Startup folders. Each entry carries the code of its place.
#pragma once

#include "platform/platform.h"
#include "sysinfo/removal_recorder.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sentrel {

// The registry places in the order the list loads them.
inline constexpr std::string_view kRegistryStartupCodes[] = {"HKCU", "HKCU_B", "HKCU_S", "HKCU_S_B",
                                                             "HKLM", "HKLM_B", "HKLM_S", "HKLM_S_B"};
// The folder places: the user's Startup folder, then the common one.
inline constexpr std::string_view kFolderStartupCodes[] = {"CU", "LM"};

inline constexpr std::string_view kRunKeyPath = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr std::string_view kRunServicesKeyPath = "Software\\Microsoft\\Windows\\CurrentVersion\\RunServices";
inline constexpr std::string_view kBackupKeySuffix = "_Bak";
inline constexpr std::string_view kShellFoldersKeyPath =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// A code with "_B" names a "_Bak" key: its entries are disabled.
bool IsDisabledCode(std::string_view code);
// HKEY_CURRENT_USER for the user's codes ("HKCU..." and "CU"), HKEY_LOCAL_MACHINE otherwise.
RegistryRoot RootOfCode(std::string_view code);
// The live key of a code, "Run" or (codes with "_S") "RunServices", without the suffix.
std::string LiveKeyOfCode(std::string_view code);
// The key a registry code names: its live key, with "_Bak" for a disabled code.
std::string KeyOfCode(std::string_view code);

// The program a command line starts, in lower case: without its opening quote and its
// arguments; for rundll32.exe the DLL it loads.
std::string ProgramFileOfCommand(std::string_view command);

struct StartupProgram {
  std::string name;         // value name, or the file's name in the folder
  std::string command;      // the value's data, or the shortcut's target (the file itself if none)
  std::string code;         // the place it was found
  std::string programFile;  // registry: the program of the command; folder: the file's own path
};

// The string values of the key a registry code names, in registry order; nothing
// when the key cannot be opened.
std::vector<StartupProgram> LoadRegistryStartupPrograms(Registry& registry, std::string_view code);
// The entries of the Startup folder a folder code names (sub-folders too), shortcuts
// resolved to their targets.
std::vector<StartupProgram> LoadFolderStartupPrograms(Platform& platform, std::string_view code);

struct StartupMove {
  // False when the target key could not be opened or created, or the value could not be
  // written there; the registry is then unchanged.
  bool done = false;
  // The name the value has in the key where it lies now.
  std::string storedName;
};

// Moves a registry entry between its live key and its "_Bak" key: into the live key when
// enable is set, into "_Bak" otherwise. The value is taken from the source key under
// storedName, the name it has there (the listed name when empty), and keeps its type and
// data; the source value is deleted only once the target holds it. In the target it
// takes the listed name, unless another value of that name is there already: that one
// is kept, and the entry takes the first free "name (2)", "name (3)", ... beside it.
// With remove, storedName is deleted from both keys.
// The recorder, when given, hears of each value that remove deletes.
StartupMove MoveStartupProgram(Registry& registry, std::string_view code, const std::string& name,
                               const std::string& storedName, const std::string& command, bool enable, bool remove,
                               RemovalRecorder* recorder = nullptr);

}  // namespace sentrel
