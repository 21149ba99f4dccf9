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
#include "ui/strict_prompter.h"
#include "ui/welcome_window.h"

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
            MainButton("Button7").Enabled() ? "update on" : "update off", app_.reportInProgress ? "flag" : "no flag"};
  });
  form.Show();
  prompter_.Answer(MessageAnswer::kYes);
  EXPECT_TRUE(form.Click("xpButton1"));
  EXPECT_EQ(seen, (std::vector<std::string>{"Abort log", "scan off", "update off", "flag"}));
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Question: Do you want to build full report?",
                                               "Question: Do you want to build full report?"}));
  EXPECT_TRUE(machine_.Files().ReadFile(report_).value_or("").ends_with("Finished...\r\n"));
  ASSERT_EQ(machine_.ShellTable().Opened().size(), 1u);
  EXPECT_EQ(machine_.ShellTable().Opened()[0].first, report_);
  EXPECT_EQ(MainButton("Button10").Caption(), "Full report log");
  EXPECT_TRUE(MainButton("Button4").Enabled() && MainButton("Button7").Enabled());
  EXPECT_TRUE(windows_.Main().Enabled());
  EXPECT_FALSE(app_.reportInProgress);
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
