// The Log Optimizer as a person uses it from the report manager: the question, the main
// window's buttons while the report is built, the file opened, an abort by a second press,
// and the error box of a report that cannot be written.
#include "ui/log_optimizer.h"

#include "engine/app.h"
#include "platform/sim/sim_machine.h"
#include "ui/controls.h"
#include "ui/main_window.h"
#include "ui/program_windows.h"
#include "ui/report_manager.h"
#include "ui/services_page.h"
#include "ui/startup_list_page.h"
#include "ui/strict_prompter.h"
#include "ui/task_list_page.h"
#include "ui/welcome_window.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sentrel {
namespace {

class LogOptimizerTest : public testing::Test {
 protected:
  LogOptimizerTest() {
    SignatureDatabase database;
    database.Stream().Assign("Sample database 2024-06-01, Upd 1\r\n[Start]\r\n_end\r\n");
    EXPECT_TRUE(database.Save(machine_.GetFileSystem(), machine_.Files().ProgramFolder() + "files.dat"));
    EXPECT_TRUE(windows_.Create());
    windows_.ShowFirstWindow();
    EXPECT_TRUE(windows_.Welcome().Click("xpButton2"));
  }

  // The way there: the main page's "Full report log", then "Save full report log".
  TForm12& OpenLogOptimizer() {
    EXPECT_TRUE(windows_.Main().Click("Button10"));
    EXPECT_TRUE(windows_.ReportManager().Visible());
    EXPECT_TRUE(windows_.ReportManager().Click("xpButton3"));
    EXPECT_TRUE(windows_.LogOptimizer().Visible());
    return windows_.LogOptimizer();
  }
  Button& MainButton(const char* name) { return windows_.Main().Get<Button>(name); }
  std::vector<std::string> Boxes() {
    std::vector<std::string> boxes;
    for (const MessageRequest& request : prompter_.Requests()) boxes.push_back(request.caption + ": " + request.text);
    return boxes;
  }

  sim::ScratchRoot root_;
  sim::SimMachine machine_{root_.Path()};
  StrictPrompter prompter_;
  App app_{machine_, prompter_};
  ProgramWindows windows_{app_};
  const std::string report_ = machine_.Files().ProgramFolder() + "Information.txt";
};

TEST_F(LogOptimizerTest, TheWindowAndItsBoxesMirrorTheOptions) {
  TForm12& form = OpenLogOptimizer();
  EXPECT_TRUE(form.Frame().stayOnTop);
  EXPECT_EQ(form.Frame().position, FormPosition::kScreenCenter);
  EXPECT_EQ(form.Get<GroupBox>("GroupBox1").Caption(), "Build log about");
  for (const char* box : {"xpCheckBox1", "xpCheckBox2", "xpCheckBox3", "xpCheckBox4"}) {
    EXPECT_TRUE(form.Get<CheckBox>(box).Checked()) << box;
  }
  EXPECT_TRUE(form.Click("xpCheckBox1"));
  EXPECT_TRUE(form.Click("xpCheckBox4"));
  EXPECT_FALSE(form.Options().startupFiles);
  EXPECT_FALSE(form.Options().infectedFiles);
  EXPECT_TRUE(form.Options().services && form.Options().processes);

  form.Get<GroupBox>("GroupBox1").SetCaption("changed");
  EXPECT_TRUE(form.Click("xpButton2"));
  EXPECT_FALSE(form.Visible());
  form.Show();
  EXPECT_EQ(form.Get<GroupBox>("GroupBox1").Caption(), "Build log about") << "set at every showing";
  EXPECT_FALSE(form.Options().startupFiles) << "kept for the whole run";
}

TEST_F(LogOptimizerTest, BuildLogAsksWritesTheReportAndOpensIt) {
  TForm12& form = OpenLogOptimizer();
  prompter_.Answer(MessageAnswer::kNo);
  EXPECT_TRUE(form.Click("xpButton1"));
  EXPECT_FALSE(form.Visible());
  EXPECT_FALSE(machine_.Files().Attributes(report_));
  EXPECT_TRUE(machine_.ShellTable().Opened().empty());

  // While the report is written the main window's buttons say so.
  std::vector<std::string> seen;
  app_.SetMessagePump([&] {
    if (!seen.empty()) return;
    seen = {MainButton("Button10").Caption(), MainButton("Button4").Enabled() ? "scan on" : "scan off",
            MainButton("Button7").Enabled() ? "update on" : "update off", form.Building() ? "building" : "idle"};
  });
  form.Show();
  prompter_.Answer(MessageAnswer::kYes);
  EXPECT_TRUE(form.Click("xpButton1"));
  EXPECT_EQ(seen, (std::vector<std::string>{"Abort log", "scan off", "update off", "building"}));
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Question: Do you want to build full report?",
                                               "Question: Do you want to build full report?"}));
  EXPECT_TRUE(machine_.Files().ReadFile(report_).value_or("").ends_with("Finished...\r\n"));
  ASSERT_EQ(machine_.ShellTable().Opened().size(), 1u);
  EXPECT_EQ(machine_.ShellTable().Opened()[0].first, report_);
  EXPECT_EQ(MainButton("Button10").Caption(), "Full report log");
  EXPECT_TRUE(MainButton("Button4").Enabled() && MainButton("Button7").Enabled());
  EXPECT_TRUE(windows_.Main().Enabled());
  EXPECT_FALSE(form.Building());
}

