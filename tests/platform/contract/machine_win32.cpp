// The contract suite's machine over the real Win32 platform: a scratch folder under
// the temporary folder and a scratch key under HKEY_CURRENT_USER, both of a name no
// other run uses, both removed again when the machine goes away.
#include <chrono>
#include <cstdio>
#include <random>
#include <string>

#include "platform/contract/test_machine.h"
#include "platform/win32/win32_platform.h"

namespace sentrel::contract {
namespace {

constexpr char kParentKey[] = "Software\\SentrelContractTest";

std::string UniqueName() {
  static std::random_device device;
  static std::mt19937_64 generator(
      (static_cast<uint64_t>(device()) << 32) ^ device() ^
      static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
  char name[32];
  std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(generator()));
  return name;
}

// Read-only files refuse deletion, and the tests make some; the attribute is cleared first.
void RemoveFolderTree(FileSystem& files, const std::string& folder) {
  for (const FileEntry& entry : files.Find(folder + "\\*")) {
    const std::string path = folder + "\\" + entry.name;
    if (entry.IsFolder()) {
      RemoveFolderTree(files, path);
      continue;
    }
    files.SetAttributes(path, file_attribute::kNormal);
    files.DeleteFile(path);
  }
  files.SetAttributes(folder, file_attribute::kNormal);
  files.RemoveFolder(folder);
}

class Win32TestMachine final : public TestMachine {
 public:
  Win32TestMachine() {
    FileSystem& files = platform_.GetFileSystem();
    const std::string temp = files.TempFolder();
    for (int attempt = 0; attempt < 100 && scratchFolder_.empty(); ++attempt) {
      const std::string candidate = temp + "sentrel-contract-" + UniqueName();
      if (files.CreateFolder(candidate)) scratchFolder_ = candidate;
    }

    Registry& registry = platform_.GetRegistry();
    for (int attempt = 0; attempt < 100 && scratchKey_.empty(); ++attempt) {
      const std::string candidate = std::string(kParentKey) + "\\" + UniqueName();
      if (registry.OpenKey(RegistryRoot::CurrentUser, candidate)) continue;  // taken
      if (registry.OpenKey(RegistryRoot::CurrentUser, candidate, KeyOpenMode::CreateIfMissing)) {
        scratchKey_ = candidate;
      }
    }
  }

  ~Win32TestMachine() override {
    if (!scratchFolder_.empty()) RemoveFolderTree(platform_.GetFileSystem(), scratchFolder_);
    if (scratchKey_.empty()) return;
    Registry& registry = platform_.GetRegistry();
    registry.DeleteKeyTree(RegistryRoot::CurrentUser, scratchKey_);
    auto parent = registry.OpenKey(RegistryRoot::CurrentUser, kParentKey);
    bool parentEmpty = parent && parent->SubkeyNames().empty() && parent->ValueNames().empty();
    parent.reset();
    if (parentEmpty) registry.DeleteKeyTree(RegistryRoot::CurrentUser, kParentKey);
  }

  Platform& GetPlatform() override { return platform_; }
  std::string ScratchFolder() override { return scratchFolder_; }
  std::string ScratchKey() override { return scratchKey_; }
  bool IsReal() const override { return true; }

 private:
  Win32Platform platform_;
  std::string scratchFolder_;
  std::string scratchKey_;
};

}  // namespace

std::unique_ptr<TestMachine> MakeTestMachine() { return std::make_unique<Win32TestMachine>(); }

}  // namespace sentrel::contract
