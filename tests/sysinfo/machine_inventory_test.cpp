// The machine's inventory: every source read by one call, and a source that cannot be read
// kept apart from one that is empty.
#include "sysinfo/machine_inventory.h"

#include "core/scripted_prompter.h"
#include "engine/app.h"
#include "platform/sim/sim_machine.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace sentrel {
namespace {

// Shared by the startup base file and the registry text, so the base names the key that the
// registry holds.
constexpr const char* kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

class MachineInventoryTest : public testing::Test {
 protected:
  MachineInventoryTest() : machine_(root_.Path()), app_(machine_, prompter_) {
    auto& files = machine_.Files();
    // The startup base in the program folder names the Run key to list. The second test shows that
    // if it is missing, or lacks its count line, the startup values are unreadable.
    files.PutFile(files.ProgramFolder() + "RegBase.rgk", std::string("1\r\n1\r\n") + kRun + "\r\nuser\r\n");
    files.PutFile("C:\\Programs\\tray.exe", "tray program");
    files.PutFile("C:\\Windows\\System.ini", "[boot]\r\nshell=explorer.exe\r\n");
    std::string error;
    // Two Run values, one of them empty, so the inventory must report both.
    EXPECT_TRUE(machine_.RegistryTree().LoadRegText(
        std::string("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\") + kRun +
            "]\n\"tray\"=\"C:\\\\Programs\\\\tray.exe\"\n\"empty\"=\"\"\n",
        &error))
        << error;
    // The process is added with both a bare executable name and a full path, and the inventory is
    // expected to show the path.
    machine_.ProcessTable().Add({.id = 10, .executable = "tray.exe", .fullPath = "C:\\Programs\\tray.exe"});
    sim::SimService readable;
    readable.keyName = "demosvc";
    readable.displayName = "Demo Service";
    readable.config.binaryPath = "C:\\Programs\\svc.exe";
    machine_.ServiceTable().Add(readable);
    sim::SimService closed;
    closed.keyName = "closedsvc";
    closed.displayName = "Closed Service";
    // A service whose configuration cannot be opened must still appear in the service list.
    closed.configError = ServiceConfigError::CannotOpen;
    machine_.ServiceTable().Add(closed);
  }

  sim::ScratchRoot root_;
  sim::SimMachine machine_;
  ScriptedPrompter prompter_;
  App app_;
};

TEST_F(MachineInventoryTest, OneCallReadsEverySourceIntoPlainData) {
  // Each source is an optional; a present value means the source was read, even when the list
  // inside is empty.
  const MachineInventory inventory = GatherMachineInventory(app_);
  ASSERT_TRUE(inventory.processes);
  ASSERT_EQ(inventory.processes->size(), 1u);
  EXPECT_EQ((*inventory.processes)[0].text, "C:\\Programs\\tray.exe");
  ASSERT_TRUE(inventory.startupValues);
  ASSERT_EQ(inventory.startupValues->size(), 2u);
  EXPECT_EQ((*inventory.startupValues)[0].name, "tray");
  EXPECT_EQ((*inventory.startupValues)[1].data, "") << "an empty value is still a value";
  ASSERT_TRUE(inventory.systemIniLines);
  ASSERT_TRUE(inventory.services);
  ASSERT_EQ(inventory.services->size(), 2u);
  EXPECT_EQ((*inventory.services)[0].keyName, "demosvc");
  EXPECT_EQ((*inventory.services)[1].keyName, "closedsvc") << "kept where the configuration cannot be read";
  EXPECT_TRUE(inventory.startupFolder && inventory.filterDrivers && inventory.winIniLines);
  ASSERT_TRUE(inventory.autostart);
  // The Run value also appears among the autostart entries, with its image resolved to the tray
  // program's path.
  const auto tray = std::find_if(inventory.autostart->begin(), inventory.autostart->end(),
                                 [](const AutostartEntry& entry) { return entry.name == "tray"; });
  ASSERT_NE(tray, inventory.autostart->end());
  EXPECT_EQ(tray->image, "C:\\Programs\\tray.exe");
}

// A source that cannot be read is nothing, so no reader takes it for a machine without
// processes, values or services; the other sources are still read.
TEST_F(MachineInventoryTest, ASourceThatCannotBeReadIsNothingNotEmpty) {
  // Each case breaks one source and gives which of the three checked sources must still be
  // present.
  const struct {
    const char* name;
    void (*spoil)(sim::SimMachine&);
    bool processes, startupValues, services;
  } cases[] = {
      {"no process snapshot", [](sim::SimMachine& m) { m.ProcessTable().FailSnapshot(true); }, false, true, true},
      {"no startup base", [](sim::SimMachine& m) { m.Files().DeleteFile(m.Files().ProgramFolder() + "RegBase.rgk"); },
       true, false, true},
      {"a startup base without its count",
       [](sim::SimMachine& m) { m.Files().PutFile(m.Files().ProgramFolder() + "RegBase.rgk", "x\r\n"); }, true, false,
       true},
      {"no service list", [](sim::SimMachine& m) { m.ServiceTable().FailEnumerate(true); }, true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh machine, prompter and app per case, so one case's failure switch does not carry into
    // the next. The startup base is written before spoil runs, so the spoilers can delete or
    // overwrite it.
    sim::ScratchRoot root;
    sim::SimMachine machine(root.Path());
    ScriptedPrompter prompter;
    App app(machine, prompter);
    machine.Files().PutFile(machine.Files().ProgramFolder() + "RegBase.rgk",
                            std::string("1\r\n1\r\n") + kRun + "\r\nuser\r\n");
    c.spoil(machine);
    const MachineInventory inventory = GatherMachineInventory(app);
    EXPECT_EQ(inventory.processes.has_value(), c.processes);
    EXPECT_EQ(inventory.startupValues.has_value(), c.startupValues);
    EXPECT_EQ(inventory.services.has_value(), c.services);
    // The startup folder and the filter drivers must be present in every case, since no case
    // breaks them.
    EXPECT_TRUE(inventory.startupFolder && inventory.filterDrivers);
  }
}

}  // namespace
}  // namespace sentrel
