/*
 * Tests the quarantine command's add, list, restore, remove and clear subcommands on a simulated
 * machine holding one program file at a fixed path. It also covers refusals, usage errors, and
 * failures of the list file Quarantine.info in the program folder. Command runs QuarantineCommand
 * with fresh streams and returns the exit code with both outputs, so each call is checked on its
 * own. State carries over between calls within a test, so the order of the calls is part of what
 * each test checks.
 */
#include "app/quarantine_command.h"

#include "core/tool_dispatch.h"
#include "paths/file_info.h"
#include "platform/sim/sim_machine.h"
#include "support/machine_checks.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace sentrel {
namespace {

// This full absolute path is accepted by add, unlike the relative path in the refusal cases.
constexpr const char* kFile = "C:\\Windows\\Temp\\dropper.exe";
using test_support::kProgramBody;

struct CommandRun {
  int code;
  std::string out;
  std::string err;
};

class QuarantineCommandTest : public testing::Test {
 protected:
  QuarantineCommandTest() {
    machine_.System().SetNow(test_support::kTestNow);
    EXPECT_TRUE(machine_.Files().PutFile(kFile, kProgramBody));
  }
  CommandRun Command(std::vector<std::string> args) {
    std::ostringstream out;
    std::ostringstream err;
    const int code = QuarantineCommand(machine_, args, out, err);
    return {code, out.str(), err.str()};
  }

  sim::ScratchRoot root_;
  // Declared after root_, so root_ already exists when its path is taken here.
  sim::SimMachine machine_{root_.Path()};
};

TEST_F(QuarantineCommandTest, AddListRestoreRemoveAndClear) {
  EXPECT_EQ(Command({"list"}).out, "");
  EXPECT_EQ(Command({"add", kFile}).code, exit_code::kOk);

  const CommandRun list = Command({"list"});
  EXPECT_EQ(list.code, exit_code::kOk);
  // Worked example: kFile has 27 characters, so its tab sits at index 27. Searching from 28 finds
  // the tab that ends the second column, so the compared prefix is the path followed by the task
  // column "Unknown".
  EXPECT_EQ(list.out.substr(0, list.out.find('\t', std::string(kFile).size() + 1)), std::string(kFile) + "\tUnknown");
  const CommandRun json = Command({"list", "--json"});
  EXPECT_NE(json.out.find("\"source\": \"C:\\\\Windows\\\\Temp\\\\dropper.exe\""), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("\"task\": \"Unknown\", "), std::string::npos);

  // Restoring puts the file back where it came from, over whatever stands there now.
  ASSERT_TRUE(machine_.Files().PutFile(kFile, "changed since"));
  EXPECT_EQ(Command({"restore", kFile}).code, exit_code::kOk);
  EXPECT_EQ(machine_.Files().ReadFile(kFile), std::optional<std::string>(kProgramBody));
  // A restored entry leaves the list, so list prints nothing at all.
  EXPECT_EQ(Command({"list"}).out, "");

  EXPECT_EQ(Command({"add", kFile}).code, exit_code::kOk);
  EXPECT_EQ(Command({"remove", kFile}).code, exit_code::kOk);
  EXPECT_EQ(Command({"list"}).out, "");
  EXPECT_TRUE(IsFilePresent(machine_.Files(), kFile)) << "forgetting a stored copy leaves the file alone";

  EXPECT_EQ(Command({"add", kFile}).code, exit_code::kOk);
  // clear takes no path, so its JSON result carries an empty path string.
  EXPECT_EQ(Command({"clear", "--json"}).out,
            "{\"action\": \"clear\", \"path\": \"\", \"ok\": true, \"result\": \"done\"}\n");
  EXPECT_EQ(Command({"list"}).out, "");
}

TEST_F(QuarantineCommandTest, RefusalsAndFailuresExitWithTwo) {
  ASSERT_EQ(Command({"add", kFile}).code, exit_code::kOk);
  // Each case runs while kFile is already quarantined and names a fragment that its error output
  // must contain.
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
    // These refusals exit with the literal code 2. The streamed arguments name the failing case.
    EXPECT_EQ(run.code, 2) << c.args[0] << ' ' << c.args[1];
    EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
  }
  // The usage errors are: no subcommand, list with an extra argument, restore with no path, an
  // unknown subcommand, and add with two paths.
  for (const std::vector<std::string>& usage :
       {std::vector<std::string>{}, {"list", "extra"}, {"restore"}, {"purge"}, {"add", "a", "b"}}) {
    EXPECT_EQ(Command(usage).code, exit_code::kUsage);
  }
}

// A restore that brought the file back is reported as such, with what was left undone, when
// Quarantine.info cannot be updated afterwards; its entry and stored copy stay for the next try.
TEST_F(QuarantineCommandTest, RestoreWhoseListCannotBeWrittenSaysWhatHappened) {
  // Locking this list file below makes writing the updated list fail after the file itself has
  // been restored.
  const std::string listFile = machine_.Files().ProgramFolder() + "Quarantine.info";
  ASSERT_EQ(Command({"add", kFile}).code, exit_code::kOk);
  // Deleting the original means the restore has to bring the file back from its stored copy.
  ASSERT_TRUE(machine_.Files().DeleteFile(kFile));
  machine_.Files().LockFile(listFile);

  const CommandRun restore = Command({"restore", kFile});
  EXPECT_EQ(restore.code, exit_code::kOk);
  EXPECT_EQ(machine_.Files().ReadFile(kFile), std::optional<std::string>(kProgramBody));
  const std::string said =
      "restored, but Quarantine.info was not updated: it cannot be written; the entry and its "
      "stored copy stay\n";
  // The same sentence goes to out with the action and path, and to err with the program and
  // subcommand prefix. A successful exit still carries the warning on err.
  EXPECT_EQ(restore.out, std::string("restore ") + kFile + ": " + said);
  EXPECT_EQ(restore.err, std::string("sentrel-cli: quarantine restore ") + kFile + ": " + said);

  machine_.Files().UnlockFile(listFile);
  // The entry is still listed once the lock is lifted, which shows the failed update left the list
  // unchanged.
  EXPECT_EQ(Command({"list"}).out.substr(0, std::string(kFile).size()), kFile);
  // The retry restores over the file that was already put back. With the list writable, it ends
  // with no error output and removes the entry.
  const CommandRun again = Command({"restore", kFile});
  EXPECT_EQ(again.code, exit_code::kOk);
  EXPECT_EQ(again.err, "");
  EXPECT_EQ(Command({"list"}).out, "");
}

// A list file that cannot be read is an error, never an empty quarantine.
TEST_F(QuarantineCommandTest, UnreadableListIsAnError) {
  // A folder under the list file's name makes reading it fail. Each subcommand must report that
  // rather than treat the quarantine as empty.
  ASSERT_TRUE(machine_.Files().CreateFolder(machine_.Files().ProgramFolder() + "Quarantine.info"));
  for (const std::vector<std::string>& args : {std::vector<std::string>{"list"}, {"add", kFile}, {"clear"}}) {
    const CommandRun run = Command(args);
    EXPECT_EQ(run.code, 2) << args[0];
    EXPECT_NE(run.err.find("Quarantine.info cannot be read"), std::string::npos) << run.err;
    // This failure sends nothing to out, not even partial output.
    EXPECT_EQ(run.out, "") << args[0];
  }
}

}  // namespace
}  // namespace sentrel
