// What the quarantine store does about the disk under it: a Quarantine folder that is a link is not
// followed, and a power cut right after an operation does not empty what it wrote.
#include "platform/sim/sim_machine.h"
#include "remedy/quarantine_cipher.h"
#include "remedy/quarantine_store.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sentrel {
namespace {

constexpr const char* kQuarantineFolder = "C:\\Program Files\\Sentrel Pro\\Quarantine";
constexpr const char* kListFile = "C:\\Program Files\\Sentrel Pro\\Quarantine.info";
constexpr const char* kSource = "C:\\Users\\user\\Downloads\\setup.exe";
constexpr const char* kBody = "a program of some length, stored and restored";

class QuarantineStoreDiskTest : public testing::Test {
 protected:
  QuarantineStoreDiskTest() { machine_.System().SetNow(LocalTime{2011, 3, 14, 9, 26, 53, 0}); }

  std::string Read(const std::string& path) { return machine_.Files().ReadFile(path).value_or("<missing>"); }

  sim::ScratchRoot root_;
  sim::SimMachine machine_{root_.Path()};
  QuarantineStore store_{machine_.GetFileSystem(), machine_.GetSystemInfo(), nullptr};
};

TEST_F(QuarantineStoreDiskTest, StoredCopyAndListSurviveAPowerCut) {
  ASSERT_TRUE(machine_.Files().PutFile(kSource, kBody));
  ASSERT_EQ(store_.QuarantineFile(kSource, "Trojan.Agent", ""), QuarantineResult::kDone);
  machine_.Files().CutPower();
  const std::string storedPath = std::string(kQuarantineFolder) + "\\setup.exe";
  EXPECT_EQ(Read(storedPath), TransformQuarantineBytes(kBody, QuarantineDirection::kStore));
  EXPECT_EQ(Read(kListFile).substr(0, std::string(kSource).size() + 2), std::string(kSource) + "\r\n");
}

TEST_F(QuarantineStoreDiskTest, RestoredFileSurvivesAPowerCut) {
  ASSERT_TRUE(machine_.Files().PutFile(kSource, kBody));
  ASSERT_EQ(store_.QuarantineFile(kSource, "Trojan.Agent", ""), QuarantineResult::kDone);
  ASSERT_TRUE(machine_.Files().DeleteFile(kSource));
  ASSERT_EQ(store_.RestoreFile(kSource, OriginalFolderOf(kSource)), QuarantineResult::kDone);
  machine_.Files().CutPower();
  EXPECT_EQ(Read(kSource), kBody);
}

// Quarantine.info may say anything, and the Quarantine folder may have been made a junction to system32:
// neither a removal, a restore nor a clear may then delete or overwrite what the link leads to, and
// nothing is stored there.
TEST_F(QuarantineStoreDiskTest, AQuarantineFolderThatIsALinkIsNotFollowed) {
  const std::string systemFile = "C:\\Windows\\system32\\kernel32.dll";
  const std::string listText = systemFile + "\r\n" + kQuarantineFolder + "\\kernel32.dll\r\nT\r\n3/14/2011\r\n\r\n";
  struct Case {
    const char* what;
    std::function<void(QuarantineStore&)> act;
  };
  const std::vector<Case> cases = {
      {"remove", [&](QuarantineStore& store) { store.RemoveQuarantineEntry(systemFile); }},
      {"restore",
       [&](QuarantineStore& store) {
         EXPECT_EQ(store.RestoreFile(systemFile, OriginalFolderOf(systemFile)), QuarantineResult::kUnsafePath);
       }},
      {"clear", [&](QuarantineStore& store) { store.ClearQuarantine(); }},
      {"store",
       [&](QuarantineStore& store) {
         EXPECT_EQ(store.QuarantineFile(kSource, "T", ""), QuarantineResult::kFolderUnavailable);
       }},
  };
  ASSERT_TRUE(machine_.Files().PutFile(kSource, kBody));
  ASSERT_TRUE(machine_.Files().PutFile(systemFile, "system file"));
  ASSERT_TRUE(machine_.Files().MakeFolderLink(kQuarantineFolder, "C:\\Windows\\system32"));
  for (const auto& c : cases) {
    ASSERT_TRUE(machine_.Files().PutFile(kListFile, listText));
    QuarantineStore store(machine_.GetFileSystem(), machine_.GetSystemInfo(), nullptr);
    c.act(store);
    EXPECT_EQ(Read(systemFile), "system file") << c.what;
    EXPECT_FALSE(machine_.Files().Attributes("C:\\Windows\\system32\\setup.exe").has_value()) << c.what;
  }
}

}  // namespace
}  // namespace sentrel
