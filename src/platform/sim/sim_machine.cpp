#include "platform/sim/sim_machine.h"

#include <unistd.h>

#include <atomic>
#include <random>
#include <vector>

namespace sentrel::sim {

namespace {

// The host folder of a drive-C path on a machine that is being set up: nothing there
// yet can differ in case, so the path maps straight through.
std::filesystem::path FreshHostPath(const std::filesystem::path& root, const std::string& windowsPath) {
  std::filesystem::path host = root / "C";
  std::string part;
  for (char c : windowsPath.substr(3) + "\\") {
    if (c != '\\') {
      part.push_back(c);
      continue;
    }
    if (!part.empty()) host /= part;
    part.clear();
  }
  return host;
}

}  // namespace

SimMachine::SimMachine(std::filesystem::path root)
    : files_(std::move(root)), processes_(files_), shell_(files_), network_(files_) {
  // The folders every Windows 7 machine has, so fixtures need not make them.
  std::vector<std::string> folders = {"C:\\Windows\\system32", "C:\\Program Files\\Sentrel Pro", "C:\\ProgramData",
                                      "C:\\Users\\Public\\Desktop", "C:\\Users\\user\\AppData\\Local\\Temp"};
  for (const auto& [number, folder] : shell_.SpecialFolders()) folders.push_back(folder);
  for (const auto& folder : folders) {
    std::error_code error;
    std::filesystem::create_directories(FreshHostPath(files_.Root(), folder), error);
  }
  auto versionKey = registry_.OpenKey(RegistryRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion",
                                      KeyOpenMode::CreateIfMissing);
  versionKey->WriteString("ProgramFilesDir", "C:\\Program Files");
  versionKey->WriteString("CommonFilesDir", "C:\\Program Files\\Common Files");
  files_.SetCurrentFolder("C:\\");
}

ScratchRoot::ScratchRoot() {
  static std::atomic<int> counter{0};
  std::random_device random;
  path_ = std::filesystem::temp_directory_path() / ("sentrel-sim-" + std::to_string(::getpid()) + "-" +
                                                    std::to_string(counter++) + "-" + std::to_string(random()));
  std::filesystem::create_directories(path_);
}

ScratchRoot::~ScratchRoot() {
  std::error_code error;
  std::filesystem::remove_all(path_, error);
}

}  // namespace sentrel::sim
