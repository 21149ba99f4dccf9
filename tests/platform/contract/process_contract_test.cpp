// What every processes implementation must do: list running programs with their full
// paths, and end them.
#include "core/text.h"
#include "platform/contract/test_machine.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace sentrel::contract {
namespace {

using std::chrono::seconds;

// Each test gets a new machine. processes_, files_ and dir_ are taken from machine_, so machine_
// must stay declared first.
class ProcessContract : public testing::Test {
 protected:
  std::unique_ptr<TestMachine> machine_ = MakeTestMachine();
  Processes& processes_ = machine_->GetPlatform().GetProcesses();
  FileSystem& files_ = machine_->GetPlatform().GetFileSystem();
  std::string dir_ = machine_->ScratchFolder();

  // Takes a fresh snapshot on each call, so the answer reflects the moment it is asked. Returns
  // nullopt both when the snapshot fails and when the id is absent.
  std::optional<ProcessSnapshotEntry> Listed(uint32_t id) {
    auto snapshot = processes_.Snapshot();
    if (!snapshot) return std::nullopt;
    auto found = std::find_if(snapshot->begin(), snapshot->end(),
                              [id](const ProcessSnapshotEntry& entry) { return entry.id == id; });
    if (found == snapshot->end()) return std::nullopt;
    return *found;
  }
};

TEST_F(ProcessContract, StartedProgramsAreListedWithTheirFullPaths) {
  ASSERT_TRUE(files_.CreateFolder(dir_ + "\\one"));
  ASSERT_TRUE(files_.CreateFolder(dir_ + "\\two"));
  struct Case {
    std::string folder;
    std::string name;
  };
  // The same name twice, in two folders, as two instances of one program.
  const Case cases[] = {{dir_ + "\\one", "Worker.exe"}, {dir_ + "\\two", "Worker.exe"}, {dir_, "other helper.exe"}};
  // ids[i] belongs to cases[i], which the checking loop below relies on.
  std::vector<uint32_t> ids;
  for (const Case& c : cases) {
    auto id = machine_->StartTestProcess(c.folder, c.name);
    ASSERT_TRUE(id) << c.name;
    ids.push_back(*id);
  }
  // Checks on its own that a snapshot can be taken at all, since Listed cannot tell a failed
  // snapshot from a missing entry.
  ASSERT_TRUE(processes_.Snapshot().has_value());
  for (size_t i = 0; i < ids.size(); ++i) {
    SCOPED_TRACE(cases[i].folder + "\\" + cases[i].name);
    auto entry = Listed(ids[i]);
    ASSERT_TRUE(entry);
    // Only the last part of the snapshot's name is compared, and without case, so an
    // implementation may report either a full path or a bare name.
    EXPECT_TRUE(EqualsNoCase(FileNamePart(entry->executable), cases[i].name)) << entry->executable;
    auto path = processes_.FullPath(ids[i]);
    ASSERT_TRUE(path);
    // FullPath must give the whole path. The two Worker.exe processes in different folders fail an
    // implementation that resolves the path by name alone.
    EXPECT_TRUE(EqualsNoCase(*path, cases[i].folder + "\\" + cases[i].name)) << *path;
  }
}

TEST_F(ProcessContract, TerminatedProgramEndsAndLeavesTheOthersRunning) {
  auto ended = machine_->StartTestProcess(dir_, "ended.exe");
  auto kept = machine_->StartTestProcess(dir_, "kept.exe");
  ASSERT_TRUE(ended && kept);

  // Both processes run the same helper, so ending one must not end the other by name.
  EXPECT_TRUE(processes_.Terminate(*ended));
  EXPECT_TRUE(machine_->WaitForProcessEnd(*ended, seconds(10)));
  EXPECT_FALSE(Listed(*ended));
  // A zero timeout only polls, so false means kept is still running at that moment.
  EXPECT_FALSE(machine_->WaitForProcessEnd(*kept, std::chrono::milliseconds(0)));
  EXPECT_TRUE(Listed(*kept));
}

// A running program's file cannot be deleted; once the program has ended it can.
TEST_F(ProcessContract, RunningProgramHoldsItsFileUntilItEnds) {
  auto id = machine_->StartTestProcess(dir_, "held.exe");
  ASSERT_TRUE(id);
  // Deleting must fail while the program runs. The wait before the second delete is needed because
  // TerminateProcess returns before the process has actually ended.
  EXPECT_FALSE(files_.DeleteFile(dir_ + "\\held.exe"));
  ASSERT_TRUE(processes_.Terminate(*id));
  ASSERT_TRUE(machine_->WaitForProcessEnd(*id, seconds(10)));
  EXPECT_TRUE(files_.DeleteFile(dir_ + "\\held.exe"));
}

TEST_F(ProcessContract, ProcessThatIsNotThereCannotBeOpenedOrEnded) {
  auto snapshot = processes_.Snapshot();
  ASSERT_TRUE(snapshot);
  // Steps down by 4 from this value until it finds an id missing from the snapshot, so absent is
  // unused at the moment the snapshot was taken.
  uint32_t absent = 0x7FFFFFF0;
  while (std::any_of(snapshot->begin(), snapshot->end(), [absent](const auto& e) { return e.id == absent; })) {
    absent -= 4;
  }
  // Identifier 0 is the idle process of the system, which no program may open.
  for (uint32_t id : {absent, 0u}) {
    SCOPED_TRACE(id);
    // Both calls must fail, both for an id with no process behind it and for id 0.
    EXPECT_EQ(processes_.FullPath(id), std::nullopt);
    EXPECT_FALSE(processes_.Terminate(id));
  }
}

}  // namespace
}  // namespace sentrel::contract
