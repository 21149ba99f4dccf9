// The full report log on a prepared simulated machine: its parts in file order with their
// heads and counts, the short form, an abort part-way, and a build that cannot write.
#include "report/full_report.h"

#include "core/scripted_prompter.h"
#include "engine/app.h"
#include "scan/scan_view.h"
#include "support/machine_checks.h"
#include "sysinfo/keyboard_filters.h"
#include "sysinfo/startup_entries.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sentrel {
namespace {

// Checks the full report log end to end on a simulated machine: a fixture builds the program, a
// helper fills the machine with startup items, and each test calls BuildFullReport and reads the
// written file back as CR LF lines. The expected lists give every line in file order, so a change
// to any part's head, count or row spelling shows up here. Other tests cover the options that drop
// parts, an abort raised from the message pump, and how the report file replaces the one before
// it, including when writing fails.
constexpr const char* kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char* kStartupFolder = "C:\\Users\\user\\Start Menu\\Startup";

// Splits on CR LF only, so a bare LF stays inside a line; text whose last line lacks CR LF fails
// the check and loses that last piece, and empty text gives no lines.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
    if (end == std::string::npos) break;
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

class FullReportTest : public testing::Test {
 protected:
  // Members are built in declaration order, not list order: root_, machine_, prompter_, app_ and
  // scanPage_ each exist before the next one takes them, so reordering the fields would hand App
  // an unbuilt machine or prompter. The fixed clock keeps the "Generated at" line the same on
  // every run.
  FullReportTest() : machine_(root_.Path()), app_(machine_, prompter_), scanPage_(app_) {
    machine_.System().SetNow(test_support::kTestNow);
    path_ = machine_.Files().ProgramFolder() + "Information.txt";
  }

