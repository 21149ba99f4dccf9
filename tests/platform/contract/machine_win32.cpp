// The contract suite's machine over the real Win32 platform: a scratch folder under
// the temporary folder and a scratch key under HKEY_CURRENT_USER, both of a name no
// other run uses, both removed again when the machine goes away; the processes and
// services it starts for a test are ended and removed first.
#include "platform/contract/loopback_http_server.h"
#include "platform/contract/test_machine.h"
#include "platform/win32/com_owner.h"
#include "platform/win32/folder_link.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_platform.h"
#include "platform/win32/windows_api.h"

#include <shlobj.h>
#include <shobjidl.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>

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

// Read-only files refuse deletion, and the tests make some; the attribute is cleared first. A link
// goes as a link: what it leads to is not the scratch folder's.
void RemoveFolderTree(FileSystem& files, const std::string& folder) {
  for (const FileEntry& entry : files.Find(folder + "\\*")) {
    const std::string path = folder + "\\" + entry.name;
    if (entry.IsReparsePoint()) {
      RemoveFolderLink(path);
      continue;
    }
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

// Stops a service of the suite, ending its process if it does not stop in time, and
// deletes it.
void RemoveTestService(const std::string& keyName) {
  win32::UniqueServiceHandle manager(::OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT));
  if (!manager) return;
  win32::UniqueServiceHandle service(::OpenServiceA(manager.Get(), keyName.c_str(), SERVICE_ALL_ACCESS));
  if (!service) return;
  SERVICE_STATUS status = {};
  ::ControlService(service.Get(), SERVICE_CONTROL_STOP, &status);
  SERVICE_STATUS_PROCESS process = {};
  DWORD needed = 0;
  for (int look = 0; look < 50; ++look) {
    if (!::QueryServiceStatusEx(service.Get(), SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE*>(&process),
                                sizeof process, &needed) ||
        process.dwCurrentState == SERVICE_STOPPED) {
      break;
    }
    ::Sleep(100);
  }
  if (process.dwCurrentState != SERVICE_STOPPED && process.dwProcessId != 0) {
    win32::UniqueKernelHandle running(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, process.dwProcessId));
    if (running) {
      ::TerminateProcess(running.Get(), 0);
      ::WaitForSingleObject(running.Get(), 5000);
    }
  }
  ::DeleteService(service.Get());
}

class Win32TestMachine final : public TestMachine {
 public:
  Win32TestMachine() {
    // A service that never gets to run is given up on soon, so its test stays short.
    static_cast<win32::Win32Services&>(platform_.GetServices()).SetStateWaitBound(std::chrono::seconds(3));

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
    for (auto& [id, process] : processes_) {
      if (::WaitForSingleObject(process.Get(), 0) == WAIT_OBJECT_0) continue;
      ::TerminateProcess(process.Get(), 0);
      ::WaitForSingleObject(process.Get(), 5000);
    }
    processes_.clear();
    for (const std::string& keyName : services_) RemoveTestService(keyName);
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
  bool IsWine() const override {
    HMODULE ntdll = ::GetModuleHandleA("ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
  }

  // Built beside the test program.
  std::string HelperProgram() override { return platform_.GetFileSystem().ProgramFolder() + "contract_sleeper.exe"; }

  std::optional<uint32_t> StartTestProcess(const std::string& folder, const std::string& name) override {
    const std::string path = folder + "\\" + name;
    if (!::CopyFileA(HelperProgram().c_str(), path.c_str(), TRUE)) return std::nullopt;
    std::string commandLine = "\"" + path + "\"";
    // Without a console of its own: Wine's console host for a child that is terminated
    // can outlive it, keeping the Wine server and this program's output pipe open.
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started = {};
    if (!::CreateProcessA(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr,
                          folder.c_str(), &startup, &started)) {
      return std::nullopt;
    }
    ::CloseHandle(started.hThread);
    processes_.emplace(started.dwProcessId, win32::UniqueKernelHandle(started.hProcess));
    return started.dwProcessId;
  }

  bool WaitForProcessEnd(uint32_t id, std::chrono::milliseconds timeout) override {
    auto found = processes_.find(id);
    if (found == processes_.end()) return false;
    return ::WaitForSingleObject(found->second.Get(), static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0;
  }

  std::optional<TestService> InstallTestService(const TestServiceOptions& options) override {
    win32::UniqueServiceHandle manager(::OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CREATE_SERVICE));
    if (!manager) return std::nullopt;
    const std::string unique = UniqueName();
    TestService made;
    made.keyName = "SentrelContract" + unique;
    made.displayName = "Sentrel Contract Service " + unique;
    made.binaryPath = "\"" + platform_.GetFileSystem().ProgramFolder() + "contract_service.exe\"";
    if (options.neverStarts) made.binaryPath += " --never-starts";
    win32::UniqueServiceHandle service(
        ::CreateServiceA(manager.Get(), made.keyName.c_str(), made.displayName.c_str(), SERVICE_ALL_ACCESS,
                         SERVICE_WIN32_OWN_PROCESS, static_cast<DWORD>(options.startType), SERVICE_ERROR_IGNORE,
                         made.binaryPath.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr));
    if (!service) return std::nullopt;
    services_.push_back(made.keyName);
    return made;
  }

  bool MakeShortcut(const std::string& linkPath, const std::string& target) override {
    win32::ComScope com;
    win32::ComOwner<IShellLinkA> link;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, link.Receive()))) {
      return false;
    }
    if (FAILED(link->SetPath(target.c_str()))) return false;
    win32::ComOwner<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.Receive()))) return false;
    return SUCCEEDED(file->Save(win32::WideFromAnsi(linkPath).c_str(), TRUE));
  }

  bool MakeFolderLink(const std::string& linkPath, const std::string& target) override {
    return contract::MakeFolderLink(linkPath, target);
  }

  std::optional<std::vector<std::string>> ShellRequests() override { return std::nullopt; }
  // A test run whose output goes to a pipe has no console to press Ctrl+C in (under Wine,
  // none that takes control events): it gets a fresh one of its own, as a program
  // started from a command prompt has.
  bool PressCtrlC() override {
    ::FreeConsole();
    if (!::AllocConsole()) return false;
    return ::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0) != FALSE;
  }

  std::string DocumentUrl(const std::string& name) override {
    return "http://127.0.0.1:" + std::to_string(Server().Port()) + "/" + name;
  }
  void ServeDocument(const std::string& name, const std::string& body, std::optional<uint64_t> announced) override {
    Server().Serve(name, body, announced);
  }

 private:
  LoopbackHttpServer& Server() {
    if (!server_) server_ = std::make_unique<LoopbackHttpServer>();
    return *server_;
  }

  Win32Platform platform_;
  std::string scratchFolder_;
  std::string scratchKey_;
  std::map<uint32_t, win32::UniqueKernelHandle> processes_;
  std::vector<std::string> services_;
  std::unique_ptr<LoopbackHttpServer> server_;
};

}  // namespace

std::unique_ptr<TestMachine> MakeTestMachine() { return std::make_unique<Win32TestMachine>(); }

}  // namespace sentrel::contract
