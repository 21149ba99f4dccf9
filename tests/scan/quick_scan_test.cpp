/*
 * Drives RunQuickScan end to end on a simulated machine. The fixture builds an App around a
 * StrictPrompter and a MemoryScanView, fixes the clock so every log line starts with kTestTime,
 * and loads database text straight into the app's stream. Each test puts files, registers running
 * processes and scans. It then checks the alert items, the view's lines, log and buttons, the
 * message boxes, the statistics lines and which processes were ended. PumpScript runs code at
 * chosen pumps, either to look at the view mid-scan or to set abortRequested.
 */
#include "scan/quick_scan.h"

#include "core/report_log.h"
#include "core/text.h"
#include "engine/app.h"
#include "paths/file_info.h"
#include "platform/sim/sim_machine.h"
#include "scan/scan_view.h"
#include "support/machine_checks.h"
#include "ui/pump_script.h"
#include "ui/strict_prompter.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace sentrel {
namespace {

using test_support::kProgramBody;
using test_support::kTestTime;

// Joins each item's name and path so that a whole alert list compares as one vector.
std::vector<std::string> Names(const AlertList& alerts) {
  std::vector<std::string> names;
  for (const auto& item : alerts.Items()) names.push_back(item.name + " " + item.path);
  return names;
}

std::vector<std::string> Texts(const std::vector<AlertLine>& lines) {
  std::vector<std::string> texts;
  for (const auto& line : lines) texts.push_back(line.text);
  return texts;
}

class QuickScanTest : public testing::Test {
 protected:
  // app_ and view_ are declared after machine_ and prompter_, and members are built in declaration
  // order, so both exist before App takes them.
  QuickScanTest() : app_(machine_, prompter_), view_(app_) { machine_.System().SetNow(test_support::kTestNow); }

  void Put(const std::string& path, const std::string& body = kProgramBody) {
    ASSERT_TRUE(machine_.Files().PutFile(path, body));
  }
  // A running program with a full path.
  void Run(uint32_t id, const std::string& path) {
    machine_.ProcessTable().Add({.id = id, .executable = std::string(FileNamePart(path)), .fullPath = path});
  }
  bool Running(uint32_t id) { return test_support::ProcessRunning(machine_, id); }
  // The database text: a header line, the lines, and the terminator line, which is never read.
  void Database(const std::vector<std::string>& lines) {
    std::string text = "Test database 2024-06-01 ........\r\n";
    for (const auto& line : lines) text += line + "\r\n";
    text += "_end\r\n";
    app_.Database().Stream().Assign(text);
  }
  // Default options end the processes of found files; ReportOnlyEndsNoProcess turns that off.
  QuickScanOutcome Scan(QuickScanOptions options = {}) { return RunQuickScan(app_, view_, options); }
  // The found box reports outcome.alertCount, which can exceed the number of alert lines when
  // folders are walked.
  void ExpectFoundBox(int alertCount) {
    ASSERT_FALSE(prompter_.Requests().empty());
    const MessageRequest& box = prompter_.Requests().back();
    EXPECT_EQ(box.caption, "Alert");
    EXPECT_EQ(box.text, "You have " + std::to_string(alertCount) +
                            " dangerous files on your computer, Click on \"Fix\" button to Fix Selected Issues.");
    EXPECT_EQ(box.icon, MessageIcon::kInformation);
    EXPECT_TRUE(box.topmost && box.foreground);
  }

