// The quick scan on the main window's scan page while it runs: the lines and the log
// appear as the scan goes, Abort is in reach and ends it, and the page's buttons follow
// the scan's states.
#include "db/signature_database.h"
#include "engine/app.h"
#include "platform/sim/sim_machine.h"
#include "ui/controls.h"
#include "ui/main_window.h"
#include "ui/program_windows.h"
#include "ui/pump_script.h"
#include "ui/strict_prompter.h"
#include "ui/welcome_window.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sentrel {
namespace {

// Each test writes its own signature database, then opens the windows and leaves the welcome
// window for the main window.
class ScanPageTest : public testing::Test {
 protected:
  void Start(const std::vector<std::string>& lines) {
    // The database text is a header line, then the given lines, then the "_end" line, each ended
    // by CRLF.
    std::string text = "Sample database 2024-06-01, Upd 1\r\n";
    for (const auto& line : lines) text += line + "\r\n";
    text += "_end\r\n";
    SignatureDatabase database;
    database.Stream().Assign(text);
    ASSERT_TRUE(database.Save(machine_.GetFileSystem(), "C:\\Program Files\\Sentrel Pro\\files.dat"));
    ASSERT_TRUE(windows_.Create());
    windows_.ShowFirstWindow();
    // This click on the welcome window is what brings the tests to Main().
    ASSERT_TRUE(windows_.Welcome().Click("xpButton2"));
  }
  TForm1& Main() { return windows_.Main(); }
  CheckListBox& List1() { return Main().Get<CheckListBox>("List1"); }
  const std::vector<std::string>& Memo2() { return Main().Get<Memo>("Memo2").Lines(); }
  bool Enabled(const char* name) { return Main().Get<Button>(name).Enabled(); }

  sim::ScratchRoot root_;
  // The members are built in declaration order, so root_ exists before machine_ reads its path,
  // and app_ comes after machine_ and prompter_.
  sim::SimMachine machine_{root_.Path()};
  StrictPrompter prompter_;
  App app_{machine_, prompter_};
  ProgramWindows windows_{app_};
};

TEST_F(ScanPageTest, LinesAppearWhileTheScanRunsAndAbortEndsIt) {
  std::vector<std::string> lines = {"[Win32Root]"};
  // Six matching files give the scan more lines than the three checked mid-run, so it is still
  // running when Abort is clicked.
  for (int i = 0; i < 6; ++i) {
    const std::string name = "bad" + std::to_string(i) + ".exe";
    ASSERT_TRUE(machine_.Files().PutFile("C:\\Windows\\" + name, "more than ten bytes of program"));
    lines.push_back("[Bad." + std::to_string(i) + "]:" + name);
  }
  Start(lines);
  PumpScript pumps(app_);
  // -1 marks that the checks have not run yet. The guard in the lambda makes them run only once,
  // at the first pump where three lines exist.
  int seenWhileRunning = -1;
  pumps.EachPump([&] {
    if (List1().Count() < 3 || seenWhileRunning >= 0) return;
    // The header line and two alert lines, drawn while the scan goes on.
    seenWhileRunning = List1().Count();
    EXPECT_EQ(List1().Item(0).caption, "Scanning...");
    EXPECT_FALSE(List1().Item(0).enabled);
    EXPECT_EQ(List1().Item(1).caption, "Infected with Bad.0");
    EXPECT_TRUE(List1().Item(1).checked);
    EXPECT_EQ(Memo2().size(), 3u);
    EXPECT_FALSE(Enabled("Button1") || Enabled("Button2") || Main().Get<Button>("Button6").Visible());
    EXPECT_TRUE(Main().Click("Button3")) << "Abort is in reach while the scan runs";
  });
  // The Yes answers the question that Button4 asks before the scan starts.
  prompter_.Answer(MessageAnswer::kYes);
  ASSERT_TRUE(Main().Click("Button4"));

  // Three shows that the snapshot was taken while the scan was partway through.
  EXPECT_EQ(seenWhileRunning, 3);
  // The line read after the pump that took the click is still checked; then the scan ends.
  ASSERT_EQ(List1().Count(), 3);
  EXPECT_EQ(List1().Item(2).caption, "Infected with Bad.2");
  EXPECT_EQ(Main().Get<StatusBar>("sb1").PanelText(0), "Scan process aborted.");
  EXPECT_TRUE(Enabled("Button1") && Enabled("Button2") && Enabled("xpButton5"));
  EXPECT_FALSE(Enabled("Button3"));
  EXPECT_TRUE(Main().Get<Button>("Button6").Visible());
  EXPECT_EQ(prompter_.Requests().back().caption, "Alert");
  EXPECT_TRUE(Main().Enabled());
}

TEST_F(ScanPageTest, CleanScanLeavesTheDisabledCleanLine) {
  // No file exists at the listed path, so nothing matches and the scan ends clean.
  Start({"[Start]", "[Nothing]:C:\\nothing\\here.exe"});
  prompter_.Answer(MessageAnswer::kYes);
  ASSERT_TRUE(Main().Click("Button4"));
  ASSERT_EQ(List1().Count(), 1);
  EXPECT_EQ(List1().Item(0).caption, "Your computer is clean...");
  EXPECT_FALSE(List1().Item(0).enabled);
  // The log time is in 12-hour form, so either AM or PM may come before the message.
  EXPECT_TRUE(Memo2().back().ends_with(" PM: Your computer is clean!") ||
              Memo2().back().ends_with(" AM: Your computer is clean!"))
      << Memo2().back();
  EXPECT_FALSE(Enabled("Button2") || Enabled("xpButton5") || Enabled("Button3"));
  EXPECT_EQ(prompter_.Requests().back().text, "Your computer is clean from this kind of viruses!");
}

}  // namespace
}  // namespace sentrel
