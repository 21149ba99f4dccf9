/*
 * Checks the undo command against the journal that a console scan --fix leaves. The fixture fixes
 * the clock, installs the demo database and plants the dropper and the flagged folder's file. Each
 * test runs the fix through ScanCommand and then UndoCommand through Undo, which clears both
 * streams first. Together they cover listing, restoring under a new name when a file is in the
 * way, refusing a second undo or an unknown entry, a held state lock, and an item that cannot come
 * back.
 */
#include "app/undo_command.h"

#include "app/scan_command.h"
#include "paths/file_info.h"
#include "platform/sim/sim_machine.h"
#include "support/machine_checks.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace sentrel {
namespace {

class UndoCommandTest : public testing::Test {
 protected:
  UndoCommandTest() {
    // A fixed clock keeps the time shown in the journal listing and the undo heading the same on
    // every run.
    machine_.System().SetNow(test_support::kTestNow);
    test_support::PutPackedDatabase(machine_, machine_.Files().ProgramFolder() + "files.dat",
                                    test_support::kDemoDatabaseSource);
    dropper_ = machine_.Files().TempFolder() + "demo-dropper.exe";
    EXPECT_TRUE(machine_.Files().PutFile(dropper_, "harmless demo program body"));
    EXPECT_TRUE(machine_.Files().PutFile(kInside, "harmless demo data"));
  }
  int Undo(std::vector<std::string> args) {
    out_.str("");
    err_.str("");
    return UndoCommand(machine_, args, out_, err_);
  }
  // Gives "<missing>" for an absent file, so an unexpected absence shows up as a readable
  // mismatch.
  std::string Read(const std::string& path) { return machine_.Files().ReadFile(path).value_or("<missing>"); }

  static constexpr const char* kInside = "C:\\Windows\\DemoFolder\\inside.txt";
  sim::ScratchRoot root_;
  sim::SimMachine machine_{root_.Path()};
  std::string dropper_;
  std::ostringstream out_, err_;
};

TEST_F(UndoCommandTest, TheConsoleFixIsListedAndUndoneOnce) {
  // -2 goes with a refused undo whose reason is written to standard error.
  EXPECT_EQ(Undo({}), -2) << "nothing to undo yet";
  EXPECT_EQ(err_.str(), "sentrel-cli: the journal holds no fix to undo\n");
  std::ostringstream scanOut, scanErr;
  ASSERT_EQ(ScanCommand(machine_, std::vector<std::string>{"--fix"}, scanOut, scanErr), 1) << scanErr.str();
  ASSERT_FALSE(machine_.Files().Attributes(dropper_));

  EXPECT_EQ(Undo({"--list"}), 0);
  // One tab-separated line per fix: its number, time, command line, item count and whether it can
  // still be undone.
  EXPECT_EQ(out_.str(), "1\t2024-06-01 09:05:07\tsentrel-cli scan --fix\t3 items\tcan be undone\n");

  // The user has put a file of their own where the flagged folder's file was.
  ASSERT_TRUE(machine_.Files().CreateFolder("C:\\Windows\\DemoFolder"));
  ASSERT_TRUE(machine_.Files().PutFile(kInside, "the user's own"));
  EXPECT_EQ(Undo({"1"}), 0) << err_.str();
  // The folder comes back before the file in it; because inside.txt is now taken by the user's
  // file, the stored copy goes to "inside (2).txt" and the user's file stays as it was.
  EXPECT_EQ(out_.str(),
            "Undoing fix 1 of 2024-06-01 09:05:07 by sentrel-cli scan --fix, 3 items:\nrestored folder "
            "C:\\Windows\\DemoFolder\nrestored C:\\Windows\\DemoFolder\\inside.txt as "
            "C:\\Windows\\DemoFolder\\inside (2).txt: a file of that name is there now\nrestored " +
                dropper_ + "\n");
  EXPECT_EQ(Read(dropper_), "harmless demo program body");
  EXPECT_EQ(Read(kInside), "the user's own");
  EXPECT_EQ(Read("C:\\Windows\\DemoFolder\\inside (2).txt"), "harmless demo data");

  // A second undo of the same entry is refused, and the listing now marks it undone.
  EXPECT_EQ(Undo({}), -2);
  EXPECT_EQ(err_.str(), "sentrel-cli: fix 1 was undone already; it cannot be undone twice\n");
  EXPECT_EQ(Undo({"--list"}), 0);
  EXPECT_NE(out_.str().find("\tundone\n"), std::string::npos);
  // An entry number that does not exist is refused with -2; a non-number or a second argument is a
  // usage error, exit 2.
  EXPECT_EQ(Undo({"7"}), -2);
  EXPECT_EQ(Undo({"x"}), 2);
  EXPECT_EQ(Undo({"1", "2"}), 2);
}

// Another window or console holding the program's state lock: nothing is put back, at once, and the
// entry stays for the undo that comes once the lock is free.
TEST_F(UndoCommandTest, AHeldStateLockPutsNothingBackAndTheEntryStays) {
  std::ostringstream scanOut, scanErr;
  ASSERT_EQ(ScanCommand(machine_, std::vector<std::string>{"--fix"}, scanOut, scanErr), 1) << scanErr.str();
  {
    // Taken on the program folder's lock file with no wait and held only inside this block, as
    // another window would hold it.
    std::unique_ptr<FileLock> held =
        machine_.Files().TakeLock(machine_.Files().ProgramFolder() + "Sentrel.lock", std::chrono::milliseconds(0));
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(Undo({}), -2);
    EXPECT_NE(err_.str().find("nothing was put back: another Sentrel Pro window or console"), std::string::npos)
        << err_.str();
    // The dropper is still absent, so nothing was put back.
    EXPECT_FALSE(machine_.Files().Attributes(dropper_));
  }
  // Once the lock is released, the same entry undoes normally.
  EXPECT_EQ(Undo({}), 0) << err_.str();
  EXPECT_EQ(Read(dropper_), "harmless demo program body");
}

TEST_F(UndoCommandTest, SomethingThatCannotComeBackGivesExitOne) {
  std::ostringstream scanOut, scanErr;
  ASSERT_EQ(ScanCommand(machine_, std::vector<std::string>{"--fix"}, scanOut, scanErr), 1);
  // The folder that held the flagged file is now a file of the user's: nothing can go inside it.
  ASSERT_TRUE(machine_.Files().PutFile("C:\\Windows\\DemoFolder", "a file now"));
  // Exit 1 when one item cannot come back; the other items, such as the dropper, are still
  // restored.
  EXPECT_EQ(Undo({}), 1);
  EXPECT_NE(out_.str().find("not restored: C:\\Windows\\DemoFolder\\inside.txt: "), std::string::npos) << out_.str();
  EXPECT_EQ(Read(dropper_), "harmless demo program body");
}

}  // namespace
}  // namespace sentrel
