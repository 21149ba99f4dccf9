/*
 * Runs FixSelectedAlerts end to end on a simulated machine. Each test sets up files, processes and
 * registry values, adds alerts as a scan leaves them, runs the fix and then checks what is left on
 * the machine, the alert lines, the log, the message boxes, the statistics and the state of the
 * view's controls. The fixture's pumps_ script runs checks or actions at a given pump, so a test
 * can look at the view while the fix is running or change app state partway through.
 */
#include "remedy/fix_alerts.h"

#include "core/text.h"
#include "engine/app.h"
#include "paths/file_info.h"
#include "platform/file_system.h"
#include "platform/sim/sim_machine.h"
#include "remedy/fix_timer.h"
#include "scan/scan_view.h"
#include "support/fix_machine_test.h"
#include "support/machine_checks.h"
#include "support/scan_alerts.h"
#include "sysinfo/autostart_locations.h"
#include "sysinfo/startup_entries.h"
#include "ui/pump_script.h"
#include "ui/strict_prompter.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sentrel {
namespace {

using test_support::kProgramBody;
using test_support::kTestTime;

// The fix stamps its log lines with the current time, and the fixture sets the clock so that this
// prefix is kTestTime.
std::string At(const std::string& text) { return kTestTime + text; }

class FixTest : public test_support::FixMachineTest {
 protected:
  FixTest() { machine_.System().SetNow(test_support::kTestNow); }

  void Put(const std::string& path) { ASSERT_TRUE(machine_.Files().PutFile(path, kProgramBody)); }
  bool Present(const std::string& path) { return IsFilePresent(machine_.Files(), path); }
  bool Running(uint32_t id) { return test_support::ProcessRunning(machine_, id); }
  // An alert as the scan leaves it: items with a line get one, checked as given.
  void Alert(const std::string& path, const std::string& name, AlertKind kind = AlertKind::kFile, bool checked = true) {
    test_support::AddScannedAlert(app_, view_, path, name, kind, checked);
  }
  // The fix runs to its end before returning, so tests read the machine, view_ and prompter_ only
  // afterwards.
  FixOutcome Fix() { return FixSelectedAlerts(app_, view_, timer_); }
  // Gives the texts of all message boxes in the order they were shown.
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto& box : prompter_.Requests()) texts.push_back(box.text);
    return texts;
  }
  // Whether a run finished or was aborted, the view must end idle: scan, back and main window
  // usable, fix and abort off, timer stopped.
  void ExpectIdleAfterRun(const std::string& status) {
    EXPECT_EQ(view_.status, status);
    EXPECT_TRUE(view_.quickScanEnabled && view_.backVisible && view_.mainWindowEnabled);
    EXPECT_FALSE(view_.fixEnabled || view_.abortEnabled);
    EXPECT_FALSE(timer_.Running());
  }
};

