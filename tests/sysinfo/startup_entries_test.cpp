/*
 * Checks the startup-record helpers built on the startup base. Refreshing rebuilds the App's
 * record list from the base and the registry, and lookup finds a record by exact name and data.
 * One value can be deleted with a reported outcome, or every value whose command names a given
 * file. The fixture writes a base listing the Run key of both HKCU and HKLM, so each test only
 * loads registry values.
 */
#include "sysinfo/startup_entries.h"

#include "core/scripted_prompter.h"
#include "engine/app.h"
#include "platform/sim/sim_machine.h"

#include <gtest/gtest.h>

namespace sentrel {
namespace {

constexpr const char* kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

class StartupEntriesTest : public testing::Test {
 protected:
  StartupEntriesTest() : machine_(root_.Path()), app_(machine_, prompter_) {
    // The HKLM entry is written with a leading backslash, which parsing strips, as the refresh
    // test checks.
    machine_.Files().PutFile(machine_.Files().ProgramFolder() + "RegBase.rgk",
                             std::string("2\r\n1\r\n") + kRun + "\r\nuser\r\n2\r\n\\" + kRun + "\r\nmachine\r\n");
  }

  void LoadReg(const std::string& body) {
    std::string error;
    ASSERT_TRUE(machine_.RegistryTree().LoadRegText("Windows Registry Editor Version 5.00\n\n" + body, &error))
        << error;
  }
  std::string Hive(RegistryRoot root) { return machine_.RegistryTree().SaveRegText(root); }
  // Gives nullopt when the Run key cannot be opened, otherwise whatever ReadString returns for the
  // name.
  std::optional<std::string> Value(RegistryRoot root, const std::string& name) {
    auto key = machine_.GetRegistry().OpenKey(root, kRun);
    return key ? key->ReadString(name) : std::nullopt;
  }

