// The contract suite's machine natively: a simulated machine in a scratch root.
#include "platform/contract/test_machine.h"
#include "platform/sim/sim_machine.h"

namespace sentrel::contract {
namespace {

class SimTestMachine : public TestMachine {
 public:
  SimTestMachine() : machine_(root_.Path()) { machine_.Files().CreateFolder(kScratch); }
  Platform& GetPlatform() override { return machine_; }
  std::string ScratchFolder() override { return kScratch; }
  std::string ScratchKey() override { return "Software\\SentrelContractTest\\Run1"; }
  bool IsReal() const override { return false; }

 private:
  static constexpr const char* kScratch = "C:\\Users\\user\\AppData\\Local\\Temp\\contract";
  sim::ScratchRoot root_;
  sim::SimMachine machine_;
};

}  // namespace

std::unique_ptr<TestMachine> MakeTestMachine() { return std::make_unique<SimTestMachine>(); }

}  // namespace sentrel::contract