TEST_F(FixTest, RunningReadOnlyAndHiddenFilesAreCleaned) {
  const std::string running = "C:\\Windows\\Temp\\dropper.exe";
  const std::string hidden = "C:\\Windows\\system32\\svch0st.dll";
  Put(running);
  Put(hidden);
  machine_.Files().SetAttributes(hidden, file_attribute::kReadOnly | file_attribute::kHidden);
  // locksImage keeps the file from being deleted while process 40 runs, so the fix must end that
  // process before the file can go.
  machine_.ProcessTable().Add({.id = 40, .executable = "dropper.exe", .fullPath = running, .locksImage = true});
  Alert(running, "Trojan.Dropper");
  Alert(hidden, "Sys32.svch0st");
  view_.fixEnabled = true;
  // The startup values that start a cleaned file go with it.
  const std::string run = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
  // RegBase.rgk in the program folder names the Run key, marked "user", as a place where startup
  // values are looked for.
  machine_.Files().PutFile(machine_.Files().ProgramFolder() + "RegBase.rgk", "1\r\n1\r\n" + run + "\r\nuser\r\n");
  std::string error;
  // "drop" names the dropper in other letter case and with an argument, yet it is removed, while
  // "other" names a different program and stays.
  ASSERT_TRUE(machine_.RegistryTree().LoadRegText("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\" + run +
                                                      "]\n\"drop\"=\"c:\\\\windows\\\\temp\\\\DROPPER.exe /s\"\n"
                                                      "\"other\"=\"notepad.exe\"\n",
                                                  &error))
      << error;

  // While it runs only Abort is in reach.
  pumps_.At(1, [this] {
    EXPECT_FALSE(view_.fixEnabled || view_.quickScanEnabled || view_.backVisible);
    EXPECT_TRUE(view_.abortEnabled);
    EXPECT_EQ(view_.alertLines[0].text, "Cleaning...");
    EXPECT_EQ(view_.status, "Cleaning Trojan.Dropper");
  });
  const FixOutcome outcome = Fix();

  EXPECT_EQ(outcome.cleaned, 2);
  EXPECT_FALSE(outcome.aborted);
  EXPECT_FALSE(Running(40));
  EXPECT_FALSE(Exists(running));
  EXPECT_FALSE(Exists(hidden));
  const std::string hive = machine_.RegistryTree().SaveRegText(RegistryRoot::CurrentUser);
  EXPECT_EQ(hive.find("\"drop\""), std::string::npos) << hive;
  EXPECT_NE(hive.find("\"other\""), std::string::npos) << hive;
  // Two attempts, each with a pump after the termination, after the pump before the file.
  EXPECT_EQ(view_.alertLines[0].text, "Clean...[0.03 sec]");
  EXPECT_EQ(view_.alertLines[1].text, "Clean...[0.03 sec]");
  // The log begins with an empty line, then for each alert a "Cleaning" line followed by a "File
  // cleaned" line, and ends with the finish line and the hint.
  EXPECT_EQ(view_.log, (std::vector<std::string>{"", At(": Cleaning please wait..."), At(": Cleaning Trojan.Dropper"),
                                                 At(": File cleaned ") + running, At(": Cleaning Sys32.svch0st"),
                                                 At(": File cleaned ") + hidden, At(" Cleaning process finished!"),
                                                 "If you wish Click on \"Quick Scan\" button to start scan again."}));
  ASSERT_EQ(prompter_.Requests().size(), 1u) << "no upload question while the offer flag is clear";
  const MessageRequest& box = prompter_.Requests()[0];
  EXPECT_EQ(box.text, "2 alerts have been cleaned!");
  EXPECT_EQ(box.caption, "Information");
  EXPECT_EQ(box.icon, MessageIcon::kInformation);
  // The summary box has no owner and is shown topmost and in the foreground.
  EXPECT_TRUE(box.topmost && box.foreground && box.owner == nullptr);
  ExpectIdleAfterRun("Fix process finished.");
}

TEST_F(FixTest, FileThatCannotBeDeletedIsGivenUpAfterFourSeconds) {
  const std::string path = "C:\\Windows\\Temp\\stuck.exe";
  Put(path);
  machine_.Files().LockFile(path);
  Alert(path, "Worm.Stuck");
  // onShow runs as each box appears: the main window must be disabled while the box is up.
  prompter_.onShow = [this](const MessageRequest&) { EXPECT_FALSE(view_.mainWindowEnabled); };

  const FixOutcome outcome = Fix();

  EXPECT_TRUE(Exists(path));
  EXPECT_EQ(outcome.cleaned, 0);
  // The locked file is tried again and again until four seconds have passed; the upper bound keeps
  // the give-up within a few ticks of that limit.
  EXPECT_GT(timer_.Seconds(), 4.0);
  EXPECT_LT(timer_.Seconds(), 4.05);
  EXPECT_EQ(view_.alertLines[0].text, "[Err] " + path);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Cannot clean file " + path + ".", "0 alerts have been cleaned!"}));
  EXPECT_EQ(prompter_.Requests()[0].caption, "Error");
  EXPECT_EQ(prompter_.Requests()[0].icon, MessageIcon::kError);
  // One failure line in the log, however many times the delete was tried.
  EXPECT_EQ(std::count(view_.log.begin(), view_.log.end(), At(": Cannot clean file.")), 1);
  ExpectIdleAfterRun("Fix process finished.");
}