  sim::ScratchRoot root_;
  sim::SimMachine machine_;
  ScriptedPrompter prompter_;
  App app_;
};

TEST_F(StartupEntriesTest, RefreshFillsTheRecordsInBaseAndRegistryOrder) {
  LoadReg(std::string("[HKEY_CURRENT_USER\\") + kRun + "]\n\"a\"=\"a.exe\"\n\"b\"=\"b.exe -x\"\n[HKEY_LOCAL_MACHINE\\" +
          kRun + "]\n@=\"d.exe\"\n");
  // A stale record goes in first; the refresh replaces the list rather than appending to it,
  // leaving exactly three records.
  app_.startupRecords.push_back({RegistryRoot::Users, "stale", "stale", "stale"});

  RefreshStartupRecords(app_);

  ASSERT_EQ(app_.startupRecords.size(), 3u);
  EXPECT_EQ(app_.startupRecords[0].root, RegistryRoot::CurrentUser);
  EXPECT_EQ(app_.startupRecords[0].keyPath, kRun);
  EXPECT_EQ(app_.startupRecords[1].valueName, "b");
  EXPECT_EQ(app_.startupRecords[1].valueData, "b.exe -x");
  EXPECT_EQ(app_.startupRecords[2].root, RegistryRoot::LocalMachine);
  EXPECT_EQ(app_.startupRecords[2].keyPath, kRun) << "without the base's leading backslash";
  EXPECT_EQ(app_.startupRecords[2].valueName, "");
}

TEST_F(StartupEntriesTest, FindsTheFirstRecordWithExactlyThatNameAndData) {
  // Matching is case-sensitive and the first match wins: "a"/"x.exe" occurs under k1 and k2 and
  // finds k1, and "A" with "x.exe" matches nothing.
  StartupRecordList records = {{RegistryRoot::CurrentUser, "k1", "a", "x.exe"},
                               {RegistryRoot::LocalMachine, "k2", "a", "x.exe"},
                               {RegistryRoot::LocalMachine, "k3", "A", "X.EXE"}};
  ASSERT_NE(FindStartupRecord(records, "a", "x.exe"), nullptr);
  EXPECT_EQ(FindStartupRecord(records, "a", "x.exe")->keyPath, "k1");
  EXPECT_EQ(FindStartupRecord(records, "A", "X.EXE")->keyPath, "k3");
  EXPECT_EQ(FindStartupRecord(records, "A", "x.exe"), nullptr);
}

TEST_F(StartupEntriesTest, DeletingOneValueReportsWhatHappened) {
  LoadReg(std::string("[HKEY_CURRENT_USER\\") + kRun + "]\n\"a\"=\"a.exe\"\n");
  Registry& registry = machine_.GetRegistry();
  EXPECT_EQ(DeleteStartupValue(registry, {RegistryRoot::CurrentUser, kRun, "a", "a.exe"}),
            StartupValueDeletion::kDeleted);
  EXPECT_FALSE(Value(RegistryRoot::CurrentUser, "a").has_value());
  // Deleting the same value again reports kAlreadyGone rather than failing, and a key that cannot
  // be opened reports kKeyUnavailable.
  EXPECT_EQ(DeleteStartupValue(registry, {RegistryRoot::CurrentUser, kRun, "a", "a.exe"}),
            StartupValueDeletion::kAlreadyGone);
  machine_.RegistryTree().DenyAccess(RegistryRoot::LocalMachine, kRun);
  EXPECT_EQ(DeleteStartupValue(registry, {RegistryRoot::LocalMachine, kRun, "a", "a.exe"}),
            StartupValueDeletion::kKeyUnavailable);
}

TEST_F(StartupEntriesTest, DeletesEveryValueThatNamesTheFile) {
  // Both hives are searched. Values naming C:\\Windows\\x.exe in another case, quoted with
  // arguments, as the bare file name, or as C:\\Windows\\x.exe.bak are deleted, while "xx.exe" and
  // x.exe in another folder stay.
  LoadReg(std::string("[HKEY_CURRENT_USER\\") + kRun +
          "]\n"
          "\"quoted\"=\"\\\"C:\\\\WINDOWS\\\\X.EXE\\\" /start\"\n"
          "\"bare\"=\"x.exe\"\n"
          "\"longer\"=\"C:\\\\Windows\\\\x.exe.bak\"\n"
          "\"other\"=\"xx.exe\"\n"
          "\"elsewhere\"=\"C:\\\\Tools\\\\x.exe\"\n"
          "[HKEY_LOCAL_MACHINE\\" +
          kRun + "]\n\"machine\"=\"c:\\\\windows\\\\x.exe\"\n\"kept\"=\"y.exe\"\n");

  DeleteStartupValuesForFile(machine_.GetFileSystem(), machine_.GetRegistry(), "C:\\Windows\\x.exe");

  for (const char* gone : {"quoted", "bare", "longer"}) EXPECT_FALSE(Value(RegistryRoot::CurrentUser, gone)) << gone;
  EXPECT_EQ(Value(RegistryRoot::CurrentUser, "other"), "xx.exe");
  EXPECT_EQ(Value(RegistryRoot::CurrentUser, "elsewhere"), "C:\\Tools\\x.exe");
  EXPECT_FALSE(Value(RegistryRoot::LocalMachine, "machine"));
  EXPECT_EQ(Value(RegistryRoot::LocalMachine, "kept"), "y.exe");
}

TEST_F(StartupEntriesTest, AnEmptyPathOrAMissingBaseDeletesNothing) {
  LoadReg(std::string("[HKEY_CURRENT_USER\\") + kRun + "]\n\"a\"=\"a.exe\"\n\"empty\"=\"\"\n");
  // An empty path and a path ending in a backslash name no file, so the saved hive text stays
  // equal. Once the base file is deleted, even a matching "a.exe" removes nothing.
  const std::string before = Hive(RegistryRoot::CurrentUser);

  DeleteStartupValuesForFile(machine_.GetFileSystem(), machine_.GetRegistry(), "");
  DeleteStartupValuesForFile(machine_.GetFileSystem(), machine_.GetRegistry(), "C:\\Folder\\");
  EXPECT_EQ(Hive(RegistryRoot::CurrentUser), before);

  machine_.GetFileSystem().DeleteFile(machine_.Files().ProgramFolder() + "RegBase.rgk");
  DeleteStartupValuesForFile(machine_.GetFileSystem(), machine_.GetRegistry(), "a.exe");
  EXPECT_EQ(Hive(RegistryRoot::CurrentUser), before);
}

}  // namespace
}  // namespace sentrel
