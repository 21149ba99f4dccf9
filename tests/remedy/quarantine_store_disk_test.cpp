// What the quarantine store does about the disk under it: a power cut right after an operation must not
// empty what it wrote.
#include <gtest/gtest.h>

#include <string>

#include "platform/sim/sim_machine.h"
#include "remedy/quarantine_cipher.h"
#include "remedy/quarantine_store.h"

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

}  // namespace
}  // namespace sentrel