  sim::ScratchRoot root_;
  sim::SimMachine machine_{root_.Path()};
  StrictPrompter prompter_;
  App app_;
  MemoryScanView view_;
};

TEST_F(QuickScanTest, EmptyDatabaseEndsCleanAtOnce) {
  Database({});
  const QuickScanOutcome outcome = Scan();
  EXPECT_FALSE(outcome.found);
  EXPECT_EQ(view_.log, (std::vector<std::string>{std::string(kTestTime) + ": Scanning, please wait...",
                                                 std::string(kTestTime) + ": Your computer is clean!"}));
  // A clean ending shows one disabled placeholder line instead of alert lines.
  ASSERT_EQ(view_.alertLines.size(), 1u);
  EXPECT_EQ(view_.alertLines[0].text, "Your computer is clean...");
  EXPECT_FALSE(view_.alertLines[0].enabled);
  ASSERT_EQ(prompter_.Requests().size(), 1u) << "no upload question while the offer flag is clear";
  EXPECT_EQ(prompter_.Requests()[0].text, "Your computer is clean from this kind of viruses!");
  EXPECT_EQ(prompter_.Requests()[0].caption, "Information");
  EXPECT_EQ(view_.status, "Scan process finished.");
  // After the scan, Quick Scan, Back and the main window are usable again, while Fix stays off
  // because nothing was found and Abort is off again.
  EXPECT_TRUE(view_.quickScanEnabled && view_.backVisible && view_.mainWindowEnabled);
  EXPECT_FALSE(view_.fixEnabled || view_.abortEnabled);
  EXPECT_EQ(view_.uploadsStarted, 0);
}

TEST_F(QuickScanTest, CleanEndingOffersTheUploadWhileTheFlagIsSet) {
  // The [Missing] line names an absent file, so this scan also ends clean and reaches the upload
  // question.
  Database({"[Start]", "[Missing]:C:\\nothing\\here.exe"});
  app_.uploadOfferFlag = true;
  prompter_.Answer(MessageAnswer::kYes);
  Scan();
  ASSERT_EQ(prompter_.Requests().size(), 2u);
  EXPECT_EQ(prompter_.Requests()[1].text, "Do you wish to send us your log file for analyze and statistics?");
  EXPECT_EQ(prompter_.Requests()[1].buttons, MessageButtons::kYesNo);
  EXPECT_EQ(view_.uploadsStarted, 1);

  // The same fixture scans again, and a No answer starts no upload, so the count stays at one.
  prompter_.Answer(MessageAnswer::kNo);
  Scan();
  EXPECT_EQ(view_.uploadsStarted, 1);
}

// A flagged running file has its process ended, an item recorded, one checked line listed and the
// find logged.
TEST_F(QuickScanTest, FoundFileIsEndedRecordedListedAndLogged) {
  Put("C:\\Windows\\Temp\\dropper.exe");
  Run(40, "C:\\Windows\\Temp\\dropper.exe");
  Run(41, "C:\\Windows\\notepad.exe");
  Put("C:\\Windows\\notepad.exe");
  Database({"[Win32Root]\\Temp", "[Trojan.Dropper]:dropper.exe", "[Start]", "[Missing]:C:\\nothing.exe"});

  // While the scan runs: the header line, Abort the only button in reach.
  PumpScript pumps(app_);
  pumps.At(1, [this] {
    EXPECT_EQ(Texts(view_.alertLines), std::vector<std::string>{"Scanning..."});
    EXPECT_FALSE(view_.alertLines[0].enabled);
    EXPECT_TRUE(view_.abortEnabled);
    EXPECT_FALSE(view_.quickScanEnabled || view_.fixEnabled || view_.backVisible);
  });
  const QuickScanOutcome outcome = Scan();

  EXPECT_TRUE(outcome.found);
  EXPECT_EQ(outcome.alertCount, 1);
  // Only the process whose full path is the found file is ended; notepad.exe keeps running.
  EXPECT_FALSE(Running(40));
  EXPECT_TRUE(Running(41));
  ASSERT_EQ(app_.alerts.Count(), 1u);
  const TFileList& item = app_.alerts.Items()[0];
  EXPECT_EQ(item.path, "C:\\Windows\\Temp\\dropper.exe");
  EXPECT_EQ(item.name, "Trojan.Dropper");
  EXPECT_EQ(item.kind, AlertKind::kFile);
  // lineIndex 0 ties the item to the first alert line in the view.
  EXPECT_EQ(item.lineIndex, 0);
  EXPECT_EQ(item.digest, FileDigestText(machine_.GetFileSystem(), item.path));
  ASSERT_EQ(view_.alertLines.size(), 1u);
  EXPECT_EQ(view_.alertLines[0].text, "Infected with Trojan.Dropper");
  EXPECT_TRUE(view_.alertLines[0].checked);
  const std::string t = kTestTime;
  EXPECT_EQ(view_.log, (std::vector<std::string>{
                           t + ": Scanning, please wait...",
                           t + ": Infected file (Trojan.Dropper) C:\\Windows\\Temp\\dropper.exe",
                           t + ": 1 Dangerous files have been found on your computer.",
                           "Click on \"Fix\" button to fix selected tasks.",
                       }));
  // The statistics line holds the lower-cased file name, its folder with a trailing backslash, the
  // lower-cased signature name, the digest and 30.
  EXPECT_EQ(
      app_.infectionStatistics.Lines(),
      std::vector<std::string>{"!Infected dropper.exe=;c:\\windows\\temp\\;trojan.dropper;" + item.digest + ";30;"});
  ExpectFoundBox(1);
  EXPECT_TRUE(view_.fixEnabled && view_.quickScanEnabled && view_.backVisible && view_.mainWindowEnabled);
  EXPECT_FALSE(view_.abortEnabled);
  EXPECT_EQ(view_.status, "Scan process finished.");
}

TEST_F(QuickScanTest, TheSameFileTwiceGivesOneItemLineAndLogLine) {
  Put("C:\\Windows\\evil.exe");
  // The second line reaches the same file through %%root%% and capitals, so the item keeps the
  // first signature's name and nothing is added.
  Database({"[Win32Root]", "[First.Name]:evil.exe", "[Start]", "[Second.Name]:%%root%%\\EVIL.EXE"});
  Scan();
  EXPECT_EQ(Names(app_.alerts), std::vector<std::string>{"First.Name C:\\Windows\\evil.exe"});
  EXPECT_EQ(Texts(view_.alertLines), std::vector<std::string>{"Infected with First.Name"});
  // There are four log lines: scanning, the one infected file, the count and the Fix hint.
  EXPECT_EQ(view_.log.size(), 4u);
  ExpectFoundBox(1);
}

// A flagged folder yields a folder item, then an item for every file and sub-folder found by
// walking it.
TEST_F(QuickScanTest, FlaggedFolderIsReportedWithEverythingBelowIt) {
  Put("C:\\Windows\\Bad\\a.exe");
  Put("C:\\Windows\\Bad\\Sub\\b.dll");
  Put("C:\\Windows\\Bad\\Sub\\Deeper\\c.txt");
  Put("C:\\Windows\\Later\\d.exe");
  // An empty line under a root flags the root folder itself.
  Database({"[Win32Root]", "[Bad.Folder]:Bad\\\\", "[Win32Root]", "[Bad.Again]:Bad\\\\", "[Win32Root]\\Later", ""});
  const QuickScanOutcome outcome = Scan();

  // Two signatures for one folder: one item, two lines; the second walk counts its files again.
  EXPECT_EQ(Texts(view_.alertLines),
            (std::vector<std::string>{"Infected with Bad.Folder", "Infected with Bad.Again", "Infected with Sys32."}));
  const auto& items = app_.alerts.Items();
  // The items are the Bad folder, its five entries (a.exe, Sub, b.dll, Deeper, c.txt), the Later
  // folder and d.exe.
  ASSERT_EQ(items.size(), 8u);
  EXPECT_EQ(items[0].path, "C:\\Windows\\Bad");
  EXPECT_EQ(items[0].kind, AlertKind::kFolder);
  EXPECT_EQ(items[0].lineIndex, 0);
  EXPECT_TRUE(items[0].digest.empty());
  std::vector<std::string> inside;
  for (size_t i = 1; i < 6; ++i) {
    EXPECT_EQ(items[i].name, "Bad.Folder");
    // Entries found by walking carry the folder signature's name and lineIndex -1.
    EXPECT_EQ(items[i].lineIndex, -1);
    inside.push_back(items[i].path);
  }
  // A sub-folder's item comes after its parent's and before its contents'.
  auto at = [&inside](const std::string& p) { return std::find(inside.begin(), inside.end(), p) - inside.begin(); };
  EXPECT_LT(at("C:\\Windows\\Bad\\Sub"), at("C:\\Windows\\Bad\\Sub\\b.dll"));
  EXPECT_LT(at("C:\\Windows\\Bad\\Sub\\Deeper"), at("C:\\Windows\\Bad\\Sub\\Deeper\\c.txt"));
  // inside starts at items[1], so adding one turns a position in inside into an index into items.
  EXPECT_EQ(items[at("C:\\Windows\\Bad\\Sub\\b.dll") + 1].kind, AlertKind::kFileInFolder);
  EXPECT_EQ(items[at("C:\\Windows\\Bad\\Sub") + 1].kind, AlertKind::kSubFolder);
  EXPECT_FALSE(items[at("C:\\Windows\\Bad\\a.exe") + 1].digest.empty());
  // The empty line under [Win32Root]\\Later flags that folder, named "Sys32." with no suffix and
  // spelled with a trailing backslash.
  EXPECT_EQ(items[6].path, "C:\\Windows\\Later\\");
  EXPECT_EQ(items[6].lineIndex, 2);
  EXPECT_EQ(items[7].path, "C:\\Windows\\Later\\d.exe");

  // Three folder lines, three files in each walk of Bad, one in Later.
  EXPECT_EQ(outcome.alertCount, 3 + 3 * 2 + 1);
  ExpectFoundBox(10);
  const std::string t = kTestTime;
  EXPECT_NE(std::find(view_.log.begin(), view_.log.end(), t + ": Infected directory C:\\Windows\\Bad"),
            view_.log.end());
  EXPECT_NE(std::find(view_.log.begin(), view_.log.end(), t + ": Infected file (Bad.Folder) C:\\Windows\\Bad\\a.exe"),
            view_.log.end());
  // The log counts the three alert lines, while the box above showed outcome.alertCount, which is
  // ten.
  EXPECT_EQ(view_.log[view_.log.size() - 2], t + ": 3 Dangerous files have been found on your computer.");
}

// The system ends a path at a NUL: a line holding one would name the folder it stands in,
// to be walked again below itself without end, or a file the line does not name.
TEST_F(QuickScanTest, ALineHoldingANulNamesNothing) {
  Put("C:\\Windows\\Bad\\a.exe");
  Put("C:\\Windows\\notepad.exe");
  // Built with a length, because a string literal would end at the NUL.
  const std::string nul(1, '\0');
  Database({"[Win32Root]", "[Nul.Folder]:" + nul + "Bad\\\\", "[Nul.Root]:" + nul + "\\\\",
            "[Nul.File]:notepad.exe" + nul + "x"});
  const QuickScanOutcome outcome = Scan();
  // None of the three lines reports anything: not the Bad folder, not the root and not
  // notepad.exe.
  EXPECT_FALSE(outcome.found);
  EXPECT_TRUE(app_.alerts.Items().empty());
}

TEST_F(QuickScanTest, RunningProgramTakesThePlaceOfTheSignaturePath) {
  Put("C:\\Users\\user\\Downloads\\payload.exe");
  Run(50, "C:\\Users\\user\\Downloads\\payload.exe");
  Put("C:\\Users\\user\\Downloads\\kept.exe");
  Run(51, "C:\\Users\\user\\Downloads\\kept.exe");
  // payload.exe is absent from C:\\Windows, so the running program of that name is reported at its
  // own path and ended.
  Database({"[Win32Root]", "[Payload]:payload.exe", "/0/[Kept]:kept.exe", "[Start]",
            "[Absolute]:C:\\Users\\user\\Downloads\\kept.exe"});
  Scan();
  // "/0/" keeps the line's own path, which is absent; an absolute path is found as itself.
  EXPECT_EQ(Names(app_.alerts), (std::vector<std::string>{"Payload C:\\Users\\user\\Downloads\\payload.exe",
                                                          "Absolute C:\\Users\\user\\Downloads\\kept.exe"}));
  EXPECT_FALSE(Running(50));
  // kept.exe is still ended, through the absolute line.
  EXPECT_FALSE(Running(51));
}

TEST_F(QuickScanTest, RunningProgramsAreLookedForAgainAfterOneEnds) {
  Put("C:\\Apps\\evil.exe");
  Run(55, "C:\\Apps\\evil.exe");
  Put("C:\\Windows\\evil.exe");
  // The first line looks at the running programs, the second ends one, and the third then
  // finds it no longer running and reports the file of its own folder.
  Database({"[Win32Root]", "[Probe]:other.exe", "[Start]", "[First]:C:\\Apps\\evil.exe", "[Win32Root]",
            "[Second]:evil.exe"});
  Scan();
  EXPECT_EQ(Names(app_.alerts), (std::vector<std::string>{"First C:\\Apps\\evil.exe", "Second C:\\Windows\\evil.exe"}));
}

TEST_F(QuickScanTest, ReportOnlyEndsNoProcess) {
  Put("C:\\Windows\\evil.exe");
  Run(60, "C:\\Windows\\evil.exe");
  Database({"[Win32Root]", "[Evil]:evil.exe"});
  // With terminateProcesses false the find is still reported, but process 60 keeps running.
  EXPECT_TRUE(Scan({.terminateProcesses = false}).found);
  EXPECT_TRUE(Running(60));
}

// The "::" line gives only a digest and no path, so the program is found through the startup index
// built from the running processes.
TEST_F(QuickScanTest, DigestOnlyLinesGoThroughTheIndex) {
  const std::string digest = "bf77ce1a7be97fa29e98a2e5487385df";  // of kProgramBody
  Put("C:\\Apps\\miner.exe");
  Run(70, "C:\\Apps\\miner.exe");
  Database({"[Start]", "/" + digest + "/[Digest.Miner]::"});
  Scan();
  // The path comes from the index, in lower case.
  EXPECT_EQ(Names(app_.alerts), std::vector<std::string>{"Digest.Miner c:\\apps\\miner.exe"});
  EXPECT_FALSE(Running(70));

  // Only the first index line holding the digest is tried: here a file whose own name
  // holds the digest text comes first and has another digest.
  Put("C:\\Apps\\" + digest + ".exe", "another body, more than ten bytes");
  Run(71, "C:\\Apps\\" + digest + ".exe");
  Run(72, "C:\\Apps\\miner.exe");
  Scan();
  // The alert list is empty after this second scan, so each scan starts with no items.
  EXPECT_TRUE(app_.alerts.Items().empty());
  EXPECT_TRUE(Running(71));
  EXPECT_TRUE(Running(72));
}

// A startup list that cannot be refreshed keeps the records of the last refresh; the
// index is still built from the processes, so a digest-only line finds its program.
TEST_F(QuickScanTest, AStartupListThatCannotBeRefreshedStillLetsTheIndexBeBuilt) {
  class FailingRefreshView : public MemoryScanView {
   public:
    using MemoryScanView::MemoryScanView;
    // Throwing here does not end the scan; the failure shows only as a status text.
    void RefreshStartupList() override { throw std::runtime_error("the startup keys cannot be read"); }
    // Statuses are kept in order so that the error text can be found among later ones.
    void SetStatus(const std::string& text) override { statuses.push_back(text); }
    std::vector<std::string> statuses;
  } view(app_);
  Put("C:\\Apps\\miner.exe");
  Run(70, "C:\\Apps\\miner.exe");
  Database({"[Start]", "/bf77ce1a7be97fa29e98a2e5487385df/[Digest.Miner]::"});
  RunQuickScan(app_, view);
  EXPECT_EQ(Names(app_.alerts), std::vector<std::string>{"Digest.Miner c:\\apps\\miner.exe"});
  EXPECT_NE(std::find(view.statuses.begin(), view.statuses.end(), "Initialize error..."), view.statuses.end());
}

TEST_F(QuickScanTest, ExpansionsNameTheirFinds) {
  Put("C:\\Windows\\Temp\\drop-7.tmp");
  Put("C:\\Windows\\system32\\xb1.dll");
  Put("C:\\Windows\\system32\\winlogin32.exe");
  Run(80, "C:\\Windows\\system32\\winlogin32.exe");
  Put("C:\\Windows\\notepad.exe");
  Put("C:\\Windows\\notepada.exe");
  Run(81, "C:\\Windows\\notepada.exe");
  Run(82, "C:\\Windows\\notepad.exe");
  Database({"[Win32Root]\\Temp", "[Wild]:drop-<>.tmp", "[System32Root]", "[Range]:x??a1?c3?.dll", "[Frag]:win?32?",
            "[LookAlike]:Sample\\randomA"});
  Scan();
  // Wildcard, fragment and look-alike finds carry a "Lock:" prefix on the item, and range finds do
  // not. Names are "Sys32." plus the file's stem, and the view lines drop the prefix. Fragment and
  // look-alike paths come back in lower case, while wildcard and range paths keep the case they
  // were put with.
  EXPECT_EQ(Names(app_.alerts), (std::vector<std::string>{
                                    "Lock:Sys32.drop-7 C:\\Windows\\Temp\\drop-7.tmp",
                                    "Sys32.xb1 C:\\Windows\\system32\\xb1.dll",
                                    "Lock:Sys32.winlogin32 c:\\windows\\system32\\winlogin32.exe",
                                    "Lock:Sys32.notepada c:\\windows\\notepada.exe",
                                }));
  EXPECT_EQ(Texts(view_.alertLines),
            (std::vector<std::string>{"Infected with Sys32.drop-7", "Infected with Sys32.xb1",
                                      "Infected with Sys32.winlogin32", "Infected with Sys32.notepada"}));
  // The genuine program that the look-alike imitates keeps running.
  EXPECT_FALSE(Running(81));
  EXPECT_TRUE(Running(82));
  // The fragment find winlogin32.exe is ended too.
  EXPECT_FALSE(Running(80));
}

// "<>" alone stands for every name, and the search meets the folder's "." first: such a
// line lists nothing, rather than every file of the folder with their programs ended.
TEST_F(QuickScanTest, WildcardForAWholeNameFindsNothing) {
  Put("C:\\Windows\\Temp\\setup.exe");
  Put("C:\\Windows\\Temp\\notes.txt");
  Run(90, "C:\\Windows\\Temp\\setup.exe");
  Database({"[Win32Root]\\Temp", "[Every]:<>", "[Every.Ext]:<>.*"});
  Scan();
  EXPECT_TRUE(app_.alerts.Items().empty());
  EXPECT_TRUE(Running(90));
}

// Five signature lines with one file each, so the item count shows how far the scan got.
TEST_F(QuickScanTest, AbortAtAChosenPumpEndsWithWhatWasFound) {
  std::vector<std::string> lines = {"[Win32Root]"};
  for (int i = 0; i < 5; ++i) {
    Put("C:\\Windows\\bad" + std::to_string(i) + ".exe");
    lines.push_back("[Bad" + std::to_string(i) + "]:bad" + std::to_string(i) + ".exe");
  }
  Database(lines);
  PumpScript pumps(app_);
  // Pumps come at the start of every line: the line after the third pump is still read.
  pumps.At(3, [this] { app_.abortRequested = true; });
  const QuickScanOutcome outcome = Scan();
  EXPECT_TRUE(outcome.aborted);
  // Three lines were read, so three files were found; the other two are never reached.
  EXPECT_EQ(app_.alerts.Count(), 3u);
  EXPECT_EQ(view_.status, "Scan process aborted.");
  // An aborted scan with finds still shows the found box.
  ExpectFoundBox(3);
}

TEST_F(QuickScanTest, AbortBeforeAnyFindShowsTheCleanEnding) {
  Put("C:\\Windows\\bad.exe");
  PumpScript pumps(app_);
  // Abort comes at the first pump, well before the [Bad] line, so nothing is found.
  pumps.At(1, [this] { app_.abortRequested = true; });
  Database({"[Start]", "[Nothing]:C:\\none.exe", "[Win32Root]", "[Bad]:bad.exe"});
  Scan();
  EXPECT_TRUE(app_.alerts.Items().empty());
  EXPECT_EQ(Texts(view_.alertLines), std::vector<std::string>{"Your computer is clean..."});
  EXPECT_EQ(prompter_.Requests().back().text, "Your computer is clean from this kind of viruses!");
  // An abort with nothing found still gives the clean box and line, but the aborted status.
  EXPECT_EQ(view_.status, "Scan process aborted.");
}

TEST_F(QuickScanTest, AbortBetweenTheCandidatesOfARange) {
  for (const char* name : {"xa1.dll", "xa2.dll", "xa3.dll"}) Put(std::string("C:\\Windows\\system32\\") + name);
  Database({"[System32Root]", "[Range]:x??a1?b4?.dll"});
  PumpScript pumps(app_);
  // Abort pressed while the windows are kept alive before the second name: the flag is
  // tested before each name and the windows kept alive after, so the third name is not checked.
  pumps.EachPump([this] {
    if (app_.alerts.Count() == 1) app_.abortRequested = true;
  });
  Scan();
  // xa3.dll also fits the range but is never checked.
  EXPECT_EQ(Names(app_.alerts), (std::vector<std::string>{"Sys32.xa1 C:\\Windows\\system32\\xa1.dll",
                                                          "Sys32.xa2 C:\\Windows\\system32\\xa2.dll"}));
}

TEST_F(QuickScanTest, ReportModeWritesFindingsAndLeavesTheWindowAlone) {
  Put("C:\\Windows\\evil.exe");
  Put("C:\\Windows\\worse.exe");
  Put("C:\\Windows\\Bad\\x.exe");
  Database({"[Win32Root]", "[Evil]:evil.exe", "[Worse]:worse.exe", "[Win32Root]", "[Bad]:Bad\\\\"});
  MemoryReportLog report;
  // Cleared beforehand to show that report mode leaves the button as it was.
  view_.quickScanEnabled = false;
  const QuickScanOutcome outcome = Scan({.reportLog = &report});

  EXPECT_TRUE(outcome.found);
  // Folder finds are written as Dir and file finds as File, each after a fixed header.
  EXPECT_EQ(report.Lines(), (std::vector<std::string>{"", "You have some viruses in your computer.",
                                                      "Please Scan your computer with Sentrel Pro to remove "
                                                      "discovered viruses.",
                                                      "Virus list:", "Infected with Evil - File C:\\Windows\\evil.exe",
                                                      "Infected with Worse - File C:\\Windows\\worse.exe",
                                                      "Infected with Bad - Dir C:\\Windows\\Bad"}));
  // No header line: the line indexes count from the first line.
  EXPECT_EQ(Texts(view_.alertLines),
            (std::vector<std::string>{"Infected with Evil", "Infected with Worse", "Infected with Bad"}));
  EXPECT_EQ(app_.alerts.Items()[1].lineIndex, 1);
  EXPECT_TRUE(prompter_.Requests().empty());
  EXPECT_FALSE(view_.quickScanEnabled) << "buttons are left alone";
  // The log holds scanning, two infected files, the infected directory and the file inside it.
  EXPECT_EQ(view_.log.size(), 1u + 2 + 1 + 1) << "no ending lines";
}

TEST_F(QuickScanTest, OnlySixteenFilesGetAStatisticsLine) {
  std::vector<std::string> lines = {"[Win32Root]"};
  for (int i = 0; i < 20; ++i) {
    Put("C:\\Windows\\bad" + std::to_string(i) + ".exe");
    // Every file is named twice; the duplicate adds no item, so 20 items result.
    lines.push_back("[Bad]:bad" + std::to_string(i) + ".exe");
    lines.push_back("[Bad]:bad" + std::to_string(i) + ".exe");
  }
  Database(lines);
  Scan();
  EXPECT_EQ(app_.alerts.Count(), 20u);
  // Only 16 statistics lines are kept, and they are sorted as text, so "bad9" sorts after any
  // "bad1x" name.
  EXPECT_EQ(app_.infectionStatistics.Count(), 16u);
  EXPECT_TRUE(std::is_sorted(app_.infectionStatistics.Lines().begin(), app_.infectionStatistics.Lines().end()));
  EXPECT_EQ(app_.infectionStatistics.Lines().back(),
            "!Infected bad9.exe=;c:\\windows\\;bad;bf77ce1a7be97fa29e98a2e5487385df;30;");
}

}  // namespace
}  // namespace sentrel
