#include "app/quarantine_command.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/tool_dispatch.h"
#include "paths/file_info.h"
#include "platform/sim/sim_machine.h"

namespace sentrel {
namespace {

constexpr const char* kFile = "C:\\Windows\\Temp\\dropper.exe";
constexpr const char* kBody = "more than ten bytes of program";

struct CommandRun {
  int code;
  std::string out;
  std::string err;
};

class QuarantineCommandTest : public testing::Test {
 protected:
  QuarantineCommandTest() {
    machine_.System().SetNow(LocalTime{.year = 2024, .month = 6, .day = 1, .hour = 9, .minute = 5, .second = 7});
    EXPECT_TRUE(machine_.Files().PutFile(kFile, kBody));
  }
  CommandRun Command(std::vector<std::string> args) {
    std::ostringstream out;
    std::ostringstream err;
    const int code = QuarantineCommand(machine_, args, out, err);
    return {code, out.str(), err.str()};
  }

  sim::ScratchRoot root_;
  sim::SimMachine machine_{root_.Path()};
};

TEST_F(QuarantineCommandTest, AddListRestoreRemoveAndClear) {
  EXPECT_EQ(Command({"list"}).out, "");
  EXPECT_EQ(Command({"add", kFile}).code, kToolExitOk);

  const CommandRun list = Command({"list"});
  EXPECT_EQ(list.code, kToolExitOk);
  EXPECT_EQ(list.out.substr(0, list.out.find('\t', std::string(kFile).size() + 1)), std::string(kFile) + "\tUnknown");
  const CommandRun json = Command({"list", "--json"});
  EXPECT_NE(json.out.find("\"source\": \"C:\\\\Windows\\\\Temp\\\\dropper.exe\""), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("\"task\": \"Unknown\", "), std::string::npos);

  // Restoring puts the file back where it came from, over whatever stands there now.
  ASSERT_TRUE(machine_.Files().PutFile(kFile, "changed since"));
  EXPECT_EQ(Command({"restore", kFile}).code, kToolExitOk);
  EXPECT_EQ(machine_.Files().ReadFile(kFile), std::optional<std::string>(kBody));
  EXPECT_EQ(Command({"list"}).out, "");

  EXPECT_EQ(Command({"add", kFile}).code, kToolExitOk);
  EXPECT_EQ(Command({"remove", kFile}).code, kToolExitOk);
  EXPECT_EQ(Command({"list"}).out, "");
  EXPECT_TRUE(IsFilePresent(machine_.Files(), kFile)) << "forgetting a stored copy leaves the file alone";

  EXPECT_EQ(Command({"add", kFile}).code, kToolExitOk);
  EXPECT_EQ(Command({"clear", "--json"}).out,
            "{\"action\": \"clear\", \"path\": \"\", \"ok\": true, \"result\": \"done\"}\n");
  EXPECT_EQ(Command({"list"}).out, "");
}

TEST_F(QuarantineCommandTest, RefusalsAndFailuresExitWithTwo) {
  ASSERT_EQ(Command({"add", kFile}).code, kToolExitOk);
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"add", kFile}, "in the quarantine already"},
      {{"restore", "C:\\nothing.exe"}, "no quarantined file has that path"},
      {{"remove", "C:\\nothing.exe"}, "no quarantined file has that path"},
      {{"add", "relative\\file.exe"}, "not a plain full path"},
  };
  for (const auto& c : cases) {
    const CommandRun run = Command(c.args);
    EXPECT_EQ(run.code, 2) << c.args[0] << ' ' << c.args[1];
    EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
  }
  for (const std::vector<std::string>& usage :
       {std::vector<std::string>{}, {"list", "extra"}, {"restore"}, {"purge"}, {"add", "a", "b"}}) {
    EXPECT_EQ(Command(usage).code, kToolExitUsage);
  }
}

}  // namespace
}  // namespace sentrel