// The second press comes while the first build pumps its messages. The aborted build still
// ends its file and opens it; until it has, a third press starts no build of its own, and
// Scan for viruses and Update stay off.
TEST_F(LogOptimizerTest, ASecondPressAbortsAndNoNewBuildStartsUntilTheFileIsClosed) {
  // The index pumps before each running program: the presses come at the first.
  for (uint32_t id : {10u, 20u, 30u}) {
    const std::string path = "C:\\Programs\\p" + std::to_string(id) + ".exe";
    machine_.Files().PutFile(path, "a running program's body");
    machine_.ProcessTable().Add({.id = id, .executable = "p.exe", .fullPath = path});
  }
  TForm12& form = OpenLogOptimizer();
  EXPECT_TRUE(form.Click("xpCheckBox4"));
  // Both presses come in the first pump: the index stops at the first pump after an abort,
  // so the build pumps no more after it.
  bool pressed = false;
  std::vector<std::string> duringAbort;
  app_.SetMessagePump([&] {
    if (pressed) return;
    pressed = true;
    for (int press = 0; press < 2; ++press) {
      form.Show();
      EXPECT_TRUE(form.Click("xpButton1"));
      duringAbort.push_back(MainButton("Button10").Caption() +
                            (MainButton("Button4").Enabled() ? ", scan on" : ", scan off"));
    }
  });
  prompter_.Answer(MessageAnswer::kYes);
  EXPECT_TRUE(form.Click("xpButton1"));

  EXPECT_EQ(Boxes(),
            (std::vector<std::string>{"Question: Do you want to build full report?",
                                      "Information: Log process aborted!", "Information: Log process aborted!"}));
  EXPECT_EQ(duringAbort, (std::vector<std::string>{"Full report log, scan off", "Full report log, scan off"}));
  EXPECT_TRUE(machine_.Files().ReadFile(report_).value_or("").ends_with("\r\n\r\nFinished...\r\n"));
  EXPECT_EQ(machine_.ShellTable().Opened().size(), 1u);
  EXPECT_TRUE(MainButton("Button4").Enabled() && MainButton("Button7").Enabled());
}

