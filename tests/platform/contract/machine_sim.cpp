// The contract suite's machine natively: a simulated machine in a scratch root. What
// a real machine does with its helper programs, this one sets up in its tables.
#include "platform/contract/fixture_version.h"
#include "platform/contract/test_machine.h"
#include "platform/sim/sim_machine.h"

#include <csignal>

namespace sentrel::contract {
namespace {

// Implements the test machine over a SimMachine in a ScratchRoot of its own. machine_ is built
// from root_'s path, so root_ must stay declared before machine_, because members are initialised
// in declaration order.
class SimTestMachine : public TestMachine {
 public:
  // The scratch folder exists from construction, so a test can write into it at once.
  SimTestMachine() : machine_(root_.Path()) { machine_.Files().CreateFolder(kScratch); }
  Platform& GetPlatform() override { return machine_; }
  std::string ScratchFolder() override { return kScratch; }
  std::string ScratchKey() override { return "Software\\SentrelContractTest\\Run1"; }
  bool IsReal() const override { return false; }
  bool IsWine() const override { return false; }
  // Raises SIGINT in this same process, where it reaches whatever handler the code under test has
  // installed. Returns true when raise reports success.
  bool PressCtrlC() override { return std::raise(SIGINT) == 0; }

  std::string HelperProgram() override {
    // The helper is made on first use and reused after that. Its contents only need to exist; the
    // version strings are set in the simulated system against its path.
    if (!machine_.Files().Attributes(kHelper)) {
      machine_.Files().PutFile(kHelper, "MZ helper");
      // Only these seven names are set. There is no LegalCopyright and no second translation, and
      // FIXTURE_OTHER_COMPANY_NAME is not used.
      machine_.System().SetFileVersionStrings(kHelper, {{"CompanyName", FIXTURE_COMPANY_NAME},
                                                        {"FileDescription", FIXTURE_FILE_DESCRIPTION},
                                                        {"FileVersion", FIXTURE_FILE_VERSION},
                                                        {"InternalName", FIXTURE_INTERNAL_NAME},
                                                        {"OriginalFilename", FIXTURE_ORIGINAL_FILENAME},
                                                        {"ProductName", FIXTURE_PRODUCT_NAME},
                                                        {"ProductVersion", FIXTURE_PRODUCT_VERSION}});
    }
    return kHelper;
  }

  // The snapshot of a current system names a process by its file name alone.
  std::optional<uint32_t> StartTestProcess(const std::string& folder, const std::string& name) override {
    const std::string path = folder + "\\" + name;
    // If the copy fails, nothing is added to the table and no id is used.
    if (!machine_.Files().CopyFile(HelperProgram(), path, true)) return std::nullopt;
    // Ids start at 1200 and step by 4, so the first three processes are 1200, 1204 and 1208.
    const uint32_t id = nextProcessId_;
    nextProcessId_ += 4;
    machine_.ProcessTable().Add({id, name, path, true, true});
    return id;
  }

  // The timeout is ignored, because the answer is known at once from the table. True means the id
  // is not listed, which includes an id that was never started.
  bool WaitForProcessEnd(uint32_t id, std::chrono::milliseconds /*timeout*/) override {
    for (const auto& process : machine_.ProcessTable().Table()) {
      if (process.id == id) return false;
    }
    return true;
  }

  // serviceCount_ counts up per machine, so the key names are SentrelContract1, SentrelContract2
  // and so on. The binary path is only recorded in the table.
  std::optional<TestService> InstallTestService(const TestServiceOptions& options) override {
    TestService made;
    made.keyName = "SentrelContract" + std::to_string(++serviceCount_);
    made.displayName = "Sentrel Contract Service " + std::to_string(serviceCount_);
    made.binaryPath = "\"C:\\Program Files\\Sentrel Contract\\contract_service.exe\"";
    // A service that never starts is marked by the flag in its path, as on the real machine, and
    // by hangs in the simulated table.
    if (options.neverStarts) made.binaryPath += " --never-starts";
    sim::SimService service;
    service.keyName = made.keyName;
    service.displayName = made.displayName;
    service.config.serviceType = 0x10;  // a program of its own
    service.config.startType = options.startType;
    service.config.binaryPath = made.binaryPath;
    service.hangs = options.neverStarts;
    machine_.ServiceTable().Add(service);
    return made;
  }

  bool MakeShortcut(const std::string& linkPath, const std::string& target) override {
    // The link file is written with placeholder contents so that it exists among the files, and
    // its target is kept in the shell table.
    if (!machine_.Files().WriteFile(linkPath, "shell link")) return false;
    machine_.ShellTable().SetShortcut(linkPath, target);
    return true;
  }

  bool MakeFolderLink(const std::string& linkPath, const std::string& target) override {
    return machine_.Files().MakeFolderLink(linkPath, target);
  }

  std::optional<std::vector<std::string>> ShellRequests() override {
    std::vector<std::string> requests;
    // Each open becomes "open|target|parameters" and each properties request "properties|path".
    // All opens come before all properties requests in one flat list.
    for (const auto& [target, parameters] : machine_.ShellTable().Opened()) {
      requests.push_back("open|" + target + "|" + parameters);
    }
    for (const auto& path : machine_.ShellTable().PropertiesShown()) requests.push_back("properties|" + path);
    return requests;
  }

  // The host name is only a key into the simulated web, and the same URL is used both to serve and
  // to download.
  std::string DocumentUrl(const std::string& name) override { return "http://contract.test/" + name; }
  void ServeDocument(const std::string& name, const std::string& body, std::optional<uint64_t> announced) override {
    machine_.Web().Serve(DocumentUrl(name), body, announced);
  }

 private:
  static constexpr const char* kScratch = "C:\\Users\\user\\AppData\\Local\\Temp\\contract";
  static constexpr const char* kHelper = "C:\\Program Files\\Sentrel Contract\\contract_sleeper.exe";
  sim::ScratchRoot root_;
  sim::SimMachine machine_;
  uint32_t nextProcessId_ = 1200;
  int serviceCount_ = 0;
};

}  // namespace

// Each call gives a fresh machine with its own scratch root and empty tables.
std::unique_ptr<TestMachine> MakeTestMachine() { return std::make_unique<SimTestMachine>(); }

}  // namespace sentrel::contract
