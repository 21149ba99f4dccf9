/*
 * Tests how the program starts, which depends on the name of its own executable. A normal start
 * also deletes a leftover kSenxt image in its folder. The upgrade handoff copies its own image
 * over kSentrel, keeps the old image as a .bak file and opens kSentrel. Each test first sets the
 * simulated machine's program path, because BeginStart and RunUpgradeHandoff both read it from
 * there. The handoff's sleep is passed in, so retries run at once and the tests can count each
 * pause or act during it.
 */
#include "engine/program_entry.h"

#include "platform/sim/sim_machine.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sentrel {
namespace {

// The trailing backslash lets each path below be the folder followed by a bare file name.
constexpr const char* kFolder = "C:\\Program Files\\Sentrel Pro\\";
const std::string kSentrel = std::string(kFolder) + "sentrel.exe";
const std::string kSenxt = std::string(kFolder) + "senxt.exe";
const std::string kLog = std::string(kFolder) + "senxt.log";
// The simulated machine keeps its current folder without the trailing backslash.
constexpr const char* kCurrentFolder = "C:\\Program Files\\Sentrel Pro";

class ProgramEntryTest : public testing::Test {
 protected:
  void RunAs(const std::string& path) { machine_.Files().SetProgramPath(path); }
  std::string Read(const std::string& path) { return machine_.GetFileSystem().ReadFile(path).value_or("<absent>"); }