// Showing the main window sets the abort flag, and a report without the scan has no scan
// to clear it: the build clears it itself, so its detail part lists every file.
TEST_F(LogOptimizerTest, AReportWithoutTheScanAfterTheMainWindowWasShownListsEveryFile) {
  for (uint32_t id : {10u, 20u}) {
    const std::string path = "C:\\Programs\\p" + std::to_string(id) + ".exe";
    machine_.Files().PutFile(path, "a running program's body");
    machine_.ProcessTable().Add({.id = id, .executable = "p.exe", .fullPath = path});
  }
  windows_.Main().Show();
  ASSERT_TRUE(app_.abortRequested);
  TForm12& form = OpenLogOptimizer();
  EXPECT_TRUE(form.Click("xpCheckBox4"));
  prompter_.Answer(MessageAnswer::kYes);
  EXPECT_TRUE(form.Click("xpButton1"));
  const std::string report = machine_.Files().ReadFile(report_).value_or("");
  EXPECT_EQ(app_.startupIndex.Count(), 2u);
  EXPECT_NE(report.find("\r\nDetail report: (2)\r\nProc C:\\Programs\\p10.exe["), std::string::npos) << report;
  EXPECT_TRUE(report.ends_with("Finished...\r\n"));
}

// While the report is built the main window's button reads "Abort log", and pressing it
// aborts the build; it opens the report manager only when no build runs.
TEST_F(LogOptimizerTest, TheMainWindowsAbortLogButtonAbortsTheBuild) {
  for (uint32_t id : {10u, 20u, 30u}) {
    const std::string path = "C:\\Programs\\p" + std::to_string(id) + ".exe";
    machine_.Files().PutFile(path, "a running program's body");
    machine_.ProcessTable().Add({.id = id, .executable = "p.exe", .fullPath = path});
  }
  TForm12& form = OpenLogOptimizer();
  EXPECT_TRUE(form.Click("xpCheckBox4"));
  windows_.ReportManager().Hide();
  bool pressed = false;
  std::string captionPressed;
  app_.SetMessagePump([&] {
    if (pressed) return;
    pressed = true;
    captionPressed = MainButton("Button10").Caption();
    EXPECT_TRUE(windows_.Main().Click("Button10"));
  });
  prompter_.Answer(MessageAnswer::kYes);
  EXPECT_TRUE(form.Click("xpButton1"));

  EXPECT_EQ(captionPressed, "Abort log");
  EXPECT_FALSE(windows_.ReportManager().Visible()) << "the press aborted, it opened nothing";
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Question: Do you want to build full report?",
                                               "Information: Log process aborted!"}));
  const std::string report = machine_.Files().ReadFile(report_).value_or("");
  EXPECT_EQ(report.find("Detail report"), std::string::npos) << report;
  EXPECT_TRUE(report.ends_with("Finished...\r\n"));
  EXPECT_EQ(MainButton("Button10").Caption(), "Full report log");
  EXPECT_TRUE(windows_.Main().Click("Button10"));
  EXPECT_TRUE(windows_.ReportManager().Visible());
}

