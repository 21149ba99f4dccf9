/*
 * Tests for quarantining the checked scan alerts: each test places files on a simulated machine,
 * adds scanned alerts to the view, runs QuarantineSelectedAlerts once or twice, then checks the
 * store, the processes, the log, the prompter's boxes and the view's controls. The fixture's
 * members are built in declaration order, so the scratch root exists before the machine, and the
 * app exists before the view, the pump script and the store that use it. The store's progress
 * callback pumps the app's messages, which is where a PumpScript step can act in the middle of a
 * copy. The fix-offer callback only counts its calls, and every test expects exactly one.
 */
#include "remedy/quarantine_alerts.h"

#include "engine/app.h"
#include "paths/file_info.h"
#include "platform/sim/sim_machine.h"
#include "remedy/quarantine_store.h"
#include "scan/scan_view.h"
#include "support/machine_checks.h"
#include "support/scan_alerts.h"
#include "ui/pump_script.h"
#include "ui/strict_prompter.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sentrel {
namespace {

using test_support::kProgramBody;
using test_support::kTestTime;
// Given to every alert so the test can check that a stored entry keeps the digest that came with
// its alert.
constexpr const char* kDigest = "0123456789abcdef0123456789abcdef";

// Log lines carry the time stamp of the clock fixed in the constructor, so expected lines are
// built by prefixing kTestTime.
std::string At(const std::string& text) { return kTestTime + text; }

// Expected text of the closing information box; Box(2) begins "2 alerts have been added to
// quarantine!".
std::string Box(int added) {
  return std::to_string(added) +
         " alerts have been added to quarantine!\r\rNote:\rTo Clean reported tasks please click on Fix Button";
}

class QuarantineAlertsTest : public testing::Test {
 protected:
  QuarantineAlertsTest() : app_(machine_, prompter_), view_(app_), pumps_(app_) {
    machine_.System().SetNow(test_support::kTestNow);
  }

  void Put(const std::string& path, const std::string& body = kProgramBody) {
    ASSERT_TRUE(machine_.Files().PutFile(path, body));
  }
  bool Running(uint32_t id) { return test_support::ProcessRunning(machine_, id); }
  void Alert(const std::string& path, const std::string& name, AlertKind kind = AlertKind::kFile, bool checked = true) {
    test_support::AddScannedAlert(app_, view_, path, name, kind, checked, kDigest);
  }
  QuarantineAlertsOutcome Quarantine() {
    return QuarantineSelectedAlerts(app_, view_, store_, [this] { ++fixOffers_; });
  }
  std::vector<std::string> SourcePaths() { return test_support::QuarantinedSources(store_); }

