// Every place of the machine that starts a program or loads a DLL without being asked: one
// table of locations (a registry key or value and how to read it, the Startup folders, the
// scheduled tasks), each read into entries that carry the launch string as stored and the
// image it starts. A new location is one line of the table, and a reader when none of the
// existing ones reads it. The 32-bit view of a key is a location of its own.
#pragma once

#include "platform/platform.h"
#include "sysinfo/removal_recorder.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sentrel {

enum class AutostartReader {
  kValues,           // every string value of the key: its name and its data
  kSubkeyValues,     // every string value of every subkey (RunOnceEx's numbered groups)
  kListValue,        // one string value holding a list at commas or blanks (Shell, AppInit_DLLs)
  kMultiValue,       // one multi-string value, an entry per string (BootExecute, LSA packages)
  kSubkeyValue,      // one named value of each subkey (IFEO Debugger, Active Setup StubPath)
  kServices,         // each service's ImagePath; svchost's services by their ServiceDll
  kClassValueNames,  // value names that are class ids, loaded through InprocServer32
  kClassSubkeys,     // subkey names that are class ids (browser helper objects)
  kClassValueData,   // value data that are class ids (ShellServiceObjectDelayLoad)
  kStartupFolders,   // the user's and the common Startup folder
  kTasks,            // the task files of the Task Scheduler
};

struct AutostartLocation {
  std::string_view category;  // what the location is, as the listings show it
  RegistryRoot root;
  std::string_view keyPath;    // the key, or for kTasks the folder below the system folder
  std::string_view valueName;  // for the readers of one value per key
  AutostartReader reader;
  bool wow32;  // the 32-bit view: system32 means SysWOW64 there
  std::string_view defaultExtension;
};

std::span<const AutostartLocation> AutostartLocations();

struct AutostartEntry {
  std::string category;
  // Where it lies: "HKEY_LOCAL_MACHINE\...\Run", a subkey, a folder or a task file.
  std::string location;
  std::string name;    // value name, service, subkey, file or task name
  std::string launch;  // as stored, cut to kMaxLaunchBytes
  std::string image;   // the file it starts, resolved as the system would; empty when none
  bool wow32 = false;
  AutostartReader reader = AutostartReader::kValues;
  // A registry entry's key and value, for the removal and the disabling of it.
  bool inRegistry = false;
  RegistryRoot root = RegistryRoot::LocalMachine;
  std::string keyPath;
  std::string valueName;
};

// A launch string longer than this is cut: the system takes no command line longer.
inline constexpr size_t kMaxLaunchBytes = 32767;
// Task files read at most, and how deep the task folders are walked.
inline constexpr size_t kMaxTaskFiles = 4096;
inline constexpr int kMaxTaskFolderDepth = 8;

// Every entry of every location, in the table's order. A location that cannot be read adds
// nothing.
std::vector<AutostartEntry> GatherAutostartEntries(Platform& platform);

// The entries of one location.
std::vector<AutostartEntry> ReadAutostartLocation(Platform& platform, const AutostartLocation& location);

enum class AutostartRemoval {
  kRemoved,
  kAlreadyGone,   // the value, the list item or the task file is no longer there
  kNotRemovable,  // a service, a Startup folder item or a class: their own removals deal with them
  kFailed,        // it would not go, or the recorder could not keep it
};

// Takes the entry off the machine: its value is deleted, its item taken out of its list
// (the rest of the list as it was), its task file deleted; the recorder hears of each
// first, so that the undo can put it back.
AutostartRemoval RemoveAutostartEntry(Platform& platform, const AutostartEntry& entry, RemovalRecorder* recorder);

// Removes every removable entry whose image is the file (without regard to case): what the
// fix does once it took the file away, so nothing is left to start what is gone.
void RemoveAutostartEntriesForFile(Platform& platform, std::string_view path, RemovalRecorder* recorder);

}  // namespace sentrel