  // Declared before machine_ so it is built first: members are constructed in declaration order,
  // and machine_ takes root_'s path.
  sim::ScratchRoot root_;
  sim::SimMachine machine_{root_.Path()};
};

TEST_F(ProgramEntryTest, ExecutableNameChoosesTheStartExactlyAndWithCase) {
  struct Case {
    std::string path;
    StartKind kind;
  };
  const Case cases[] = {
      {kSenxt, StartKind::kUpgradeHandoff},
      {std::string(kFolder) + "SENXT.EXE", StartKind::kNormal},
      {std::string(kFolder) + "Senxt.exe", StartKind::kNormal},
      {kSentrel, StartKind::kNormal},
      {std::string(kFolder) + "senxt.exe.exe", StartKind::kNormal},
  };
  // Only the exact lower-case name starts the handoff. The upper-case name, the mixed-case name
  // and the doubled extension all start normally, and every case sets the current folder to the
  // executable's folder.
  for (const Case& c : cases) {
    RunAs(c.path);
    EXPECT_EQ(BeginStart(machine_.GetFileSystem()), c.kind) << c.path;
    EXPECT_EQ(machine_.Files().CurrentFolder(), kCurrentFolder) << c.path;
  }
}

TEST_F(ProgramEntryTest, NormalStartRemovesALeftOverUpgradeUnlessItIsStillInUse) {
  RunAs(kSentrel);
  ASSERT_TRUE(machine_.Files().PutFile(kSenxt, "new version"));
  machine_.Files().LockFile(kSenxt);
  // A locked leftover is kept and the start still counts as normal; once unlocked, the next start
  // deletes it.
  EXPECT_EQ(BeginStart(machine_.GetFileSystem()), StartKind::kNormal);
  EXPECT_EQ(Read(kSenxt), "new version");

  machine_.Files().UnlockFile(kSenxt);
  EXPECT_EQ(BeginStart(machine_.GetFileSystem()), StartKind::kNormal);
  EXPECT_EQ(Read(kSenxt), "<absent>");

  EXPECT_EQ(BeginStart(machine_.GetFileSystem()), StartKind::kNormal) << "nothing to remove is no failure";
}

TEST_F(ProgramEntryTest, HandoffCopiesItselfOverTheProgramAndStartsIt) {
  RunAs(kSenxt);
  ASSERT_TRUE(machine_.Files().PutFile(kSenxt, "version 4.1"));
  ASSERT_TRUE(machine_.Files().PutFile(kSentrel, "version 4.0 with a longer image"));
  // Starting from another folder shows that the handoff moves back into the program's folder.
  machine_.Files().SetCurrentFolder("C:\\Windows");
  int sleeps = 0;

  // The first attempt succeeds, so no pause is taken. The new image is shorter than the old one,
  // and the exact read-back shows that none of the old image's tail is left.
  EXPECT_EQ(RunUpgradeHandoff(machine_, [&](int) { ++sleeps; }), 0);

  EXPECT_EQ(Read(kSentrel), "version 4.1");
  EXPECT_EQ(Read(kSentrel + ".bak"), "version 4.0 with a longer image");
  EXPECT_EQ(sleeps, 0);
  EXPECT_EQ(machine_.Files().CurrentFolder(), kCurrentFolder);
  using Opened = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(machine_.ShellTable().Opened(), (Opened{{kSentrel, ""}}));
  EXPECT_EQ(Read(kLog), "<absent>");
}

// The old version ends a moment after it started the upgrade: its image stays locked
// for a few attempts. The image is read once, so it need not stay readable meanwhile.
TEST_F(ProgramEntryTest, HandoffWaitsForTheOldProgramToEnd) {
  RunAs(kSenxt);
  ASSERT_TRUE(machine_.Files().PutFile(kSenxt, "version 4.1"));
  ASSERT_TRUE(machine_.Files().PutFile(kSentrel, "version 4.0"));
  machine_.Files().LockFile(kSentrel);
  std::vector<int> pauses;
  auto sleep = [&](int ms) {
    pauses.push_back(ms);
    if (pauses.size() == 1) machine_.Files().PutFile(kSenxt, "changed after the first read");
    if (pauses.size() == 3) machine_.Files().UnlockFile(kSentrel);
  };

  // With ten attempts and the lock lifted during the third pause, the fourth attempt writes, after
  // three pauses of 50 ms. The image was changed during the first pause, yet the old content
  // lands, so it was read once before the first attempt.
  EXPECT_EQ(RunUpgradeHandoff(machine_, sleep, {.attempts = 10, .pauseMs = 50}), 0);

  EXPECT_EQ(pauses, (std::vector<int>{50, 50, 50}));
  EXPECT_EQ(Read(kSentrel), "version 4.1");
  EXPECT_EQ(machine_.ShellTable().Opened().size(), 1u);
}

TEST_F(ProgramEntryTest, HandoffGivesUpAfterItsAttemptsAndLeavesALogLine) {
  RunAs(kSenxt);
  ASSERT_TRUE(machine_.Files().PutFile(kSenxt, "version 4.1"));
  ASSERT_TRUE(machine_.Files().PutFile(kSentrel, "version 4.0"));
  ASSERT_TRUE(machine_.Files().PutFile(kLog, "an earlier line\r\n"));
  machine_.Files().LockFile(kSentrel);
  machine_.System().SetNow(LocalTime{2024, 3, 5, 14, 7, 9, 0});
  int sleeps = 0;

  // All four attempts hit the lock, and a pause falls only between attempts, so 4 attempts give 3
  // sleeps. The return value 1 marks failure. The log line is appended after the earlier one, with
  // the time written month/day/year on a 12-hour clock, so hour 14 shows as 2 PM.
  EXPECT_EQ(RunUpgradeHandoff(machine_, [&](int) { ++sleeps; }, {.attempts = 4, .pauseMs = 100}), 1);

  EXPECT_EQ(sleeps, 3);
  EXPECT_EQ(Read(kSentrel), "version 4.0");
  EXPECT_EQ(Read(kSentrel + ".new"), "<absent>") << "nothing is left beside it";
  EXPECT_TRUE(machine_.ShellTable().Opened().empty());
  EXPECT_EQ(Read(kLog), "an earlier line\r\n3/5/2024 2:07:09 PM Upgrade not installed: " + kSentrel +
                            " could not be written after 4 attempts.\r\n");
}

TEST_F(ProgramEntryTest, HandoffWhoseOwnImageCannotBeReadGivesUpToo) {
  RunAs(kSenxt);
  ASSERT_TRUE(machine_.Files().PutFile(kSentrel, "version 4.0"));

  // No kSenxt file exists here, so the failure comes from reading its own image. It ends the same
  // way: 1, the program unchanged, and a log line.
  EXPECT_EQ(RunUpgradeHandoff(machine_, [](int) {}, {.attempts = 2, .pauseMs = 1}), 1);

  EXPECT_EQ(Read(kSentrel), "version 4.0");
  EXPECT_NE(Read(kLog).find("could not be written"), std::string::npos);
}

}  // namespace
}  // namespace sentrel
