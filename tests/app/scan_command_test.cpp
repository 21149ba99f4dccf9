#include "app/scan_command.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/tool_dispatch.h"
#include "db/database_source.h"
#include "platform/sim/sim_machine.h"

namespace sentrel {
namespace {

class ScanCommandTest : public testing::Test {
 protected:
  void Pack(const std::string& source, const std::string& path) {
    PackResult packed = PackDatabaseSource(source);
    ASSERT_TRUE(packed.fileBytes) << packed.error;
    ASSERT_TRUE(machine_.Files().PutFile(path, *packed.fileBytes));
  }
  int Run(std::vector<std::string> args) {
    out_.str("");
    err_.str("");
    return ScanCommand(machine_, args, out_, err_);
  }
  bool Running(uint32_t id) {
    for (const auto& process : machine_.ProcessTable().Table()) {
      if (process.id == id) return true;
    }
    return false;
  }

  sim::ScratchRoot root_;
  sim::SimMachine machine_{root_.Path()};
  std::ostringstream out_, err_;
};

constexpr const char* kSource =
    "Test database 2024-06-01 ........\r\n"
    "[Start]\r\n"
    "[Demo.Dropper]:%%WinTemp%%\\demo-dropper.exe\r\n"
    "[Win32Root]\r\n"
    "[Demo.Folder]:DemoFolder\\\\\r\n"
    "_end\r\n";

TEST_F(ScanCommandTest, CleanMachineExitsZero) {
  Pack(kSource, machine_.Files().ProgramFolder() + "files.dat");
  EXPECT_EQ(Run({}), 0);
  EXPECT_EQ(out_.str(), "Database: Test database 2024-06-01 ........\nResult: clean\n");
}

TEST_F(ScanCommandTest, FindsEndsAndReports) {
  Pack(kSource, machine_.Files().ProgramFolder() + "files.dat");
  const std::string dropper = machine_.Files().TempFolder() + "demo-dropper.exe";
  ASSERT_TRUE(machine_.Files().PutFile(dropper, "harmless demo program body"));
  ASSERT_TRUE(machine_.Files().PutFile("C:\\Windows\\DemoFolder\\inside.txt", "harmless demo data"));
  machine_.ProcessTable().Add({.id = 90, .executable = "demo-dropper.exe", .fullPath = dropper});

  EXPECT_EQ(Run({"--no-terminate"}), 1);
  EXPECT_TRUE(Running(90));
  EXPECT_EQ(out_.str(), "Demo.Dropper\t" + dropper +
                            "\tfile\n"
                            "Demo.Folder\tC:\\Windows\\DemoFolder\tfolder\n"
                            "Demo.Folder\tC:\\Windows\\DemoFolder\\inside.txt\tfile in folder\n"
                            "Database: Test database 2024-06-01 ........\n"
                            "Result: 3 items found (listed above), 3 dangerous files counted; no process was ended "
                            "(--no-terminate)\n");

  EXPECT_EQ(Run({"--json"}), 1);
  EXPECT_FALSE(Running(90));
  const std::string json = out_.str();
  EXPECT_NE(json.find("\"found\": true, \"alertCount\": 3, \"processesEnded\": true"), std::string::npos) << json;
  EXPECT_NE(json.find("{\"name\": \"Demo.Dropper\", \"signature\": \"Demo.Dropper\", \"path\": \"C:\\\\Users"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find(": Infected directory C:\\\\Windows\\\\DemoFolder\""), std::string::npos) << json;
}

// Both exit 2; only the arguments it cannot use bring the usage line.
TEST_F(ScanCommandTest, DatabaseThatCannotBeReadIsAnError) {
  EXPECT_EQ(Run({}), kToolExitError);
  EXPECT_NE(err_.str().find("cannot read the signature database"), std::string::npos);
  Pack(kSource, "C:\\Elsewhere\\files.dat");
  EXPECT_EQ(Run({"--database", "C:\\Elsewhere\\files.dat"}), 0);
  EXPECT_EQ(Run({"--database"}), kToolExitUsage);
  EXPECT_EQ(Run({"--bogus"}), kToolExitUsage);
}

}  // namespace
}  // namespace sentrel
