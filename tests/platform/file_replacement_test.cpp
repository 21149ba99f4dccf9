// Replacing a file through a scratch of its own beside it, on the simulated machine.
#include "platform/file_replacement.h"

#include "platform/sim/sim_machine.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace sentrel::sim {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFolder = "C:\\Data";
constexpr const char* kTarget = "C:\\Data\\list.txt";
constexpr const char* kFirstScratch = "C:\\Data\\list.txt.1.partial";

class FileReplacementTest : public testing::Test {
 protected:
  FileReplacementTest() { EXPECT_TRUE(files_.PutFile(kTarget, "old")); }

  std::vector<std::string> FolderNames() {
    std::vector<std::string> names;
    for (const FileEntry& entry : files_.Find(std::string(kFolder) + "\\*")) names.push_back(entry.name);
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path Host(const std::string& path) { return *files_.HostPath(path); }

  ScratchRoot root_;
  SimMachine machine_{root_.Path()};
  SimFileSystem& files_ = machine_.Files();
};

// Whatever step fails, the target keeps its old bytes and no scratch stays behind.
TEST_F(FileReplacementTest, TargetIsKeptOnEveryFailure) {
  struct Case {
    const char* what;
    std::function<void(SimFileSystem&)> setUp;
    const char* target;
  };
  const std::vector<Case> cases = {
      {"the target is held open by a running program", [](SimFileSystem& f) { f.LockFile(kTarget); }, kTarget},
      {"the target is read-only", [](SimFileSystem& f) { f.SetAttributes(kTarget, file_attribute::kReadOnly); },
       kTarget},
      {"the folder takes no new file", [](SimFileSystem& f) { f.DenyChangesUnder(kFolder); }, kTarget},
      {"a folder has the target's name", [](SimFileSystem& f) { f.CreateFolder(std::string(kFolder) + "\\sub"); },
       "C:\\Data\\sub"},
      {"the target's folder is missing", [](SimFileSystem&) {}, "C:\\Data\\missing\\list.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchRoot root;
    SimMachine machine(root.Path());
    SimFileSystem& files = machine.Files();
    ASSERT_TRUE(files.PutFile(kTarget, "old"));
    c.setUp(files);
    const std::vector<FileEntry> before = files.Find(std::string(kFolder) + "\\*");
    EXPECT_FALSE(files.ReplaceFileAtomically(c.target, "new"));
    EXPECT_FALSE(files.WriteFile(c.target, "new"));
    EXPECT_EQ(files.ReadFile(kTarget), "old");
    EXPECT_EQ(files.Find(std::string(kFolder) + "\\*").size(), before.size());
    EXPECT_FALSE(files.Attributes(std::string(c.target) + ".1.partial"));
  }
}

// A replacement given up before its commit leaves the target as it was.
TEST_F(FileReplacementTest, UncommittedReplacementLeavesNoTrace) {
  {
    std::unique_ptr<FileReplacement> replacement = FileReplacement::Begin(files_, kTarget);
    ASSERT_NE(replacement, nullptr);
    EXPECT_TRUE(replacement->Write("half of the new"));
  }
  EXPECT_EQ(files_.ReadFile(kTarget), "old");
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"list.txt"});
}

// What stands at the first scratch name, a user's file or a link planted there, stays as it was: the
// scratch is made new under another name.
TEST_F(FileReplacementTest, WhatHasTheScratchNameIsNeverWrittenThrough) {
  ASSERT_TRUE(files_.PutFile("C:\\Elsewhere\\victim.dll", "victim"));
  struct Case {
    const char* what;
    std::function<void()> plant;
  };
  const std::vector<Case> cases = {
      {"a file of the user", [&] { ASSERT_TRUE(files_.PutFile(kFirstScratch, "user's")); }},
      {"a symbolic link to a file elsewhere",
       [&] { fs::create_symlink(Host("C:\\Elsewhere\\victim.dll"), Host(kFirstScratch)); }},
      {"a symbolic link that leads nowhere",
       [&] { fs::create_symlink(Host("C:\\Elsewhere\\nothing.dll"), Host(kFirstScratch)); }},
      {"a hard link to a file elsewhere",
       [&] { fs::create_hard_link(Host("C:\\Elsewhere\\victim.dll"), Host(kFirstScratch)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.plant();
    const fs::file_status planted = fs::symlink_status(Host(kFirstScratch));
    const std::string plantedBytes = files_.ReadFile(kFirstScratch).value_or("<none>");
    ASSERT_TRUE(files_.ReplaceFileAtomically(kTarget, std::string("new: ") + c.what));
    EXPECT_EQ(files_.ReadFile(kTarget), std::string("new: ") + c.what);
    EXPECT_EQ(files_.ReadFile("C:\\Elsewhere\\victim.dll"), "victim");
    EXPECT_FALSE(fs::exists(Host("C:\\Elsewhere\\nothing.dll")));
    EXPECT_EQ(fs::symlink_status(Host(kFirstScratch)).type(), planted.type());
    EXPECT_EQ(files_.ReadFile(kFirstScratch).value_or("<none>"), plantedBytes);
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"list.txt", "list.txt.1.partial"}));
    fs::remove(Host(kFirstScratch));
  }
}

// Two writers of one file at once each write a scratch of their own: the file ends as one of them wrote
// it, whole, never a mix or a cut.
TEST_F(FileReplacementTest, TwoWritersAtOnceLeaveOneWholeFile) {
  const std::string first(200000, 'a');
  const std::string second(150000, 'b');
  auto writeMany = [this](const std::string& bytes, bool* allWritten) {
    for (int round = 0; round < 40; ++round) *allWritten = files_.ReplaceFileAtomically(kTarget, bytes) && *allWritten;
  };
  bool firstWritten = true;
  bool secondWritten = true;
  std::thread one(writeMany, std::cref(first), &firstWritten);
  std::thread two(writeMany, std::cref(second), &secondWritten);
  one.join();
  two.join();
  EXPECT_TRUE(firstWritten);
  EXPECT_TRUE(secondWritten);
  const std::string result = files_.ReadFile(kTarget).value_or("");
  EXPECT_TRUE(result == first || result == second) << result.size();
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"list.txt"});
}

// The new file is on the disk before it takes the old one's name: a power cut right after keeps it.
TEST_F(FileReplacementTest, ReplacedFileSurvivesAPowerCut) {
  ASSERT_TRUE(files_.ReplaceFileAtomically(kTarget, "new"));
  ASSERT_TRUE(files_.WriteFile("C:\\Data\\other.txt", "other"));
  files_.CutPower();
  EXPECT_EQ(files_.ReadFile(kTarget), "new");
  EXPECT_EQ(files_.ReadFile("C:\\Data\\other.txt"), "other");
}

}  // namespace
}  // namespace sentrel::sim
