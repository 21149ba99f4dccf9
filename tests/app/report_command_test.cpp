// The console's full report log: the same report as the window's, where it is written, its
// parts as JSON, and the errors that leave an earlier report as it was; the snapshot it
// leaves, and the comparison of the machine with it.
#include "app/report_command.h"

#include "core/exit_codes.h"
#include "crypto/md5.h"
#include "platform/sim/sim_machine.h"
#include "report/snapshot.h"
#include "support/machine_checks.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace sentrel {
namespace {

class ReportCommandTest : public testing::Test {
 protected:
  ReportCommandTest() {
    machine_.System().SetNow(test_support::kTestNow);
    auto& files = machine_.Files();
    files.PutFile("C:\\Programs\\tray.exe", "tray program body here");
    // The one running process points at a 22-byte file, so its Proc line in the report ends with
    // [22].
    machine_.ProcessTable().Add({.id = 10, .executable = "tray.exe", .fullPath = "C:\\Programs\\tray.exe"});
  }
  // An empty InterruptRequested is the default. Tests that pass a callable let the command ask
  // whether Ctrl+C was pressed.
  int Run(std::vector<std::string> args, const InterruptRequested& interrupted = {}) {
    out_.str("");
    err_.str("");
    return ReportCommand(machine_, args, out_, err_, interrupted);
  }
  std::string Report(const std::string& path) { return machine_.Files().ReadFile(path).value_or("<none>"); }