// Only "file not found" and "path not found" tell that a file is gone: one in a folder the fix may
// neither list nor change is still there, and is reported as not cleaned.
TEST_F(FixTest, FileThatCannotBeLookedAtIsNotCalledCleaned) {
  const std::string path = "C:\\Users\\other\\AppData\\evil.exe";
  Put(path);
  // With reads and changes both denied, the fix can neither see nor delete the file.
  machine_.Files().DenyReadsUnder("C:\\Users\\other");
  machine_.Files().DenyChangesUnder("C:\\Users\\other");
  Alert(path, "Trojan.Hidden");

  const FixOutcome outcome = Fix();

  EXPECT_EQ(outcome.cleaned, 0);
  // The check goes to the host directly, because reads through the simulated file system are
  // denied here.
  EXPECT_TRUE(std::filesystem::exists(*machine_.Files().HostPath(path)));
  EXPECT_EQ(view_.alertLines[0].text, "[Err] " + path);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Cannot clean file " + path + ".", "0 alerts have been cleaned!"}));
  EXPECT_EQ(std::count(view_.log.begin(), view_.log.end(), At(": File cleaned ") + path), 0);
  // IsGone is false for a file that is only unreadable and true for one that never existed.
  EXPECT_FALSE(IsGone(machine_.Files(), path));
  EXPECT_TRUE(IsGone(machine_.Files(), "C:\\Windows\\Temp\\never-was.exe"));
}

TEST_F(FixTest, LockedUncheckedAndVanishedAlerts) {
  const std::string locked = "C:\\Windows\\system32\\qz12.exe";
  const std::string unchecked = "C:\\Windows\\Temp\\kept.exe";
  const std::string vanished = "C:\\Windows\\Temp\\gone.exe";
  Put(locked);
  Put(unchecked);
  // Process 7 runs the locked file without locksImage, so only the "lock:" mark keeps the fix away
  // from the file.
  machine_.ProcessTable().Add({.id = 7, .executable = "qz12.exe", .fullPath = locked});
  Alert(locked, "lOcK:Sys32.qz12");  // the mark counts in any letter case
  Alert(unchecked, "Trojan.Kept", AlertKind::kFile, /*checked=*/false);
  Alert(vanished, "Trojan.Gone");

  const FixOutcome outcome = Fix();

  EXPECT_TRUE(Exists(locked)) << "a locked alert's file is not touched";
  EXPECT_TRUE(Running(7)) << "nor its program ended";
  EXPECT_EQ(view_.alertLines[0].text, "[Err] " + locked);
  EXPECT_TRUE(Exists(unchecked));
  // An unchecked alert keeps the text the scan gave it.
  EXPECT_EQ(view_.alertLines[1].text, "Infected with Trojan.Kept");
  EXPECT_EQ(view_.alertLines[2].text, "Clean...[0.01 sec]") << "a file already gone counts as cleaned";
  // Only the vanished file counts as cleaned; the summary still says "1 alerts".
  EXPECT_EQ(outcome.cleaned, 1);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Cannot clean file " + locked + ".", "1 alerts have been cleaned!"}));
}

