// The removal paths recording into the undo journal, and the undo putting the machine back.
#include "engine/app.h"
#include "journal/fix_journal.h"
#include "platform/sim/sim_machine.h"
#include "remedy/fix_alerts.h"
#include "remedy/fix_timer.h"
#include "scan/scan_view.h"
#include "support/fix_machine_test.h"
#include "support/machine_checks.h"
#include "support/scan_alerts.h"
#include "ui/pump_script.h"
#include "ui/strict_prompter.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace sentrel {
namespace {

constexpr const char* kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

class FixRecordingTest : public test_support::FixMachineTest {
 protected:
  FixRecordingTest() {
    machine_.System().SetNow(test_support::kTestNow);
    FileSystem& files = machine_.Files();
    files.WriteFile(files.ProgramFolder() + "RegBase.rgk", std::string("1\r\n1\r\n") + kRun + "\r\nuser\r\n");
    for (const char* folder : {"C:\\Evil", "C:\\Evil\\Deep", "C:\\Evil\\Deep\\Deeper"}) files.CreateFolder(folder);
    for (const auto& [path, bytes] : kFiles) EXPECT_TRUE(machine_.Files().PutFile(path, bytes)) << path;
    files.SetAttributes(kFiles[0].first, file_attribute::kReadOnly);
    std::string error;
    EXPECT_TRUE(machine_.RegistryTree().LoadRegText(
        std::string("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\") + kRun +
            "]\n\"drop\"=\"c:\\\\windows\\\\temp\\\\dropper.exe /s\"\n\"other\"=\"notepad.exe\"\n",
        &error))
        << error;
    machine_.ProcessTable().Add(
        {.id = 40, .executable = "dropper.exe", .fullPath = kFiles[0].first, .locksImage = true});
    test_support::AddScannedAlert(app_, view_, kFiles[0].first, "Trojan.Dropper");
    test_support::AddScannedAlert(app_, view_, "C:\\Evil", "Evil", AlertKind::kFolder);
    test_support::AddScannedAlert(app_, view_, "C:\\Evil\\Deep", "Evil", AlertKind::kSubFolder);
    test_support::AddScannedAlert(app_, view_, "C:\\Evil\\Deep\\Deeper", "Evil", AlertKind::kSubFolder);
    for (size_t i = 1; i < kFiles.size(); ++i) {
      test_support::AddScannedAlert(app_, view_, kFiles[i].first, "Evil", AlertKind::kFileInFolder);
    }
    view_.fixEnabled = true;
  }

  // The user's hive as sorted lines: a value written back is listed after the others of its key,
  // and its place there is no part of what it was.
  std::vector<std::string> Hive() {
    std::vector<std::string> lines;
    std::istringstream text(machine_.RegistryTree().SaveRegText(RegistryRoot::CurrentUser));
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
  }
  bool HiveHas(const std::string& text) {
    const std::vector<std::string> lines = Hive();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
  }

  const std::vector<std::pair<std::string, std::string>> kFiles = {
      {"C:\\Windows\\Temp\\dropper.exe", "a program that drops more than ten bytes"},
      {"C:\\Evil\\a.dll", std::string(5000, 'a')},
      {"C:\\Evil\\Deep\\Deeper\\b.txt", "deep inside the flagged folder"},
  };
};

TEST_F(FixRecordingTest, AFixIsUndoneToTheMachineAsItWas) {
  const std::vector<std::string> hiveBefore = Hive();
  ASSERT_TRUE(HiveHas("\"drop\""));
  {
    JournalRecording journal(machine_, "Fix");
    const FixOutcome outcome = FixSelectedAlerts(app_, view_, timer_, nullptr, &journal);
    EXPECT_EQ(outcome.cleaned, 6);
    ASSERT_TRUE(journal.Finish());
  }
  for (const auto& [path, bytes] : kFiles) EXPECT_FALSE(Exists(path)) << path;
  EXPECT_FALSE(Exists("C:\\Evil"));
  EXPECT_FALSE(HiveHas("\"drop\""));

  const std::vector<JournalListing> listed = ListJournal(machine_.Files());
  ASSERT_EQ(listed.size(), 1u);
  ASSERT_TRUE(listed[0].entry);
  EXPECT_EQ(listed[0].entry->items.size(), 7u) << "three files, one value, three folders";

  const UndoOutcome undone = UndoFix(machine_, std::nullopt);
  ASSERT_EQ(undone.status, UndoStatus::kDone);
  EXPECT_TRUE(undone.AllRestored());
  for (const auto& [path, bytes] : kFiles) EXPECT_EQ(machine_.Files().ReadFile(path).value_or("<missing>"), bytes);
  EXPECT_EQ(machine_.Files().Attributes(kFiles[0].first).value_or(0) & file_attribute::kReadOnly,
            file_attribute::kReadOnly);
  EXPECT_EQ(Hive(), hiveBefore);
}

// The entries of other autostart locations that start the removed file go with it, each
// through the journal, and come back with the undo: a debugger value, one program of a
// list value (the others stay), and a task file.
TEST_F(FixRecordingTest, TheAutostartEntriesOfARemovedFileGoAndComeBack) {
  constexpr const char* kIfeo =
      "Software\\Microsoft\\Windows NT\\CurrentVersion\\Image File Execution Options\\sethc.exe";
  constexpr const char* kWindows = "Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows";
  constexpr const char* kTask = "C:\\Windows\\system32\\Tasks\\Dropper";
  const std::string taskBytes = "<Task><Exec><Command>C:\\Windows\\Temp\\dropper.exe</Command></Exec></Task>";
  Registry& registry = machine_.GetRegistry();
  registry.OpenKey(RegistryRoot::LocalMachine, kIfeo, KeyOpenMode::CreateIfMissing)
      ->WriteString("Debugger", "\"C:\\Windows\\Temp\\dropper.exe\" -q");
  const std::string list = "C:\\Good\\good.dll C:\\Windows\\Temp\\dropper.exe,C:\\Good\\last.dll";
  registry.OpenKey(RegistryRoot::LocalMachine, kWindows, KeyOpenMode::CreateIfMissing)
      ->WriteString("AppInit_DLLs", list);
  ASSERT_TRUE(machine_.Files().PutFile(kTask, taskBytes));
  {
    JournalRecording journal(machine_, "Fix");
    FixSelectedAlerts(app_, view_, timer_, nullptr, &journal);
    ASSERT_TRUE(journal.Finish());
  }
  EXPECT_FALSE(registry.OpenKey(RegistryRoot::LocalMachine, kIfeo)->ReadString("Debugger"));
  EXPECT_EQ(registry.OpenKey(RegistryRoot::LocalMachine, kWindows)->ReadString("AppInit_DLLs"),
            "C:\\Good\\good.dll C:\\Good\\last.dll");
  EXPECT_FALSE(Exists(kTask));

  ASSERT_TRUE(UndoFix(machine_, std::nullopt).AllRestored());
  EXPECT_EQ(registry.OpenKey(RegistryRoot::LocalMachine, kIfeo)->ReadString("Debugger"),
            "\"C:\\Windows\\Temp\\dropper.exe\" -q");
  EXPECT_EQ(registry.OpenKey(RegistryRoot::LocalMachine, kWindows)->ReadString("AppInit_DLLs"), list);
  EXPECT_EQ(machine_.Files().ReadFile(kTask).value_or("<missing>"), taskBytes);
}

// A file no copy of which can be kept stays where it is, with the startup value that starts it, and
// its line says why.
TEST_F(FixRecordingTest, AFileWithoutACopyStaysWhereItIs) {
  FileSystem& files = machine_.Files();
  ASSERT_TRUE(files.WriteFile(JournalFolder(files), "a file where the journal's folder would be"));
  JournalRecording journal(machine_, "Fix");
  const FixOutcome outcome = FixSelectedAlerts(app_, view_, timer_, nullptr, &journal);
  for (const auto& [path, bytes] : kFiles) EXPECT_TRUE(Exists(path)) << path;
  EXPECT_TRUE(HiveHas("\"drop\""));
  EXPECT_EQ(outcome.cleaned, 0);
  EXPECT_EQ(outcome.notCopied.size(), kFiles.size());
  EXPECT_TRUE(journal.Entry().items.empty());
  bool named = false;
  for (const std::string& line : view_.log) {
    named = named || line.find("Not removed, no copy of it could be kept: " + kFiles[0].first) != std::string::npos;
  }
  EXPECT_TRUE(named);
}

// A fix copies its files into the journal in groups and removes a group only once the entry names
// it. Stopped anywhere (the program killed after its Nth deletion), even with the power cut right
// after, it leaves no file removed without its copy named by the entry, and the undo brings every
// file back as it was.
TEST_F(FixRecordingTest, AFixStoppedInTheMiddleOfAGroupLosesNoFile) {
  std::vector<std::pair<std::string, std::string>> all = kFiles;
  for (int i = 0; i < 150; ++i) {
    all.push_back({"C:\\Evil\\Many\\f" + std::to_string(i) + ".dat", "file " + std::to_string(i) + " of many"});
  }
  struct Case {
    int deletions;
    bool powerCut;
  };
  for (const Case c : {Case{1, true}, Case{2, false}, Case{40, true}, Case{70, true}, Case{150, false}}) {
    SCOPED_TRACE("stopped after " + std::to_string(c.deletions) +
                 (c.powerCut ? " deletions, power cut" : " deletions"));
    sim::ScratchRoot root;
    sim::SimMachine machine(root.Path());
    StrictPrompter prompter;
    App app(machine, prompter);
    MemoryScanView view(app);
    TickingFixTimer timer;
    for (const auto& [path, bytes] : all) ASSERT_TRUE(machine.Files().PutFile(path, bytes));
    test_support::AddScannedAlert(app, view, "C:\\Evil", "Evil", AlertKind::kFolder);
    test_support::AddScannedAlert(app, view, "C:\\Evil\\Many", "Evil", AlertKind::kSubFolder);
    for (const auto& [path, bytes] : all)
      test_support::AddScannedAlert(app, view, path, "Evil", AlertKind::kFileInFolder);
    view.fixEnabled = true;

    machine.Files().StopRunAfterDeletions(c.deletions);
    // The recording goes as the program does, with the stop passing through it.
    const auto fix = [&] {
      JournalRecording journal(machine, "Fix");
      FixSelectedAlerts(app, view, timer, nullptr, &journal);
    };
    EXPECT_THROW(fix(), sim::RunStopped);
    machine.Files().StopRunAfterDeletions(0);
    if (c.powerCut) machine.Files().CutPower();

    const std::vector<JournalListing> listed = ListJournal(machine.Files());
    ASSERT_EQ(listed.size(), 1u);
    ASSERT_TRUE(listed[0].entry);
    EXPECT_EQ(listed[0].entry->state, JournalState::kRunning);
    int removed = 0;
    for (const auto& [path, bytes] : all) {
      if (machine.Files().Attributes(path)) continue;
      ++removed;
      const auto& items = listed[0].entry->items;
      EXPECT_TRUE(std::any_of(items.begin(), items.end(),
                              [&](const JournalItem& item) { return item.path == path && !item.copy.empty(); }))
          << path << " is gone and the entry has no copy of it";
    }
    EXPECT_EQ(removed, c.deletions);

    const UndoOutcome undone = UndoFix(machine, std::nullopt);
    ASSERT_EQ(undone.status, UndoStatus::kDone);
    EXPECT_TRUE(undone.AllRestored());
    for (const auto& [path, bytes] : all)
      EXPECT_EQ(machine.Files().ReadFile(path).value_or("<missing>"), bytes) << path;
  }
}

}  // namespace
}  // namespace sentrel