  sim::ScratchRoot root_;
  sim::SimMachine machine_{root_.Path()};
  std::ostringstream out_, err_;
  // beside_ reads machine_, so it must stay declared after machine_, because members are
  // initialized in declaration order. It is the default report path, Information.txt in the
  // program folder.
  const std::string beside_ = machine_.Files().ProgramFolder() + "Information.txt";
};

TEST_F(ReportCommandTest, WritesInformationTxtBesideTheProgramOrWhereItIsTold) {
  // Without this packed database the default scan fails, as ErrorsLeaveAnEarlierReportAsItWas
  // shows.
  test_support::PutPackedDatabase(machine_, machine_.Files().ProgramFolder() + "files.dat",
                                  test_support::kDemoDatabaseSource);
  EXPECT_EQ(Run({}), exit_code::kOk);
  EXPECT_EQ(out_.str(), "Report written: " + beside_ + "\n");
  const std::string report = Report(beside_);
  EXPECT_TRUE(report.starts_with("Sentrel Pro v7 - SE (Build date: 20.10.2011) full information log file.\r\n"));
  // Every report line ends in CRLF and a part ends with an empty line. The search includes both,
  // pinning the process section's bounds and its count of 1.
  EXPECT_NE(report.find("\r\nRunning processes: (1)\r\nC:\\Programs\\tray.exe\r\n\r\n"), std::string::npos);
  // Worked example: "tray program body here" is 22 bytes, which gives the trailing [22]. The
  // bracket before it holds the hash the report prints for that file.
  EXPECT_NE(report.find("\r\nProc C:\\Programs\\tray.exe[df15faa90d6b14cf63e6916224633cdc][22]\r\n"),
            std::string::npos);
  EXPECT_TRUE(report.ends_with("\r\nFinished...\r\n"));

  // With every optional part turned off and --output given, the report goes to C:\r.txt. It keeps
  // only the header, the detail report, the keyboard drivers part and the end line.
  EXPECT_EQ(Run({"--no-scan", "--no-processes", "--no-startup", "--no-services", "--output", "C:\\r.txt"}),
            exit_code::kOk);
  // The generation time comes from the clock fixed in the fixture, so the whole file can be
  // compared byte for byte.
  EXPECT_EQ(Report("C:\\r.txt"),
            "Sentrel Pro v7 - SE (Build date: 20.10.2011) full information log file.\r\n"
            "Generated at: 6/1/2024 on 9:05:07 AM\r\nMicrosoft Windows 7 x64 Edition\r\n\r\n\r\n\r\n"
            "Detail report: (1)\r\nProc C:\\Programs\\tray.exe[df15faa90d6b14cf63e6916224633cdc][22]\r\n\r\n"
            "Keyboard drivers: (1)\r\nName: No Keyboard Filter driver found!\r\nFinished...\r\n");
}

TEST_F(ReportCommandTest, JsonGivesTheSameLinesByPart) {
  EXPECT_EQ(Run({"--json", "--no-scan", "--no-startup", "--no-services"}), exit_code::kOk);
  // In JSON the lines lose their CRLF and are grouped under the part they came from. Empty lines
  // stay as "" entries, so each section array matches the text report line for line.
  EXPECT_EQ(out_.str(),
            "{\"file\": \"C:\\\\Program Files\\\\Sentrel Pro\\\\Information.txt\", \"aborted\": false,\n"
            " \"sections\": {\n"
            "  \"header\": [\"Sentrel Pro v7 - SE (Build date: 20.10.2011) full information log file.\", "
            "\"Generated at: 6/1/2024 on 9:05:07 AM\", \"Microsoft Windows 7 x64 Edition\", \"\", \"\"],\n"
            "  \"processes\": [\"Running processes: (1)\", \"C:\\\\Programs\\\\tray.exe\", \"\"],\n"
            "  \"detail\": [\"\", \"Detail report: (1)\", "
            "\"Proc C:\\\\Programs\\\\tray.exe[df15faa90d6b14cf63e6916224633cdc][22]\"],\n"
            "  \"keyboardDrivers\": [\"\", \"Keyboard drivers: (1)\", "
            "\"Name: No Keyboard Filter driver found!\"],\n"
            "  \"end\": [\"Finished...\"]}}\n");
}

TEST_F(ReportCommandTest, ErrorsLeaveAnEarlierReportAsItWas) {
  machine_.Files().PutFile(beside_, "the earlier report\r\n");
  // With no files.dat the scan part cannot run. The command reports that and must leave the
  // earlier report as it was.
  EXPECT_EQ(Run({}), exit_code::kReportedError) << "the scan needs the database";
  EXPECT_NE(err_.str().find("cannot read the signature database"), std::string::npos) << err_.str();

  // A locked report file makes the write fail. The message promises the old report survives, which
  // the check after unlocking confirms.
  machine_.Files().LockFile(beside_);
  EXPECT_EQ(Run({"--no-scan"}), exit_code::kReportedError);
  EXPECT_EQ(err_.str(),
            "sentrel-cli: cannot write the report " + beside_ + "; a report that was there before is left as it was\n");
  machine_.Files().UnlockFile(beside_);
  EXPECT_EQ(Report(beside_), "the earlier report\r\n");

  // --output with no path is a usage error, as is any unknown option.
  EXPECT_EQ(Run({"--output"}), exit_code::kUsage);
  EXPECT_EQ(Run({"--everything"}), exit_code::kUsage);
}

TEST_F(ReportCommandTest, CtrlCStopsTheReportWhichStillEnds) {
  // The callable answers true on its first call, so the report stops at once. It is still written,
  // is named in the output, and keeps its closing line, but never reaches the detail report.
  EXPECT_EQ(Run({"--no-scan"}, [] { return true; }), exit_code::kInterrupted);
  EXPECT_EQ(out_.str(), "Report written, stopped by Ctrl+C before its end: " + beside_ + "\n");
  const std::string report = Report(beside_);
  EXPECT_EQ(report.find("Detail report"), std::string::npos);
  EXPECT_TRUE(report.ends_with("\r\nFinished...\r\n"));
}

TEST_F(ReportCommandTest, DiffShowsANewRunValueAndAChangedFileSinceTheLastReport) {
  auto& files = machine_.Files();
  const std::string run = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
  // The base file names the Run key for the startup part. The registry gets one Run value pointing
  // at the tray program, so the same file appears as a process and as a Run value's file.
  files.PutFile(files.ProgramFolder() + "RegBase.rgk", "1\r\n1\r\n" + run + "\r\nuser\r\n");
  ASSERT_TRUE(machine_.RegistryTree().LoadRegText("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\" + run +
                                                  "]\n\"tray\"=\"C:\\\\Programs\\\\tray.exe\"\n"));
  const std::string snapshot = files.ProgramFolder() + "Snapshot.json";
  const std::string previous = files.ProgramFolder() + "Snapshot.previous.json";

  // No report has run yet, so no Snapshot.json exists to compare with.
  EXPECT_EQ(Run({"--diff"}), exit_code::kReportedError) << "no report yet, so no snapshot";
  EXPECT_EQ(err_.str(), "sentrel-cli: no snapshot " + snapshot + "\n");

  // Without its startup part the report still lists the Run values' files, as the window's
  // does, so the snapshot compares equal with the machine.
  ASSERT_EQ(Run({"--no-scan", "--no-startup"}), exit_code::kOk);
  // The Run value's file is listed as RegRun, with its path in lower case, even though
  // --no-startup was given.
  EXPECT_NE(Report(beside_).find("\r\nRegRun c:\\programs\\tray.exe["), std::string::npos) << Report(beside_);
  // A first report writes Snapshot.json. With no earlier snapshot to keep, it writes no
  // Snapshot.previous.json.
  EXPECT_TRUE(files.FileLength(snapshot));
  EXPECT_FALSE(files.FileLength(previous));
  EXPECT_EQ(Run({"--diff"}), exit_code::kOk) << out_.str();
  EXPECT_TRUE(out_.str().ends_with("\nNothing changed.\n")) << out_.str();

  const std::string trayBefore = "tray program body here";
  const std::string trayAfter = "tray program body, patched";
  const std::string dropper = "dropper body";
  // The tray program grows from 22 to 26 bytes and a 12-byte dropper appears. A second Run value
  // names the dropper, while the tray value loaded earlier stays.
  files.PutFile("C:\\Programs\\tray.exe", trayAfter);
  files.PutFile("C:\\Temp\\dropper.exe", dropper);
  ASSERT_TRUE(machine_.RegistryTree().LoadRegText("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\" + run +
                                                  "]\n\"dropper\"=\"C:\\\\Temp\\\\dropper.exe\"\n"));
  EXPECT_EQ(Run({"--diff"}), exit_code::kFound);
  // Worked count: 1 added startup value, plus 1 added file, plus 2 changed files (the tray program
  // seen as a process and as a Run value's file), plus 1 added autostart location, gives 5
  // changes.
  EXPECT_EQ(out_.str(), "Compared with the snapshot " + snapshot +
                            " of 6/1/2024 9:05:07 AM\n"
                            "\n"
                            "Startup values: 1 added\n"
                            "  added    HKEY_CURRENT_USER\\" +
                            run +
                            "\\dropper = C:\\Temp\\dropper.exe\n"
                            "\n"
                            "Files: 1 added, 2 changed\n"
                            "  added    RegRun c:\\temp\\dropper.exe [" +
                            Md5Hex(dropper) +
                            "] [12]\n"
                            "  changed  Proc C:\\Programs\\tray.exe: md5 " +
                            Md5Hex(trayBefore) + " -> " + Md5Hex(trayAfter) +
                            ", size 22 -> 26\n"
                            "  changed  RegRun c:\\programs\\tray.exe: md5 " +
                            Md5Hex(trayBefore) + " -> " + Md5Hex(trayAfter) +
                            ", size 22 -> 26\n"
                            "\n"
                            "Autostart locations: 1 added\n"
                            "  added    Run: HKEY_CURRENT_USER\\" +
                            run +
                            " | dropper = C:\\Temp\\dropper.exe -> C:\\Temp\\dropper.exe\n"
                            "\n"
                            "5 changes.\n");
  EXPECT_EQ(Run({"--diff", "--json"}), exit_code::kFound);
  EXPECT_NE(out_.str().find("\"startupValues\": {\"added\": [{\"key\": \"HKEY_CURRENT_USER\\\\Software"),
            std::string::npos)
      << out_.str();

  // The next report's snapshot is the one compared with; the one before it is kept.
  ASSERT_EQ(Run({"--no-scan"}), exit_code::kOk);
  // This new report moves the snapshot that was there to Snapshot.previous.json.
  EXPECT_TRUE(files.FileLength(previous));
  // Compared with the fresh snapshot nothing changed. The previous snapshot predates the patched
  // tray and the dropper, so comparing with it, named as an argument, still finds changes.
  EXPECT_EQ(Run({"--diff"}), exit_code::kOk);
  EXPECT_EQ(Run({"--diff", "--json", previous}), exit_code::kFound);
  EXPECT_NE(out_.str().find("\"changed\": true"), std::string::npos);
}

// A snapshot of another computer or user describes another machine or hive: refused in one
// line. Other rights are said first. A source that cannot be read now is not compared, and
// the answer is an error, never its items "removed".
TEST_F(ReportCommandTest, DiffRefusesAnotherMachineAndNeverCallsAnUnreadSourceRemoved) {
  auto& files = machine_.Files();
  const std::string run = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
  const std::string base = files.ProgramFolder() + "RegBase.rgk";
  files.PutFile(base, "1\r\n1\r\n" + run + "\r\nuser\r\n");
  ASSERT_TRUE(machine_.RegistryTree().LoadRegText("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\" + run +
                                                  "]\n\"tray\"=\"C:\\\\Programs\\\\tray.exe\"\n"));
  ASSERT_EQ(Run({"--no-scan"}), exit_code::kOk);
  // value_or("") turns a missing snapshot into a failed search below rather than a failed read.
  const std::string snapshot = files.ReadFile(files.ProgramFolder() + "Snapshot.json").value_or("");
  EXPECT_NE(snapshot.find("\"computer\": \"WORKSTATION\", \"user\": \"user\", \"elevated\": true"), std::string::npos)
      << snapshot;

  // Each case alters one thing on the machine and reruns --diff. It gives the expected exit code,
  // the one error line, and a line the comparison output must hold.
  const struct {
    const char* name;
    std::function<void(sim::SimMachine&)> change;
    int code;
    std::string err;  // the one line, or empty
    std::string out;  // a line the comparison holds, or empty for none at all
  } cases[] = {
      {"another computer", [](sim::SimMachine& m) { m.System().SetComputerName("OTHER"); }, exit_code::kReportedError,
       "the snapshot is of the computer WORKSTATION, this is OTHER; not compared\n", ""},
      {"another user", [](sim::SimMachine& m) { m.System().SetUserName("someone"); }, exit_code::kReportedError,
       "the snapshot is of the user user, this is someone; not compared\n", ""},
      {"the computer's name in other case", [](sim::SimMachine& m) { m.System().SetComputerName("workstation"); },
       exit_code::kOk, "", "Nothing changed.\n"},
      {"other rights", [](sim::SimMachine& m) { m.System().SetElevated(false); }, exit_code::kOk, "",
       "The snapshot was taken with administrator rights, this run has none"},
      {"no startup base now", [&base](sim::SimMachine& m) { m.Files().DeleteFile(base); }, exit_code::kReportedError,
       "not every kind could be compared\n", "Startup values: not compared, could not be read now\n"},
      {"no process snapshot now", [](sim::SimMachine& m) { m.ProcessTable().FailSnapshot(true); },
       exit_code::kReportedError, "not every kind could be compared\n",
       "Processes: not compared, could not be read now\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The change is made to the shared machine, so the end of this loop body undoes every case's
    // change before the next one.
    c.change(machine_);
    EXPECT_EQ(Run({"--diff"}), c.code) << out_.str() << err_.str();
    // A refusal names the snapshot; the comparison already named it in its first line.
    const std::string named = c.out.empty() ? files.ProgramFolder() + "Snapshot.json: " : "";
    EXPECT_EQ(err_.str(), c.err.empty() ? "" : "sentrel-cli: " + named + c.err);
    if (c.out.empty()) {
      EXPECT_EQ(out_.str(), "");
    } else {
      EXPECT_NE(out_.str().find(c.out), std::string::npos) << out_.str();
    }
    // In every case nothing is reported as removed, because a source that cannot be read is marked
    // "not compared" instead.
    EXPECT_EQ(out_.str().find("removed"), std::string::npos) << out_.str();
    // Back to the machine of the snapshot.
    machine_.System().SetComputerName("WORKSTATION");
    machine_.System().SetUserName("user");
    machine_.System().SetElevated(true);
    machine_.ProcessTable().FailSnapshot(false);
    // Rewriting the base file undoes the case that deleted it. The other resets above cover the
    // remaining cases.
    files.PutFile(base, "1\r\n1\r\n" + run + "\r\nuser\r\n");
  }
}

// The snapshot leaves out the program's own processes, which the window and the console
// each see in place of the other; it goes beside a report named with slashes too, and never
// over a file that is not a snapshot. A snapshot there is kept as the previous one.
TEST_F(ReportCommandTest, TheSnapshotBesideTheReport) {
  auto& files = machine_.Files();
  const std::string own = files.ProgramFolder() + "sentrel-cli.exe";
  files.PutFile(own, "the console itself");
  // The console's own executable runs as a second process. The report must list it while the
  // snapshot must not.
  machine_.ProcessTable().Add({.id = 20, .executable = "sentrel-cli.exe", .fullPath = own});
  ASSERT_EQ(Run({"--no-scan"}), exit_code::kOk);
  EXPECT_NE(Report(beside_).find("Running processes: (2)"), std::string::npos) << "the report lists it";
  const std::string snapshot = files.ReadFile(files.ProgramFolder() + "Snapshot.json").value_or("");
  EXPECT_NE(snapshot.find("tray.exe"), std::string::npos);
  EXPECT_EQ(snapshot.find("sentrel-cli.exe"), std::string::npos) << snapshot;

  ASSERT_TRUE(files.CreateFolder("C:\\Reports"));
  // A path with forward slashes still puts Snapshot.json in C:\Reports, the report's folder, and
  // none at C:\.
  ASSERT_EQ(Run({"--no-scan", "--output", "C:/Reports/r.txt"}), exit_code::kOk) << err_.str();
  EXPECT_TRUE(IsSnapshotFile(files, "C:\\Reports\\Snapshot.json"));
  EXPECT_FALSE(files.Attributes("C:\\Snapshot.json"));

  // A second report to the same folder turns the snapshot already there into
  // Snapshot.previous.json.
  ASSERT_EQ(Run({"--no-scan", "--output", "C:\\Reports\\r.txt"}), exit_code::kOk);
  EXPECT_TRUE(IsSnapshotFile(files, "C:\\Reports\\Snapshot.previous.json")) << "the one before is kept";

  // A file that is not a snapshot takes Snapshot.json's place. The report is still written with
  // kOk, err says so, and the file keeps its bytes.
  files.PutFile("C:\\Reports\\Snapshot.json", "my own notes\r\n");
  EXPECT_EQ(Run({"--no-scan", "--output", "C:\\Reports\\r.txt"}), exit_code::kOk);
  EXPECT_EQ(err_.str(),
            "sentrel-cli: the report is written, but not its snapshot: C:\\Reports\\Snapshot.json is not "
            "a snapshot and is left alone\n");
  EXPECT_EQ(files.ReadFile("C:\\Reports\\Snapshot.json"), "my own notes\r\n");
}

TEST_F(ReportCommandTest, DiffWithASnapshotThatIsNotOneIsAnErrorOfOneLine) {
  // The text stops mid-object, so parsing it as JSON fails and nothing is compared.
  machine_.Files().PutFile("C:\\old.json", "{\"format\": \"sentrel-snapshot\", \"version\": 1,");
  EXPECT_EQ(Run({"--diff", "C:\\old.json"}), exit_code::kReportedError);
  EXPECT_TRUE(err_.str().starts_with("sentrel-cli: C:\\old.json: not JSON: ")) << err_.str();
  const std::string error = err_.str();
  // The parse error fits on exactly one line.
  EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1);
  EXPECT_EQ(out_.str(), "");
  // A partial snapshot is never compared: a failed report leaves none behind.
  machine_.Files().PutFile(beside_, "the earlier report\r\n");
  // The locked report makes this report fail. No snapshot existed before it, so finding none
  // afterwards shows that a failed report writes none.
  machine_.Files().LockFile(beside_);
  EXPECT_EQ(Run({"--no-scan"}), exit_code::kReportedError);
  machine_.Files().UnlockFile(beside_);
  EXPECT_FALSE(machine_.Files().FileLength(machine_.Files().ProgramFolder() + "Snapshot.json"));
  // A comparison writes no report, so the report's choices are refused with it.
  EXPECT_EQ(Run({"--diff", "--no-scan"}), exit_code::kUsage);
  EXPECT_EQ(Run({"--diff", "--output", "C:\\r.txt"}), exit_code::kUsage);
}

}  // namespace
}  // namespace sentrel