// The main window stays live while a report is built. Its lists read the machine for
// themselves: a refresh pressed meanwhile leaves the report as it is without it.
TEST_F(LogOptimizerTest, RefreshesDuringABuildLeaveTheReportAsWithoutThem) {
  auto& files = machine_.Files();
  files.PutFile(files.ProgramFolder() + "RegBase.rgk",
                "1\r\n1\r\nSoftware\\Microsoft\\Windows\\CurrentVersion\\Run\r\nuser\r\n");
  auto run = machine_.GetRegistry().OpenKey(
      RegistryRoot::CurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\Run", KeyOpenMode::CreateIfMissing);
  ASSERT_TRUE(run && run->WriteValue("tray", {RegistryValueType::String, "C:\\Programs\\p10.exe"}));
  for (uint32_t id : {10u, 20u}) {
    const std::string path = "C:\\Programs\\p" + std::to_string(id) + ".exe";
    files.PutFile(path, "a running program's body");
    machine_.ProcessTable().Add({.id = id, .executable = "p.exe", .fullPath = path});
  }
  sim::SimService service;
  service.keyName = "demosvc";
  service.displayName = "Demo Service";
  service.config.binaryPath = "C:\\Programs\\p20.exe";
  service.state = ServiceState::Running;
  machine_.ServiceTable().Add(service);
  TForm12& form = OpenLogOptimizer();
  EXPECT_TRUE(form.Click("xpCheckBox4"));

  // The report without its "Generated at" line, which holds the time.
  auto build = [&](const std::function<void()>& press) {
    bool pressed = !press;
    app_.SetMessagePump([&] {
      if (pressed) return;
      pressed = true;
      press();
    });
    form.Show();
    prompter_.Answer(MessageAnswer::kYes);
    EXPECT_TRUE(form.Click("xpButton1"));
    app_.SetMessagePump(nullptr);
    EXPECT_TRUE(pressed);
    std::string report = files.ReadFile(report_).value_or("");
    const size_t second = report.find("\r\n");
    const size_t third = report.find("\r\n", second + 2);
    return second == std::string::npos || third == std::string::npos ? report : report.erase(second, third - second);
  };
  const std::string without = build(nullptr);
  ASSERT_NE(without.find("Running processes: (2)\r\nC:\\Programs\\p10.exe"), std::string::npos) << without;
  ASSERT_NE(without.find("Startup files:\r\n"), std::string::npos) << without;
  ASSERT_NE(without.find("Services: (1)"), std::string::npos) << without;
  TForm1& main = windows_.Main();
  const struct {
    const char* name;
    std::function<void()> press;
  } presses[] = {{"task list Refresh", [&] { main.TaskList().Button12Click(); }},
                 {"startup list Refresh", [&] { main.StartupList().Button15Click(); }},
                 {"services Refresh", [&] { main.Services().xpButton12Click(); }},
                 {"Task Manager", [&] { EXPECT_TRUE(main.Click("Button8")); }}};
  for (const auto& press : presses) {
    SCOPED_TRACE(press.name);
    EXPECT_EQ(build(press.press), without);
  }
}

TEST_F(LogOptimizerTest, AReportThatCannotBeWrittenIsReportedAndTheOldOneKept) {
  machine_.Files().PutFile(report_, "the earlier report\r\n");
  machine_.Files().LockFile(report_);
  TForm12& form = OpenLogOptimizer();
  bool mainEnabledDuringError = true;
  prompter_.onShow = [&](const MessageRequest& request) {
    if (request.icon == MessageIcon::kError) mainEnabledDuringError = windows_.Main().Enabled();
  };
  prompter_.Answer(MessageAnswer::kYes);
  EXPECT_TRUE(form.Click("xpButton1"));
  machine_.Files().UnlockFile(report_);

  ASSERT_EQ(prompter_.Requests().size(), 2u);
  const MessageRequest& error = prompter_.Requests()[1];
  EXPECT_EQ(error.caption, "Error");
  EXPECT_EQ(error.text, "Error writing log file!\rThe report written before is kept as it was.");
  EXPECT_EQ(error.icon, MessageIcon::kError);
  EXPECT_FALSE(mainEnabledDuringError);
  EXPECT_TRUE(windows_.Main().Enabled());
  EXPECT_EQ(machine_.Files().ReadFile(report_), "the earlier report\r\n");
  EXPECT_TRUE(machine_.ShellTable().Opened().empty());
  EXPECT_EQ(MainButton("Button10").Caption(), "Full report log");
}

TEST_F(LogOptimizerTest, ReportBugAndReportVirusOpenTheirPages) {
  EXPECT_TRUE(windows_.Main().Click("xpButton3"));
  EXPECT_TRUE(windows_.Main().Click("xpButton4"));
  ASSERT_EQ(machine_.ShellTable().Opened().size(), 2u);
  EXPECT_TRUE(machine_.ShellTable().Opened()[0].first.ends_with("/reportbug.php"));
  EXPECT_TRUE(machine_.ShellTable().Opened()[1].first.ends_with("/reportvirus.php"));
}

}  // namespace
}  // namespace sentrel
