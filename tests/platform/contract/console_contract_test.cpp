// What Ctrl+C does while a console command runs.
#include "platform/console_interrupt.h"
#include "platform/contract/test_machine.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace sentrel::contract {
namespace {

// The system may call the handler on a thread of its own, a moment later.
bool RequestArrives(const ConsoleInterrupt& interrupt) {
  for (int wait = 0; wait < 200 && !interrupt.Requested(); ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return interrupt.Requested();
}

TEST(ConsoleContract, CtrlCBecomesARequestToStopInsteadOfTheEnd) {
  std::unique_ptr<TestMachine> machine = MakeTestMachine();
  {
    ConsoleInterrupt interrupt;
    ASSERT_TRUE(interrupt.Installed());
    EXPECT_FALSE(interrupt.Requested());
    if (!machine->PressCtrlC()) GTEST_SKIP() << "this process has no console";
    EXPECT_TRUE(RequestArrives(interrupt)) << "the program is still here, and knows";
  }
  ConsoleInterrupt next;
  EXPECT_FALSE(next.Requested()) << "each command starts without a request";
}

}  // namespace
}  // namespace sentrel::contract
