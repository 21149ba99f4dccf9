// The fixture of the tests that run the fix on a simulated machine: the program on it, the
// scan's results shown in memory, a prompter that fails on a box nobody expected, and a fix
// timer that ticks at every pump.
#pragma once

#include "engine/app.h"
#include "platform/sim/sim_machine.h"
#include "remedy/fix_timer.h"
#include "scan/scan_view.h"
#include "ui/pump_script.h"
#include "ui/strict_prompter.h"

#include <gtest/gtest.h>
#include <string>

namespace sentrel::test_support {

class FixMachineTest : public testing::Test {
 protected:
  FixMachineTest() : app_(machine_, prompter_), view_(app_), pumps_(app_) {
    pumps_.EachPump([this] { timer_.Tick(); });
  }

  bool Exists(const std::string& path) { return machine_.Files().Attributes(path).has_value(); }

  sim::ScratchRoot root_;
  sim::SimMachine machine_{root_.Path()};
  StrictPrompter prompter_;
  App app_;
  MemoryScanView view_;
  TickingFixTimer timer_;
  PumpScript pumps_;
};

}  // namespace sentrel::test_support
