/*
 * Tests the scan command on a simulated machine against a signature database that Pack writes in
 * packed form. The database goes to files.dat in the program folder unless --database names
 * another file. The tests check exit code 0 for a clean machine and 1 for finds, the text and JSON
 * result lines, and whether a found process is ended. They also check how Ctrl+C stops either the
 * scan or the quarantine and fix that follow it. Run clears both streams and passes an optional
 * callable that the command polls to learn whether Ctrl+C was pressed.
 */
#include "app/scan_command.h"

#include "core/tool_dispatch.h"
#include "db/database_source.h"
#include "platform/sim/sim_machine.h"
#include "support/machine_checks.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace sentrel {
namespace {

class ScanCommandTest : public testing::Test {
 protected:
  // Writes source to path as a packed database through the shared test helper.
  void Pack(const std::string& source, const std::string& path) {
    test_support::PutPackedDatabase(machine_, path, source);
  }
  int Run(std::vector<std::string> args, const InterruptRequested& interrupted = {}) {
    out_.str("");
    err_.str("");
    return ScanCommand(machine_, args, out_, err_, interrupted);
  }
  // True while the process id is still in the simulated process table.
  bool Running(uint32_t id) { return test_support::ProcessRunning(machine_, id); }

  sim::ScratchRoot root_;
  sim::SimMachine machine_{root_.Path()};
  std::ostringstream out_, err_;
};

constexpr const char* kSource = test_support::kDemoDatabaseSource;

TEST_F(ScanCommandTest, CleanMachineExitsZero) {
  Pack(kSource, machine_.Files().ProgramFolder() + "files.dat");
  EXPECT_EQ(Run({}), 0);
  // On a clean machine the output is only the database's first line and "Result: clean".
  EXPECT_EQ(out_.str(), "Database: Test database 2024-06-01 ........\nResult: clean\n");
}

TEST_F(ScanCommandTest, FindsEndsAndReports) {
  Pack(kSource, machine_.Files().ProgramFolder() + "files.dat");
  const std::string dropper = machine_.Files().TempFolder() + "demo-dropper.exe";
  ASSERT_TRUE(machine_.Files().PutFile(dropper, "harmless demo program body"));
  ASSERT_TRUE(machine_.Files().PutFile("C:\\Windows\\DemoFolder\\inside.txt", "harmless demo data"));
  machine_.ProcessTable().Add({.id = 90, .executable = "demo-dropper.exe", .fullPath = dropper});

  // --no-terminate keeps process 90 alive, while exit code 1 still reports the finds. There are
  // three items: the dropper file, the folder, and the file inside the folder.
  EXPECT_EQ(Run({"--no-terminate"}), 1);
  EXPECT_TRUE(Running(90));
  EXPECT_EQ(out_.str(), "Demo.Dropper\t" + dropper +
                            "\tfile\n"
                            "Demo.Folder\tC:\\Windows\\DemoFolder\tfolder\n"
                            "Demo.Folder\tC:\\Windows\\DemoFolder\\inside.txt\tfile in folder\n"
                            "Database: Test database 2024-06-01 ........\n"
                            "Result: 3 items found (listed above), 3 dangerous files counted; no process was ended "
                            "(--no-terminate)\n");

  // Without --no-terminate the same finds end process 90, and the JSON says processesEnded is
  // true.
  EXPECT_EQ(Run({"--json"}), 1);
  EXPECT_FALSE(Running(90));
  const std::string json = out_.str();
  EXPECT_NE(json.find("\"found\": true, \"alertCount\": 3, \"processesEnded\": true"), std::string::npos) << json;
  EXPECT_NE(json.find("{\"name\": \"Demo.Dropper\", \"signature\": \"Demo.Dropper\", \"path\": \"C:\\\\Users"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find(": Infected directory C:\\\\Windows\\\\DemoFolder\""), std::string::npos) << json;
}

// A range of two billion names, stopped by Ctrl+C: the scan ends between two names, says
// which database line it had reached, lists what it found and removes nothing.
TEST_F(ScanCommandTest, CtrlCStopsTheScanBetweenNamesAndSaysWhere) {
  Pack(
      "Test database 2024-06-01 ........\r\n"
      "[System32Root]\r\n"
      "[Range]:x??a1?b2147483647?.dll\r\n"
      "[Start]\r\n"
      "[Later]:C:\\later.exe\r\n"
      "_end\r\n",
      machine_.Files().ProgramFolder() + "files.dat");
  // This is the one file the range matches on the machine. The scan reports it under the name
  // Sys32.xa5.
  const std::string found = "C:\\Windows\\system32\\xa5.dll";
  ASSERT_TRUE(machine_.Files().PutFile(found, "harmless demo program body"));
  ASSERT_TRUE(machine_.Files().PutFile("C:\\later.exe", "harmless demo program body"));
  struct StopCase {
    std::vector<std::string> args;
    int pressedAtPoll;  // Ctrl+C is pressed as the command asks for the nth time
    std::string expected;
  };
  // At poll 1000 the file has already been found. At poll 1 nothing has been found. The quarantine
  // and fix case shows a stopped scan still reports its find.
  const StopCase cases[] = {
      {{},
       1000,
       "Sys32.xa5\t" + found +
           "\tfile\n"
           "Database: Test database 2024-06-01 ........\n"
           "Interrupted: Ctrl+C stopped the scan at line 3 of the database: [Range]:x??a1?b2147483647?.dll\n"
           "Result: 1 item found (listed above), 1 dangerous file counted\n"},
      {{"--quarantine", "--fix"}, 1000, "Result: 1 item found"},
      {{}, 1, "Result: nothing found before the scan stopped\n"},
      {{"--json"},
       1000,
       "\"interrupted\": true, \"stoppedAtLine\": 3, \"stoppedLine\": \"[Range]:x??a1?b2147483647?.dll\""},
  };
  for (const StopCase& c : cases) {
    int polls = 0;
    // polls counts the command's questions, and the callable answers true from the
    // pressedAtPoll-th call on, standing for Ctrl+C pressed at that moment.
    EXPECT_EQ(Run(c.args, [&polls, &c] { return ++polls >= c.pressedAtPoll; }), exit_code::kInterrupted) << c.expected;
    EXPECT_NE(out_.str().find(c.expected), std::string::npos) << out_.str();
    // The stop must come within ten polls after the press.
    EXPECT_LT(polls, c.pressedAtPoll + 10) << "the scan stops at once";
    // Even with --quarantine --fix the found file stays in place.
    EXPECT_TRUE(machine_.Files().Attributes(found).has_value()) << "nothing is removed";
  }
}

// Ctrl+C while the quarantine stores the finds: it stops between two files, and the fix,
// which would delete the files that were not stored, does not start.
TEST_F(ScanCommandTest, CtrlCDuringTheQuarantineKeepsTheFixFromStarting) {
  std::string source = "Test database 2024-06-01 ........\r\n[Start]\r\n";
  const std::vector<std::string> paths = {"C:\\Apps\\first.exe", "C:\\Apps\\second.exe", "C:\\Apps\\third.exe"};
  for (const std::string& path : paths) {
    source += "[Demo]:" + path + "\r\n";
    ASSERT_TRUE(machine_.Files().PutFile(path, "harmless demo program body"));
  }
  Pack(source + "_end\r\n", machine_.Files().ProgramFolder() + "files.dat");
  const std::string list = machine_.Files().ProgramFolder() + "Quarantine.info";
  // Pressed once the first file is in the quarantine: the second one's copy takes it.
  const int code = Run({"--quarantine", "--fix"}, [&] { return machine_.Files().Attributes(list).has_value(); });
  EXPECT_EQ(code, exit_code::kInterrupted);
  EXPECT_NE(out_.str().find("Quarantined: 2\nInterrupted: Ctrl+C stopped the remedies before their end\n"),
            std::string::npos)
      << out_.str();
  // No "Cleaned" line appears, so the fix never started.
  EXPECT_EQ(out_.str().find("Cleaned"), std::string::npos) << out_.str();
  // All three files remain, including the third, which was never stored.
  for (const std::string& path : paths) EXPECT_TRUE(machine_.Files().Attributes(path).has_value()) << path;
}

// Both exit 2; only the arguments it cannot use bring the usage line.
TEST_F(ScanCommandTest, DatabaseThatCannotBeReadIsAnError) {
  // No database exists at the default path yet.
  EXPECT_EQ(Run({}), exit_code::kReportedError);
  EXPECT_NE(err_.str().find("cannot read the signature database"), std::string::npos);
  Pack(kSource, "C:\\Elsewhere\\files.dat");
  // The same database read from a path given with --database scans clean and exits 0.
  EXPECT_EQ(Run({"--database", "C:\\Elsewhere\\files.dat"}), 0);
  // --database with no path is a usage error, as is an unknown option.
  EXPECT_EQ(Run({"--database"}), exit_code::kUsage);
  EXPECT_EQ(Run({"--bogus"}), exit_code::kUsage);
}

}  // namespace
}  // namespace sentrel
