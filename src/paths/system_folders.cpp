/*
 * Each folder or name is fetched from the platform on its first request and kept in a slot of its
 * own, so later calls return a reference to the same stored string without asking again. A failed
 * fetch keeps an empty string, which is never fetched again. Shell folder numbers 0 to 63 each get
 * a slot; any other number is fetched on every call into one shared string.
 */
#include "paths/system_folders.h"

namespace sentrel {
namespace {

template <typename Fetch>
const std::string& Remember(std::optional<std::string>& slot, Fetch fetch) {
  // An empty string counts as an answer; only a slot never filled is fetched.
  if (!slot) slot = fetch();
  return *slot;
}

}  // namespace

const std::string& SystemFolders::WindowsFolder() {
  return Remember(windows_, [&] { return platform_.GetFileSystem().WindowsFolder(); });
}

const std::string& SystemFolders::SystemFolder() {
  return Remember(system_, [&] { return platform_.GetFileSystem().SystemFolder(); });
}

const std::string& SystemFolders::CurrentVersionValue(std::optional<std::string>& slot, const char* valueName) {
  return Remember(slot, [&] {
    auto key =
        platform_.GetRegistry().OpenKey(RegistryRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion");
    // The key is opened again for each value read; a missing key and a missing value both keep "".
    if (!key) return std::string();
    return key->ReadString(valueName).value_or(std::string());
  });
}

const std::string& SystemFolders::ProgramFilesFolder() { return CurrentVersionValue(programFiles_, "ProgramFilesDir"); }

const std::string& SystemFolders::CommonFilesFolder() { return CurrentVersionValue(commonFiles_, "CommonFilesDir"); }

const std::string& SystemFolders::TempFolder() {
  return Remember(temp_, [&] {
    std::string folder = platform_.GetFileSystem().TempFolder();
    // Only one trailing backslash is dropped.
    if (!folder.empty() && folder.back() == '\\') folder.pop_back();
    return folder;
  });
}

const std::string& SystemFolders::ProgramFolder() {
  return Remember(program_, [&] { return platform_.GetFileSystem().ProgramFolder(); });
}

const std::string& SystemFolders::ShellFolder(int csidl) {
  auto fetch = [&] { return platform_.GetShell().SpecialFolder(csidl).value_or(std::string()); };
  if (csidl >= 0 && csidl < kShellFolderSlots) return Remember(shellFolders_[csidl], fetch);
  // Numbers the program never asks for are not kept.
  unknownShellFolder_ = fetch();
  // The reference stays valid, but its text changes with the next request for a number outside the
  // slots.
  return unknownShellFolder_;
}

const std::string& SystemFolders::UserName() {
  return Remember(userName_, [&] { return platform_.GetSystemInfo().UserName().value_or(std::string()); });
}

}  // namespace sentrel