TEST_F(FixTest, FlaggedFoldersAreRemovedInnermostFirstWhateverTheirCheckBox) {
  const std::string outer = "C:\\Program Files\\Evil";
  const std::string inner = outer + "\\plugins";
  const std::string other = "C:\\Program Files\\Shared";
  Put(outer + "\\evil.exe");
  Put(inner + "\\hook.dll");
  Put(other + "\\mine.dat");
  // The outer folder's alert is unchecked, and the folder is removed anyway.
  Alert(outer, "Adware.Evil", AlertKind::kFolder, /*checked=*/false);
  Alert(outer + "\\evil.exe", "Adware.Evil", AlertKind::kFileInFolder);
  Alert(inner, "Adware.Evil", AlertKind::kSubFolder);
  Alert(inner + "\\hook.dll", "Adware.Evil", AlertKind::kFileInFolder);
  Alert(other, "Adware.Other", AlertKind::kFolder);
  // A file the scan did not flag keeps its folder in place.
  Put(other + "\\later.txt");
  // The flagged mine.dat is gone before the fix, so the unflagged later.txt is all that keeps the
  // Shared folder in place.
  ASSERT_TRUE(machine_.Files().DeleteFile(other + "\\mine.dat"));

  const FixOutcome outcome = Fix();

  EXPECT_FALSE(Exists(outer));
  EXPECT_TRUE(Exists(other + "\\later.txt"));
  EXPECT_EQ(outcome.cleaned, 4);  // two files, two folders
  // These folder results carry no seconds, unlike the file lines of the other tests.
  EXPECT_EQ(view_.alertLines[0].text, "Clean...");
  EXPECT_EQ(view_.alertLines[1].text, "Err...");
  // Of the last five log lines, the three before the finish line and the hint show the order of
  // folder removal: the folder that stays fails first, then inner goes before outer, which holds
  // it.
  const std::vector<std::string> tail(view_.log.end() - 5, view_.log.end() - 2);
  EXPECT_EQ(tail, (std::vector<std::string>{At(": Cannot remove directory ") + other,
                                            At(": Directory removed ") + inner, At(": Directory removed ") + outer}));
  // A folder that stays brings no error box; only the summary is shown.
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"4 alerts have been cleaned!"});
}

TEST_F(FixTest, AbortDuringRetriesSkipsTheRestAndTheSummary) {
  const std::string stuck = "C:\\Windows\\Temp\\stuck.exe";
  const std::string next = "C:\\Windows\\Temp\\next.exe";
  Put(stuck);
  Put(next);
  machine_.Files().LockFile(stuck);
  Alert(stuck, "Worm.Stuck");
  Alert(next, "Worm.Next");
  app_.abortRequested = true;  // left over from an earlier run: cleared at the start
  // At the 50th pump, while the locked file is still being tried, the abort is asked for.
  pumps_.At(50, [this] { app_.abortRequested = true; });

  const FixOutcome outcome = Fix();

  EXPECT_TRUE(outcome.aborted);
  EXPECT_TRUE(Exists(next));
  // The interrupted alert keeps "Cleaning..." and the next alert is never touched.
  EXPECT_EQ(view_.alertLines[0].text, "Cleaning...");
  EXPECT_EQ(view_.alertLines[1].text, "Infected with Worm.Next");
  // No box at all: neither the error box for the locked file nor the summary.
  EXPECT_TRUE(prompter_.Requests().empty());
  ASSERT_GE(view_.log.size(), 2u);
  EXPECT_EQ(view_.log[view_.log.size() - 2], At(": Cleaning process aborted!"));
  EXPECT_EQ(view_.log.back(), "If you wish Click on \"Quick Scan\" button to start scan again.");
  ExpectIdleAfterRun("Fix process aborted.");
}

TEST_F(FixTest, StatisticsLinesAreMarkedOnlyWhileTheUploadIsOffered) {
  const std::string cleaned = "C:\\Windows\\Temp\\Dropper.exe";
  const std::string locked = "C:\\Windows\\system32\\qz12.exe";
  Put(cleaned);
  Put(locked);
  Alert(cleaned, "Trojan.Dropper");
  Alert(locked, "Lock:Sys32.qz12");
  const std::vector<std::string> lines = {StatisticsLine(cleaned, "Trojan.Dropper", "d", 30),
                                          StatisticsLine(locked, "Lock:Sys32.qz12", "d", 30)};
  for (const auto& line : lines) app_.infectionStatistics.Add(line);

  // With the offer flag set, each statistics line gets its result added ("Ok;" or "Locked_Err;"),
  // the list is no longer sorted, and the upload question comes last; the yes answer starts one
  // upload.
  app_.uploadOfferFlag = true;
  prompter_.Answer(MessageAnswer::kYes);
  Fix();

  EXPECT_FALSE(app_.infectionStatistics.Sorted());
  EXPECT_EQ(app_.infectionStatistics.Lines(), (std::vector<std::string>{lines[0] + "Ok;", lines[1] + "Locked_Err;"}));
  EXPECT_EQ(BoxTexts().back(), "Do you wish to send us your log file for further analyze and statistics?");
  EXPECT_EQ(view_.uploadsStarted, 1);
}

