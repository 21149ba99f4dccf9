#include "sysinfo/process_list.h"

#include "platform/sim/sim_machine.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace sentrel {
namespace {

class ProcessListTest : public testing::Test {
 protected:
  ProcessListTest() : machine_(root_.Path()) {
    auto& table = machine_.ProcessTable();
    table.Add({0, "[System Process]", std::nullopt});
    table.Add({4, "System", std::nullopt});
    table.Add({100, "NOTEPAD.EXE", "C:\\Windows\\NOTEPAD.EXE"});
    table.Add({200, "notepad.exe", "C:\\Users\\user\\notepad.exe"});
    table.Add({300, "guarded.exe", ""});
    table.Add({400, "notepad.exe", "C:\\Other\\notepad.exe", /*terminable=*/false});
  }

  std::vector<uint32_t> Terminated() {
    std::vector<uint32_t> ids = machine_.ProcessTable().Terminated();
    std::sort(ids.begin(), ids.end());
    return ids;
  }

  sim::ScratchRoot root_;
  sim::SimMachine machine_;
};

TEST_F(ProcessListTest, FullPathsKeepTheSnapshotFieldWhenTheProcessCannotBeOpened) {
  ProcessList list{{"kept", 9}};
  ListRunningProcesses(machine_.GetProcesses(), list, /*fullPaths=*/true);

  std::vector<std::pair<std::string, uint32_t>> seen;
  for (const auto& entry : list) seen.emplace_back(entry.text, entry.id);
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, uint32_t>>{{"kept", 9},
                                                                 {"System Idle Process", 0},
                                                                 {"System", 4},
                                                                 {"C:\\Windows\\NOTEPAD.EXE", 100},
                                                                 {"C:\\Users\\user\\notepad.exe", 200},
                                                                 {"", 300},
                                                                 {"C:\\Other\\notepad.exe", 400}}));
}

TEST_F(ProcessListTest, FileNamesOnlyTakeTheNamePartOfTheSnapshotField) {
  machine_.ProcessTable().Add({500, "C:\\Tools\\x.exe", std::nullopt});
  ProcessList list;
  ListRunningProcesses(machine_.GetProcesses(), list, /*fullPaths=*/false);
  ASSERT_EQ(list.size(), 7u);
  EXPECT_EQ(list[0].text, "System Idle Process");
  EXPECT_EQ(list[6].text, "x.exe");
}

TEST_F(ProcessListTest, AFailedSnapshotLeavesTheListAsItWas) {
  machine_.ProcessTable().FailSnapshot(true);
  ProcessList list{{"kept", 9}};
  ListRunningProcesses(machine_.GetProcesses(), list, /*fullPaths=*/true);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].text, "kept");
}

TEST_F(ProcessListTest, TerminationMatchesEveryInstanceByNameOrWholeFieldIgnoringAsciiCase) {
  struct Case {
    std::string name;
    std::vector<uint32_t> terminated;
  };
  for (const Case& c : {Case{"Notepad.exe", {100, 200}}, Case{"nothing.exe", {}}, Case{"SYSTEM", {4}},
                        Case{"C:\\Windows\\NOTEPAD.EXE", {}}}) {
    sim::ScratchRoot root;
    sim::SimMachine machine(root.Path());
    auto& table = machine.ProcessTable();
    table.Add({4, "System", std::nullopt});
    table.Add({100, "NOTEPAD.EXE", "C:\\Windows\\NOTEPAD.EXE"});
    table.Add({200, "notepad.exe", "C:\\Users\\user\\notepad.exe"});
    table.Add({400, "notepad.exe", "C:\\Other\\notepad.exe", /*terminable=*/false});

    TerminateProcessByName(machine.GetProcesses(), c.name);

    std::vector<uint32_t> ids = table.Terminated();
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, c.terminated) << c.name;
  }
}

TEST_F(ProcessListTest, AFullSnapshotFieldMatchesTheWholePath) {
  machine_.ProcessTable().Add({600, "C:\\Tools\\Evil.exe", std::nullopt});
  TerminateProcessByName(machine_.GetProcesses(), "c:\\tools\\EVIL.EXE");
  EXPECT_EQ(Terminated(), (std::vector<uint32_t>{600}));
}

}  // namespace
}  // namespace sentrel
