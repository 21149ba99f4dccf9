// The one listing of running programs behind the console's "processes" and the window's
// task list, and the report's process section written from it.
#include "engine/running_programs.h"

#include "core/scripted_prompter.h"
#include "engine/app.h"
#include "platform/sim/sim_machine.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sentrel {
namespace {

class RunningProgramsTest : public testing::Test {
 protected:
  RunningProgramsTest() : machine_(root_.Path()), app_(machine_, prompter_) {
    machine_.Files().PutFile("C:\\Windows\\notepad.exe", "MZ program image");
    auto& table = machine_.ProcessTable();
    table.Add({0, "[System Process]", std::nullopt});
    table.Add({100, "notepad.exe", "C:\\Windows\\notepad.exe"});
    table.Add({200, "guarded.exe", ""});                 // opened, but its path cannot be read
    table.Add({300, "gone.exe", "C:\\Gone\\gone.exe"});  // its file is gone
    table.Add({400, "locked.exe", std::nullopt});        // cannot be opened: a bare name
  }

  static std::vector<std::string> Lines(const std::vector<RunningProgram>& programs) {
    std::vector<std::string> lines;
    for (const RunningProgram& program : programs) lines.push_back(std::to_string(program.id) + " " + program.path);
    return lines;
  }

  sim::ScratchRoot root_;
  sim::SimMachine machine_;
  ScriptedPrompter prompter_;
  App app_;
};

TEST_F(RunningProgramsTest, TheConsoleSeesEveryProcessTheTaskListOnlyProgramsWithTheirFile) {
  struct Case {
    ProgramSelection selection;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {ProgramSelection::kEveryProcess,
       {"0 System Idle Process", "100 C:\\Windows\\notepad.exe", "200 ", "300 C:\\Gone\\gone.exe", "400 locked.exe"}},
      {ProgramSelection::kProgramsWithFile, {"100 C:\\Windows\\notepad.exe"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Lines(ListRunningPrograms(machine_, c.selection)), c.lines);
  }
}

}  // namespace
}  // namespace sentrel