TEST_F(FixTest, StatisticsAreLeftAloneWithoutTheOffer) {
  const std::string path = "C:\\Windows\\Temp\\dropper.exe";
  Put(path);
  Alert(path, "Trojan.Dropper");
  const std::string line = StatisticsLine(path, "Trojan.Dropper", "d", 30);
  app_.infectionStatistics.Add(line);

  Fix();

  // Without the offer the lines keep their text and the list stays sorted.
  EXPECT_TRUE(app_.infectionStatistics.Sorted());
  EXPECT_EQ(app_.infectionStatistics.Lines(), std::vector<std::string>{line});
  EXPECT_EQ(view_.uploadsStarted, 0);
}

// What does not change from file to file is read once per fix: the running programs (again only after
// one was ended, or for a file that resists) and the startup values; the registry is asked again only
// for the values that name a file. The files' own removal is as before: every file and its value go.
TEST_F(FixTest, ProgramsAndStartupValuesAreReadOncePerFix) {
  const std::string run = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
  machine_.Files().PutFile(machine_.Files().ProgramFolder() + "RegBase.rgk", "1\r\n1\r\n" + run + "\r\nuser\r\n");
  std::string values = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\" + run + "]\n";
  // Ten values that name another program and one that names f7 with an argument make each reading
  // of the Run key cost enough to count.
  for (int i = 0; i < 10; ++i) values += "\"other" + std::to_string(i) + "\"=\"c:\\\\tools\\\\t.exe\"\n";
  values += "\"evil\"=\"c:\\\\windows\\\\temp\\\\f7.exe /s\"\n";
  ASSERT_TRUE(machine_.RegistryTree().LoadRegText(values));
  // Ten unrelated programs fill the process list; process 40 below runs f3 and locks its image, so
  // one program must be ended during the fix.
  for (uint32_t id = 100; id < 110; ++id) {
    machine_.ProcessTable().Add(
        {.id = id, .executable = "p.exe", .fullPath = "C:\\Tools\\p" + std::to_string(id) + ".exe"});
  }
  std::vector<std::string> paths;
  for (int i = 0; i < 20; ++i) {
    paths.push_back("C:\\Windows\\Temp\\f" + std::to_string(i) + ".exe");
    Put(paths.back());
    Alert(paths.back(), "Trojan.Many");
  }
  machine_.ProcessTable().Add({.id = 40, .executable = "f3.exe", .fullPath = paths[3], .locksImage = true});
  // One reading of the startup values and of the autostart locations, for scale.
  const long before = machine_.RegistryTree().Calls();
  DeleteStartupValuesForFile(machine_.Files(), machine_.GetRegistry(), "C:\\nothing.exe");
  GatherAutostartEntries(machine_);
  const long oneReading = machine_.RegistryTree().Calls() - before;
  const int snapshotsBefore = machine_.ProcessTable().Snapshots();
  const long callsBefore = machine_.RegistryTree().Calls();

  const FixOutcome outcome = Fix();

  EXPECT_EQ(outcome.cleaned, 20);
  for (const std::string& path : paths) EXPECT_FALSE(Exists(path)) << path;
  EXPECT_FALSE(Running(40));
  const std::string hive = machine_.RegistryTree().SaveRegText(RegistryRoot::CurrentUser);
  EXPECT_EQ(hive.find("\"evil\""), std::string::npos);
  EXPECT_NE(hive.find("\"other9\""), std::string::npos);
  EXPECT_EQ(machine_.ProcessTable().Snapshots() - snapshotsBefore, 2)
      << "the first file's, and one after f3's program ended";
  // The reading before f3's program ended, the one after, and a few calls for the evil value's removal
  // (read once more, deleted, and found gone by the autostart removal), where a reading per file would
  // take twenty.
  EXPECT_LE(machine_.RegistryTree().Calls() - callsBefore, 2 * oneReading + 8);
}

// With no alerts the fix still shows the summary, counting zero.
TEST_F(FixTest, EmptyListGivesTheSummaryWithNothingCleaned) {
  const FixOutcome outcome = Fix();
  EXPECT_EQ(outcome.cleaned, 0);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"0 alerts have been cleaned!"});
  ExpectIdleAfterRun("Fix process finished.");
}