  sim::ScratchRoot root_;
  sim::SimMachine machine_{root_.Path()};
  StrictPrompter prompter_;
  App app_;
  MemoryScanView view_;
  PumpScript pumps_;
  // Pumping messages during a copy lets scripted pump steps run, as the abort test needs.
  QuarantineStore store_{machine_.Files(), machine_.GetSystemInfo(), [this] { app_.PumpMessages(); }};
  int fixOffers_ = 0;
};

// Of six alerts only the running file and the file inside the folder are stored: the unchecked
// one, the folder itself, the locked one and the missing one add nothing, though the locked and
// missing ones still get an "Add in Quarantine" line.
TEST_F(QuarantineAlertsTest, SelectedFilesAreCopiedInAndStayWhereTheyAre) {
  const std::string running = "C:\\Windows\\Temp\\dropper.exe";
  const std::string unchecked = "C:\\Windows\\Temp\\kept.exe";
  const std::string inFolder = "C:\\Program Files\\Evil\\evil.dll";
  const std::string locked = "C:\\Windows\\system32\\qz12.exe";
  const std::string vanished = "C:\\Windows\\Temp\\gone.exe";
  Put(running);
  Put(unchecked);
  Put(inFolder);
  Put(locked);
  machine_.ProcessTable().Add({.id = 40, .executable = "dropper.exe", .fullPath = running, .locksImage = true});
  machine_.ProcessTable().Add({.id = 41, .executable = "qz12.exe", .fullPath = locked});
  Alert(running, "Trojan.Dropper");
  Alert(unchecked, "Trojan.Kept", AlertKind::kFile, /*checked=*/false);
  Alert("C:\\Program Files\\Evil", "Adware.Evil", AlertKind::kFolder);
  Alert(inFolder, "Adware.Evil", AlertKind::kFileInFolder);
  Alert(locked, "Lock:Sys32.qz12");
  Alert(vanished, "Trojan.Gone");
  // Kept so the loop at the end can show that quarantining leaves the alert lines' text as it was.
  const std::vector<AlertLine> linesBefore = view_.alertLines;

  const QuarantineAlertsOutcome outcome = Quarantine();

  EXPECT_EQ(outcome.added, 2);
  EXPECT_EQ(SourcePaths(), (std::vector<std::string>{running, inFolder}));
  EXPECT_EQ(store_.Entries()[0].task, "Trojan.Dropper");
  EXPECT_EQ(store_.Entries()[0].digest, kDigest);
  EXPECT_FALSE(Running(40));
  EXPECT_FALSE(Running(41)) << "a locked alert's program is ended though its file is not stored";
  EXPECT_TRUE(IsFilePresent(machine_.Files(), running)) << "quarantining deletes nothing";
  EXPECT_EQ(view_.log,
            (std::vector<std::string>{"", At(": Adding alerts to Quarantine, please wait..."),
                                      At(": Add in Quarantine Trojan.Dropper"), At(": File added ") + running,
                                      At(": Add in Quarantine Adware.Evil"), At(": File added ") + inFolder,
                                      At(": Add in Quarantine Lock:Sys32.qz12"), At(": Add in Quarantine Trojan.Gone"),
                                      At(" Current process finished!"), At(" To Fix tasks click on Fix button!")}));
  ASSERT_EQ(prompter_.Requests().size(), 1u);
  EXPECT_EQ(prompter_.Requests()[0].text, Box(2));
  EXPECT_EQ(prompter_.Requests()[0].caption, "Information");
  EXPECT_TRUE(prompter_.Requests()[0].topmost && prompter_.Requests()[0].foreground);
  EXPECT_EQ(fixOffers_, 1);
  EXPECT_EQ(view_.status, "Process finished.");
  EXPECT_TRUE(view_.fixEnabled && view_.quickScanEnabled && view_.backVisible && view_.mainWindowEnabled);
  EXPECT_FALSE(view_.abortEnabled);
  for (size_t i = 0; i < linesBefore.size(); ++i) EXPECT_EQ(view_.alertLines[i].text, linesBefore[i].text);
}

TEST_F(QuarantineAlertsTest, SecondRunFindsEveryFileStoredAlready) {
  const std::string path = "C:\\Windows\\Temp\\dropper.exe";
  Put(path);
  Alert(path, "Trojan.Dropper");
  ASSERT_EQ(Quarantine().added, 1);
  view_.log.clear();

  // The same checked alert again: the store already holds its source, so nothing is added and the
  // store keeps one entry.
  EXPECT_EQ(Quarantine().added, 0);
  EXPECT_NE(
      std::find(view_.log.begin(), view_.log.end(), At(": Cannot add file, it might be already in quarantine ") + path),
      view_.log.end());
  EXPECT_EQ(prompter_.Requests().back().text, Box(0));
  EXPECT_EQ(SourcePaths().size(), 1u);
}

// The 10000-byte file makes the first copy pump messages; at pump 1 the step checks that only
// Abort is usable and asks to abort, so a.exe is stored and b.exe is not.
TEST_F(QuarantineAlertsTest, AbortDuringTheFirstCopyStillEndsWithTheBoxAndTheFixQuestion) {
  Put("C:\\Temp\\a.exe", std::string(10000, 'a'));
  Put("C:\\Temp\\b.exe");
  Alert("C:\\Temp\\a.exe", "Worm.A");
  Alert("C:\\Temp\\b.exe", "Worm.B");
  app_.abortRequested = true;  // left over from an earlier run: cleared at the start
  pumps_.At(1, [this] {
    EXPECT_TRUE(view_.abortEnabled);
    EXPECT_FALSE(view_.fixEnabled || view_.quickScanEnabled || view_.backVisible);
    app_.abortRequested = true;
  });

  const QuarantineAlertsOutcome outcome = Quarantine();

  EXPECT_TRUE(outcome.aborted);
  EXPECT_EQ(SourcePaths(), std::vector<std::string>{"C:\\Temp\\a.exe"});
  EXPECT_EQ(prompter_.Requests().back().text, Box(1));
  EXPECT_EQ(fixOffers_, 1);
}

// With no checked alert the run still shows the box with a count of zero and offers the fix.
TEST_F(QuarantineAlertsTest, NothingSelectedStillAsksAboutTheFix) {
  Put("C:\\Temp\\a.exe");
  Alert("C:\\Temp\\a.exe", "Worm.A", AlertKind::kFile, /*checked=*/false);
  EXPECT_EQ(Quarantine().added, 0);
  EXPECT_EQ(prompter_.Requests().back().text, Box(0));
  EXPECT_EQ(fixOffers_, 1);
  EXPECT_TRUE(store_.Entries().empty());
}

}  // namespace
}  // namespace sentrel
