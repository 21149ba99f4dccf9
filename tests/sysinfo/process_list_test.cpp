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

// Only the program whose image is the file ends: a look-alike csrss.exe in a user's folder ends alone
// (Windows' own, which cannot be opened, keeps running), and neither this program nor the console that
// started it is ever ended, whatever file they run from.
TEST_F(ProcessListTest, TerminationEndsTheProcessesOfThatImageAlone) {
  struct Case {
    std::string path;
    std::vector<uint32_t> terminated;
  };
  const std::vector<Case> cases = {
      {"C:\\Users\\user\\AppData\\csrss.exe", {700}},
      {"C:\\Windows\\system32\\csrss.exe", {}},  // its process cannot be opened: its path is unknown
      {"csrss.exe", {}},                         // a bare name is no image
      {"c:\\windows\\notepad.exe", {100}},       // the same path in another case
      {"C:\\Users\\user\\notepad.exe", {200}},
      {"C:\\Tools\\Evil.exe", {600}},                           // a full snapshot field stands for the path
      {"C:\\Program Files\\Sentrel Pro\\sentrel-cli.exe", {}},  // this program itself
      {"C:\\Windows\\system32\\cmd.exe", {820}},                // not the console that started this program
      {"C:\\Other\\notepad.exe", {}},                           // it refuses to end
  };
  for (const Case& c : cases) {
    sim::ScratchRoot root;
    sim::SimMachine machine(root.Path());
    auto& table = machine.ProcessTable();
    table.Add({4, "System", std::nullopt});
    table.Add({100, "NOTEPAD.EXE", "C:\\Windows\\NOTEPAD.EXE"});
    table.Add({200, "notepad.exe", "C:\\Users\\user\\notepad.exe"});
    table.Add({400, "notepad.exe", "C:\\Other\\notepad.exe", /*terminable=*/false});
    table.Add({500, "csrss.exe", std::nullopt});
    table.Add({600, "C:\\Tools\\Evil.exe", std::nullopt});
    table.Add({700, "csrss.exe", "C:\\Users\\user\\AppData\\csrss.exe"});
    table.Add({800, "cmd.exe", "C:\\Windows\\system32\\cmd.exe"});
    table.Add({820, "cmd.exe", "C:\\Windows\\system32\\cmd.exe"});
    table.Add({900, "sentrel-cli.exe", "C:\\Program Files\\Sentrel Pro\\sentrel-cli.exe", true, false, 800});
    table.SetCurrentId(900);

    const int ended = TerminateProcessesOfImage(machine.GetProcesses(), c.path);

    std::vector<uint32_t> ids = table.Terminated();
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, c.terminated) << c.path;
    EXPECT_EQ(ended, static_cast<int>(c.terminated.size())) << c.path;
  }
}

}  // namespace
}  // namespace sentrel