// The path must still hold what the scan found: a file replaced since, or one reached through a folder
// that became a junction, is left alone and named as changed since the scan; the others still go.
TEST_F(FixTest, FileChangedSinceTheScanIsLeftAlone) {
  struct Case {
    const char* what;
    std::function<void(sim::SimFileSystem&)> change;
    std::string path;
  };
  const std::vector<Case> cases = {
      {"replaced", [](auto& files) { files.PutFile("C:\\Users\\user\\evil.exe", "the user's new program"); },
       "C:\\Users\\user\\evil.exe"},
      {"folder became a junction",
       [](auto& files) {
         files.PutFile("C:\\Windows\\system32\\evil.exe", kProgramBody);
         files.DeleteFile("C:\\Users\\user\\Tools\\evil.exe");
         files.RemoveFolder("C:\\Users\\user\\Tools");
         files.MakeFolderLink("C:\\Users\\user\\Tools", "C:\\Windows\\system32");
       },
       "C:\\Users\\user\\Tools\\evil.exe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case builds its own machine, app, view and timer, so the change of one case never
    // reaches the other.
    sim::ScratchRoot root;
    sim::SimMachine machine(root.Path());
    StrictPrompter prompter;
    App app(machine, prompter);
    MemoryScanView view(app);
    TickingFixTimer timer;
    PumpScript pumps(app);
    // Every pump advances the timer, so timed retries come to an end.
    pumps.EachPump([&timer] { timer.Tick(); });
    ASSERT_TRUE(machine.Files().PutFile(c.path, kProgramBody));
    ASSERT_TRUE(machine.Files().PutFile("C:\\Windows\\Temp\\other.exe", kProgramBody));
    test_support::AddScannedAlert(app, view, c.path, "Evil");
    test_support::AddScannedAlert(app, view, "C:\\Windows\\Temp\\other.exe", "Evil");
    view.fixEnabled = true;
    // The change comes after the alerts are added, standing for a change made between scan and
    // fix.
    c.change(machine.Files());
    // before holds the bytes at the path after the change; the fix must leave them as they are.
    const std::string before = machine.Files().ReadFile(c.path).value_or("<missing>");

    const FixOutcome outcome = FixSelectedAlerts(app, view, timer);

    EXPECT_EQ(machine.Files().ReadFile(c.path).value_or("<missing>"), before);
    // In the junction case the path leads to system32's evil.exe, which must keep its bytes; in
    // the replaced case that file was never made, so value_or gives an empty string.
    EXPECT_EQ(machine.Files().ReadFile("C:\\Windows\\system32\\evil.exe").value_or(""),
              std::string(c.what) == "replaced" ? "" : kProgramBody);
    EXPECT_FALSE(IsFilePresent(machine.Files(), "C:\\Windows\\Temp\\other.exe"));
    ASSERT_EQ(outcome.changed.size(), 1u);
    EXPECT_EQ(outcome.changed[0]->path, c.path);
    // other.exe is still cleaned, so the count is one while the changed file is the only entry in
    // outcome.changed.
    EXPECT_EQ(outcome.cleaned, 1);
    EXPECT_EQ(view.alertLines[0].text, "[Kept: changed since the scan] " + c.path);
  }
}

TEST(FixCleanedLineTest, SecondsTakeTwoDecimals) {
  // FormatCleanedLine puts the seconds in place of %f with two decimals: 4.016 rounds to 4.02 and
  // 12 becomes 12.00; a template without %f comes back unchanged.
  EXPECT_EQ(FormatCleanedLine("Clean...[%f sec]", 0.03), "Clean...[0.03 sec]");
  EXPECT_EQ(FormatCleanedLine("Clean...[%f sec]", 4.016), "Clean...[4.02 sec]");
  EXPECT_EQ(FormatCleanedLine("Sauber [%f s]", 12), "Sauber [12.00 s]");
  EXPECT_EQ(FormatCleanedLine("Clean...", 1), "Clean...");
}

}  // namespace
}  // namespace sentrel