  // A running program that a Run value starts, a program in the user's Startup folder, a
  // "load" line in Win.ini, a service, and a file that the database names.
  void PrepareMachine() {
    auto& files = machine_.Files();
    files.PutFile(files.ProgramFolder() + "RegBase.rgk", std::string("1\r\n1\r\n") + kRun + "\r\nuser\r\n");
    files.PutFile("C:\\Programs\\tray.exe", "tray program body here");
    files.PutFile(std::string(kStartupFolder) + "\\helper.exe", "helper program body here");
    files.PutFile("C:\\Programs\\svc.exe", "service program body here");
    // The Load line in mixed case comes out lowercased in the report, and the empty run line is
    // still listed, giving the Win.ini count of 2.
    files.PutFile("C:\\Windows\\Win.ini", "[windows]\r\nLoad=C:\\Programs\\Loader.exe\r\nrun=\r\n");
    // The demo database loaded below names this file, which gives the single "Infected with
    // Demo.Dropper" row.
    files.PutFile(files.TempFolder() + "demo-dropper.exe", "harmless demo program body");
    test_support::PutPackedDatabase(machine_, files.ProgramFolder() + "files.dat", test_support::kDemoDatabaseSource);
    // An ASSERT here returns only from this helper; the calling test goes on, so a failed load
    // also shows as later mismatches.
    ASSERT_TRUE(app_.Database().Load(files, files.ProgramFolder() + "files.dat").loaded);
    std::string error;
    // Quoted .reg values double each backslash; the Shell Folders value points Startup at the
    // folder helper.exe was put in, which is how the Startup folder part finds it.
    ASSERT_TRUE(machine_.RegistryTree().LoadRegText(
        std::string("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\") + kRun +
            "]\n\"tray\"=\"C:\\\\Programs\\\\tray.exe -min\"\n\n"
            "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders]\n"
            "\"Startup\"=\"C:\\\\Users\\\\user\\\\Start Menu\\\\Startup\"\n",
        &error))
        << error;
    // Only tray.exe runs, so the processes part has one row and the detail report one Proc line.
    machine_.ProcessTable().Add({.id = 10, .executable = "tray.exe", .fullPath = "C:\\Programs\\tray.exe"});
    sim::SimService service;
    service.keyName = "demosvc";
    service.displayName = "Demo Service";
    service.config.binaryPath = "C:\\Programs\\svc.exe";
    service.config.startType = ServiceStartType::Automatic;
    service.state = ServiceState::Running;
    machine_.ServiceTable().Add(service);
  }

  // When the file is missing it records a failure and returns no lines, so the comparison fails
  // instead of reading an empty optional.
  std::vector<std::string> Report() {
    auto content = machine_.Files().ReadFile(path_);
    EXPECT_TRUE(content.has_value());
    return content ? SplitLines(*content) : std::vector<std::string>{};
  }

  sim::ScratchRoot root_;
  sim::SimMachine machine_;
  ScriptedPrompter prompter_;
  App app_;
  MemoryScanView scanPage_;
  std::string path_;
};

TEST_F(FullReportTest, EveryPartInFileOrderWithItsHeadAndCount) {
  PrepareMachine();
  const std::string dropper = machine_.Files().TempFolder() + "demo-dropper.exe";
  // Collects each line handed to the observer together with its part name, in call order.
  std::vector<std::pair<std::string, std::string>> observed;
  ASSERT_EQ(
      BuildFullReport(app_, scanPage_, {}, path_,
                      [&](std::string_view section, std::string_view line) { observed.emplace_back(section, line); }),
      ReportBuildStatus::kWritten);

  // Each head's count matches the rows under it: Detail report (4) is one line each for the
  // process, the Run value, the service and the Startup folder file, and Keyboard drivers has no
  // driver yet still counts its one placeholder row.
  const std::vector<std::string> expected = {
      "Sentrel Pro v7 - SE (Build date: 20.10.2011) full information log file.",
      "Generated at: 6/1/2024 on 9:05:07 AM",
      "Microsoft Windows 7 x64 Edition",
      "",
      "",
      "You have some viruses in your computer.",
      app_.Message(MessageId::kReportHeading2),
      "Virus list:",
      "Infected with Demo.Dropper - File " + dropper,
      "",
      "Running processes: (1)",
      "C:\\Programs\\tray.exe",
      "",
      "Startup files:",
      "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\tray",
      "[C:\\Programs\\tray.exe -min]",
      "",
      "Detail report: (4)",
      "Proc C:\\Programs\\tray.exe[df15faa90d6b14cf63e6916224633cdc][22]",
      "RegRun c:\\programs\\tray.exe[df15faa90d6b14cf63e6916224633cdc][22]",
      "Service c:\\programs\\svc.exe[e3291a5d0e6d583f69c65e746fa8d581][25]",
      "Startup c:\\users\\user\\start menu\\startup\\helper.exe[02912549432e4affbad9cdfd5d37998e][24]",
      "",
      "Startup folder: (1)",
      "Startup name: helper.exe",
      "Command: C:\\Users\\user\\Start Menu\\Startup\\helper.exe",
      "",
      "Win.ini Startup: (2)",
      "Path: load=c:\\programs\\loader.exe",
      "Path: run=",
      "",
      "Win.ini Startup: (1)",
      "Path: No additional driver found!",
      "",
      "Keyboard drivers: (1)",
      "Name: No Keyboard Filter driver found!",
      "",
      "Services: (1)",
      "Service Name: Demo Service [Running], ",
      "Path: C:\\Programs\\svc.exe",
      "",
      "Autostart locations: (2)",
      "Run: HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run | tray = C:\\Programs\\tray.exe -min",
      "Image: C:\\Programs\\tray.exe",
      "Startup folder: C:\\Users\\user\\Start Menu\\Startup | helper.exe = C:\\Users\\user\\Start "
      "Menu\\Startup\\helper.exe",
      "Image: C:\\Users\\user\\Start Menu\\Startup\\helper.exe",
      "Finished...",
  };
  EXPECT_EQ(Report(), expected);
  // The build writes a ".partial" file beside the report first; none may be left after success.
  EXPECT_TRUE(machine_.Files().Find(path_ + ".*.partial").empty()) << "nothing is left beside the report";

  // Every line reaches the observer with the part it belongs to.
  ASSERT_EQ(observed.size(), expected.size());
  // Returns the part of the first observed line with this text, or "none"; each line looked up
  // below occurs once in the report, so the first match is the only one.
  auto sectionOf = [&](const std::string& line) {
    for (const auto& [section, text] : observed) {
      if (text == line) return section;
    }
    return std::string("none");
  };
  EXPECT_EQ(sectionOf("Virus list:"), report_section::kInfectedFiles);
  EXPECT_EQ(sectionOf("Autostart locations: (2)"), report_section::kAutostart);
  EXPECT_EQ(sectionOf("Running processes: (1)"), report_section::kProcesses);
  EXPECT_EQ(sectionOf("Detail report: (4)"), report_section::kDetail);
  EXPECT_EQ(sectionOf("Path: run="), report_section::kWinIni);
  // The second "Win.ini Startup" head belongs to report_section::kSystemIni, not to the Win.ini
  // part.
  EXPECT_EQ(sectionOf("Path: No additional driver found!"), report_section::kSystemIni);
  EXPECT_EQ(sectionOf("Path: C:\\Programs\\svc.exe"), report_section::kServices);
  EXPECT_EQ(sectionOf("Finished..."), report_section::kEnd);
}

// The parts that a window's list fills with one row when it has nothing to show count that
// row; a driver whose file is in neither place gets the no-file mark; a service whose state
// cannot be read still gets both its lines.
TEST_F(FullReportTest, PlaceholderRowsAreCountedAndDriversWithoutFilesMarked) {
  // Only goodkbd gets a driver file; gone has none.
  machine_.Files().PutFile("C:\\Windows\\system32\\Drivers\\goodkbd.sys", "a keyboard filter driver file");
  {
    using namespace std::string_literals;
    auto key = machine_.GetRegistry().OpenKey(RegistryRoot::LocalMachine, std::string(kKeyboardClassKeyPath),
                                              KeyOpenMode::CreateIfMissing);
    ASSERT_TRUE(key);
    // The s suffix keeps the embedded NULs, so the value holds three names; only goodkbd and gone
    // reach the report, giving a count of 2.
    ASSERT_TRUE(key->WriteValue("UpperFilters", {RegistryValueType::MultiString, "kbdclass\0goodkbd\0gone\0\0"s}));
  }
  // A failed service listing yields one row with empty name and state and the error text as its
  // path.
  machine_.ServiceTable().FailEnumerate(true);
  ASSERT_EQ(BuildFullReport(app_, scanPage_, {.infectedFiles = false, .processes = false}, path_),
            ReportBuildStatus::kWritten);

  const std::vector<std::string> lines = Report();
  // Returns the count lines after the head, or {"missing"} if the head is absent or fewer than
  // count lines follow; a head on the last line with count 1 gives end - at = 1 <= 1, so missing.
  auto after = [&](const std::string& head, size_t count) {
    auto at = std::find(lines.begin(), lines.end(), head);
    if (at == lines.end() || lines.end() - at <= static_cast<long>(count)) return std::vector<std::string>{"missing"};
    return std::vector<std::string>(at + 1, at + 1 + count);
  };
  EXPECT_EQ(after("Startup folder: (1)", 1), std::vector<std::string>{"Startup name: No startup program found!"});
  EXPECT_EQ(after("Keyboard drivers: (2)", 4),
            (std::vector<std::string>{"Name: goodkbd", "Path: C:\\Windows\\system32\\Drivers\\goodkbd.sys",
                                      "Name: gone", "Path: File not found (No file)"}));
  EXPECT_EQ(after("Services: (1)", 2),
            (std::vector<std::string>{"Service Name:  [], ", "Path: Can not get Service List!"}));
}

// The machine is left unprepared; with these four parts off, the Detail report head remains with a
// count of 0, and Keyboard drivers with its placeholder row.
TEST_F(FullReportTest, AllOptionsClearedGiveTheShortForm) {
  ASSERT_EQ(
      BuildFullReport(app_, scanPage_,
                      {.infectedFiles = false, .processes = false, .startupFiles = false, .services = false}, path_),
      ReportBuildStatus::kWritten);
  EXPECT_EQ(Report(), (std::vector<std::string>{
                          "Sentrel Pro v7 - SE (Build date: 20.10.2011) full information log file.",
                          "Generated at: 6/1/2024 on 9:05:07 AM",
                          "Microsoft Windows 7 x64 Edition",
                          "",
                          "",
                          "",
                          "Detail report: (0)",
                          "",
                          "Keyboard drivers: (1)",
                          "Name: No Keyboard Filter driver found!",
                          "Finished...",
                      }));
}

// A second "Build log" press, seen at a pump, sets the abort flag: the scan stops, no later
// part is written, and the file still ends with its end line. What was written before the
// abort stays.
TEST_F(FullReportTest, AnAbortEndsTheFileAfterWhatWasWritten) {
  PrepareMachine();
  const std::vector<std::string> header = {"Sentrel Pro v7 - SE (Build date: 20.10.2011) full information log file.",
                                           "Generated at: 6/1/2024 on 9:05:07 AM", "Microsoft Windows 7 x64 Edition",
                                           ""};
  // The one virus row, built from the temp folder where the database's file was put.
  const std::string found = "Infected with Demo.Dropper - File " + machine_.Files().TempFolder() + "demo-dropper.exe";
  struct Case {
    const char* name;
    ReportOptions options;
    int abortAtPump;
    std::vector<std::string> written;  // between the header and the end line
  };
  // Pump counts are per build: the first case aborts at the scan's first pump, after the virus
  // list is out; the third lets one pump pass, so the processes and startup files parts are
  // written before the abort.
  const Case cases[] = {
      {"during the scan, at its first line",
       {},
       1,
       {"", "You have some viruses in your computer.", app_.Message(MessageId::kReportHeading2), "Virus list:", found,
        ""}},
      {"while the machine is read, at its first service", {.infectedFiles = false}, 1, {""}},
      {"during the index, at its first process",
       {.infectedFiles = false},
       2,
       {"", "Running processes: (1)", "C:\\Programs\\tray.exe", "", "Startup files:",
        "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\tray", "[C:\\Programs\\tray.exe -min]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared inside the loop so each case counts from zero; the pump lambda captures it and c by
    // reference, both alive for the whole build.
    int pumps = 0;
    app_.SetMessagePump([&] {
      // The test never clears this flag between cases, so the later cases, which write lines
      // before aborting, pass only if it is cleared before their pumps count.
      if (++pumps == c.abortAtPump) app_.abortRequested = true;
    });
    ASSERT_EQ(BuildFullReport(app_, scanPage_, c.options, path_), ReportBuildStatus::kAborted);
    // Every aborted file is the header, what the case wrote, then the end line.
    std::vector<std::string> expected = header;
    expected.insert(expected.end(), c.written.begin(), c.written.end());
    expected.push_back("Finished...");
    EXPECT_EQ(Report(), expected);
  }
}

// The report reaches the disk before it takes its name: a power cut right after the build leaves it whole,
// not an empty file where the earlier report was.
TEST_F(FullReportTest, AWrittenReportSurvivesAPowerCut) {
  auto& files = machine_.Files();
  // The old report is 21 bytes, so the size check below tells the new one from it.
  ASSERT_TRUE(files.PutFile(path_, "the previous report\r\n"));
  ASSERT_EQ(BuildFullReport(app_, scanPage_, {}, path_), ReportBuildStatus::kWritten);
  const std::optional<std::string> written = files.ReadFile(path_);
  ASSERT_TRUE(written && written->size() > 100);
  // After the cut, the file must still read exactly as it did just after the build.
  files.CutPower();
  EXPECT_EQ(files.ReadFile(path_), written);
}

// The report is moved into place only once it is whole: a report that cannot take its
// place leaves the one before it as it was, and nothing beside it.
TEST_F(FullReportTest, AFailedBuildLeavesThePreviousReportWhole) {
  auto& files = machine_.Files();
  ASSERT_TRUE(files.PutFile(path_, "the previous report\r\n"));
  // While locked, the new report cannot take the old one's place, so the build returns kFailed.
  files.LockFile(path_);
  EXPECT_EQ(BuildFullReport(app_, scanPage_, {}, path_), ReportBuildStatus::kFailed);
  files.UnlockFile(path_);
  EXPECT_EQ(files.ReadFile(path_), "the previous report\r\n");
  EXPECT_TRUE(files.Find(path_ + ".*.partial").empty());

  // A path on a drive that does not exist fails too, with no earlier report to keep.
  EXPECT_EQ(BuildFullReport(app_, scanPage_, {}, "Z:\\no such drive\\Information.txt"), ReportBuildStatus::kFailed);
}

}  // namespace
}  // namespace sentrel
