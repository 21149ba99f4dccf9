/*
 * Tests how autostart entries on a simulated machine are disabled and enabled again; the fixture
 * seeds the registry and a task file. DisableAutostartEntry takes an entry out of where
 * GatherAutostartEntries finds it and records it under an id, which ListDisabledAutostart shows.
 * EnableAutostartEntry puts the entry back in its earlier form, or refuses when something now
 * stands in its place or the id is unknown. Some categories cannot be disabled.
 */
#include "engine/autostart_switch.h"

#include "platform/sim/sim_machine.h"

#include <gtest/gtest.h>
#include <string>

namespace sentrel {
namespace {

class AutostartSwitchTest : public testing::Test {
 protected:
  // The seed holds a Run value of expand-string type, a Winlogon Shell string with two programs, a
  // BootExecute multi-string list, a service and a scheduled task file. Each is a different form
  // that the disable and enable steps must restore.
  AutostartSwitchTest() : machine_(root_.Path()) {
    std::string error;
    EXPECT_TRUE(machine_.RegistryTree().LoadRegText(
        "Windows Registry Editor Version 5.00\n\n"
        "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run]\n"
        "\"tray\"=hex(2):25,00,54,00,45,00,4d,00,50,00,25,00,5c,00,74,00,2e,00,65,00,78,00,65,00,00,00\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon]\n"
        "\"Shell\"=\"explorer.exe, C:\\\\Evil\\\\shell.exe\"\n"
        "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Session Manager]\n"
        "\"BootExecute\"=hex(7):61,00,00,00,62,00,00,00,00,00\n"
        "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\svc]\n"
        "\"ImagePath\"=\"C:\\\\svc.exe\"\n",
        &error))
        << error;
    machine_.Files().PutFile(kTask, "<Task><Exec><Command>C:\\t.exe</Command></Exec></Task>");
  }

  // Entries are gathered again on every call, so each lookup sees the machine's current state.
  std::optional<AutostartEntry> Find(std::string_view category, std::string_view launch) {
    for (AutostartEntry& entry : GatherAutostartEntries(machine_)) {
      if (entry.category == category && entry.launch == launch) return entry;
    }
    return std::nullopt;
  }

  static constexpr const char* kTask = "C:\\Windows\\system32\\Tasks\\T";
  sim::ScratchRoot root_;
  // root_ is declared before machine_, so it exists when the constructor passes its path.
  sim::SimMachine machine_;
};

TEST_F(AutostartSwitchTest, DisabledEntriesLeaveTheirPlaceAndComeBackAsTheyWere) {
  const std::pair<const char*, const char*> cases[] = {
      {"Run", "%TEMP%\\t.exe"},
      {"Winlogon", "C:\\Evil\\shell.exe"},
      {"BootExecute", "a"},
      {"Scheduled task", "C:\\t.exe"},
  };
  // Each case is re-enabled before the next one starts, so exactly one disabled record is expected
  // each time.
  for (const auto& [category, launch] : cases) {
    const std::optional<AutostartEntry> entry = Find(category, launch);
    ASSERT_TRUE(entry) << category;
    int id = 0;
    ASSERT_EQ(DisableAutostartEntry(machine_, *entry, &id), AutostartSwitch::kDone) << category;
    // The entry is gone after the disable.
    EXPECT_FALSE(Find(category, launch)) << category;
    const std::vector<DisabledAutostartEntry> disabled = ListDisabledAutostart(machine_);
    ASSERT_EQ(disabled.size(), 1u) << category;
    EXPECT_EQ(disabled[0].id, id);
    EXPECT_EQ(disabled[0].entry.launch, launch);

    ASSERT_EQ(EnableAutostartEntry(machine_, id), AutostartSwitch::kDone) << category;
    EXPECT_TRUE(Find(category, launch)) << category;
    EXPECT_TRUE(ListDisabledAutostart(machine_).empty());
  }
  // A value with its type and data; a list with its program back at its end.
  EXPECT_EQ(machine_.GetRegistry()
                .OpenKey(RegistryRoot::LocalMachine, "Software\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon")
                ->ReadString("Shell"),
            "explorer.exe, C:\\Evil\\shell.exe");
  EXPECT_EQ(machine_.GetRegistry()
                .OpenKey(RegistryRoot::CurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\Run")
                ->ReadValue("tray")
                ->type,
            RegistryValueType::ExpandString);
  // "a" comes back after "b", at the end of the list.
  EXPECT_EQ(machine_.GetRegistry()
                .OpenKey(RegistryRoot::LocalMachine, "SYSTEM\\CurrentControlSet\\Control\\Session Manager")
                ->ReadMultiString("BootExecute"),
            (std::vector<std::string>{"b", "a"}));
  // The task file comes back byte for byte.
  EXPECT_EQ(machine_.Files().ReadFile(kTask), "<Task><Exec><Command>C:\\t.exe</Command></Exec></Task>");
}

TEST_F(AutostartSwitchTest, EnablingNeverWritesOverWhatStandsThereNow) {
  const std::optional<AutostartEntry> entry = Find("Run", "%TEMP%\\t.exe");
  ASSERT_TRUE(entry);
  int id = 0;
  ASSERT_EQ(DisableAutostartEntry(machine_, *entry, &id), AutostartSwitch::kDone);
  auto run = machine_.GetRegistry().OpenKey(RegistryRoot::CurrentUser, entry->keyPath);
  // While the entry is disabled, a new value takes its name.
  ASSERT_TRUE(run->WriteString("tray", "C:\\new.exe"));
  // Enabling refuses with kTaken and leaves the new value in place.
  EXPECT_EQ(EnableAutostartEntry(machine_, id), AutostartSwitch::kTaken);
  EXPECT_EQ(run->ReadString("tray"), "C:\\new.exe");
  EXPECT_EQ(ListDisabledAutostart(machine_).size(), 1u) << "kept, to be enabled later";
  // Only one record exists, so an unknown id gives kGone.
  EXPECT_EQ(EnableAutostartEntry(machine_, id + 1), AutostartSwitch::kGone);

  const std::optional<AutostartEntry> service = Find("Services", "C:\\svc.exe");
  ASSERT_TRUE(service);
  // Service entries cannot be disabled, and the id pointer may be left out.
  EXPECT_EQ(DisableAutostartEntry(machine_, *service), AutostartSwitch::kNotSupported);
}

}  // namespace
}  // namespace sentrel
