// What every shell implementation must do with links, "open" and the Properties dialog.
#include "core/text.h"
#include "platform/contract/test_machine.h"

#include <gtest/gtest.h>
#include <thread>

namespace sentrel::contract {
namespace {

class ShellContract : public testing::Test {
 protected:
  std::unique_ptr<TestMachine> machine_ = MakeTestMachine();
  Shell& shell_ = machine_->GetPlatform().GetShell();
  FileSystem& files_ = machine_->GetPlatform().GetFileSystem();
  std::string dir_ = machine_->ScratchFolder();

  // Joins a name onto the test's scratch folder with a backslash.
  std::string At(const std::string& name) { return dir_ + "\\" + name; }
};

TEST_F(ShellContract, ShortcutNamesItsTarget) {
  ASSERT_TRUE(files_.WriteFile(At("Target File.txt"), "target"));
  ASSERT_TRUE(machine_->MakeShortcut(At("Target.lnk"), At("Target File.txt")));
  auto target = shell_.ShortcutTarget(At("Target.lnk"));
  ASSERT_TRUE(target);
  // The comparison ignores case, because the target may come back with a different case than it
  // was written.
  EXPECT_TRUE(EqualsNoCase(*target, At("Target File.txt"))) << *target;
}

TEST_F(ShellContract, FileThatIsNoShortcutHasNoTarget) {
  ASSERT_TRUE(files_.WriteFile(At("plain.lnk"), "not a shell link"));
  ASSERT_TRUE(files_.WriteFile(At("notes.txt"), "text"));
  // A ".lnk" name alone does not make a shortcut: a fake link, an ordinary file and a missing file
  // all give nullopt.
  for (const char* name : {"plain.lnk", "notes.txt", "absent.lnk"}) {
    EXPECT_EQ(shell_.ShortcutTarget(At(name)), std::nullopt) << name;
  }
}

TEST_F(ShellContract, OpenRunsAProgramWithItsParameters) {
  const std::string marker = At("opened.txt");
  const std::string parameters = "--touch \"" + marker + "\"";
  ASSERT_TRUE(shell_.Open(machine_->HelperProgram(), parameters));
  // The simulated machine keeps a record of shell requests, so the exact "open|program|parameters"
  // entry is checked and the test ends there. The real machine gives nullopt and falls through to
  // look for the marker file the helper writes.
  if (auto requests = machine_->ShellRequests()) {
    EXPECT_EQ(*requests, std::vector<std::string>{"open|" + machine_->HelperProgram() + "|" + parameters});
    return;
  }
  // Open returns before the program has run, so the test polls every 50 ms for up to 10 seconds
  // for the marker file to appear.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!files_.Attributes(marker) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(files_.Attributes(marker)) << "the program ran with its parameters";
}

TEST_F(ShellContract, FileThatIsNotThereIsNeitherOpenedNorShown) {
  EXPECT_FALSE(shell_.Open(At("absent.txt")));
  EXPECT_FALSE(shell_.ShowProperties(At("absent.txt")));
}

TEST_F(ShellContract, PropertiesDialogIsShownForAFile) {
  // Wine's shell has no Properties dialog for files: it finds no "properties" verb and
  // reports failure.
  if (machine_->IsWine()) GTEST_SKIP() << "Wine has no Properties dialog for files";
  ASSERT_TRUE(files_.WriteFile(At("shown.txt"), "text"));
  // On the simulated machine the dialog request must also appear as the one recorded
  // "properties|path" entry.
  EXPECT_TRUE(shell_.ShowProperties(At("shown.txt")));
  if (auto requests = machine_->ShellRequests()) {
    EXPECT_EQ(*requests, std::vector<std::string>{"properties|" + At("shown.txt")});
  }
}

}  // namespace
}  // namespace sentrel::contract
