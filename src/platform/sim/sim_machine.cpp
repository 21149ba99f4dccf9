#include "platform/sim/sim_machine.h"

#include <atomic>
#include <random>

#include <unistd.h>

namespace sentrel::sim {

SimMachine::SimMachine(std::filesystem::path root) : files_(std::move(root)), network_(files_) {
  // The folders every Windows 7 machine has, so fixtures need not make them.
  for (const char* folder : {"C:\\Windows\\system32", "C:\\Program Files\\Sentrel Pro", "C:\\ProgramData",
                             "C:\\Users\\Public\\Desktop", "C:\\Users\\user\\AppData\\Local\\Temp"}) {
    auto host = files_.HostPath(folder);
    std::error_code error;
    std::filesystem::create_directories(*host, error);
  }
  for (const auto& [number, folder] : shell_.SpecialFolders()) {
    auto host = files_.HostPath(folder);
    std::error_code error;
    std::filesystem::create_directories(*host, error);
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
  path_ = std::filesystem::temp_directory_path() /
          ("sentrel-sim-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
           std::to_string(random()));
  std::filesystem::create_directories(path_);
}

ScratchRoot::~ScratchRoot() {
  std::error_code error;
  std::filesystem::remove_all(path_, error);
}

}  // namespace sentrel::sim
