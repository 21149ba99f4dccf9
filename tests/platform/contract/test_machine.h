// What the platform contract suite needs from a machine under test. It is made twice:
// over the simulated machine (natively) and over the real Win32 platform (under Wine).
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"

namespace sentrel::contract {

class TestMachine {
 public:
  virtual ~TestMachine() = default;
  virtual Platform& GetPlatform() = 0;
  // An empty folder of its own for the test, as a Windows path without a trailing
  // backslash; removed with everything in it when the machine is destroyed.
  virtual std::string ScratchFolder() = 0;
  // A registry key path under HKEY_CURRENT_USER that the test may fill; the key is
  // deleted with everything below it when the machine is destroyed.
  virtual std::string ScratchKey() = 0;
  // Whether this machine is the real Windows implementation (some facts, such as
  // where the system keeps its folders, can only be compared loosely).
  virtual bool IsReal() const = 0;
};

// Made by machine_sim.cpp or machine_win32.cpp, whichever is linked.
std::unique_ptr<TestMachine> MakeTestMachine();

}  // namespace sentrel::contract
