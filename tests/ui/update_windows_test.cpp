// The update as a person meets it in the windows: the "Update" button and its answers,
// the automatic check when the main window comes up and the action dialog after it, and
// the upgrade dialog from the question to the end of the program, or to its cancel.
#include "db/signature_database.h"
#include "engine/app.h"
#include "platform/sim/sim_machine.h"
#include "ui/action_dialog.h"
#include "ui/controls.h"
#include "ui/main_window.h"
#include "ui/program_windows.h"
#include "ui/strict_prompter.h"
#include "ui/upgrade_dialog.h"
#include "ui/welcome_window.h"
#include "update/update_check.h"
#include "update/update_fixture.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace sentrel {
namespace {

// The update server URL is written into the machine-wide options key. The list, signature and
// program are all served under it.
constexpr const char* kProgramFolder = "C:\\Program Files\\Sentrel Pro\\";
constexpr const char* kDate = "Sample database 2024-06-01, Upd 1";
constexpr const char* kNewerDate = "Sample database 2024-07-01, Upd 2";
constexpr const char* kNewerProgram = "Sentrel Pro v8 - SE (Build date: 01.01.2025)";
constexpr const char* kServer = "http://updates.test:8080";
constexpr const char* kOptionsKey = "Software\\Valdane Solutions\\Sentrel Pro\\Options";

// Builds an update list as CRLF-separated lines: product, database date, program version, then
// fixed filler lines. The check compares the date and version against the installed database and
// the program's own version string.
std::string List(const std::string& date, const std::string& version, const std::string& product = "Sentrel Pro") {
  return product + "\r\n" + date + "\r\n" + version + "\r\nanything\r\n0\r\n\r\n";
}

// A program folder with its database, and the program pointed at the test server.
void PrepareMachine(sim::SimMachine& machine) {
  // The database's first line is kDate. A list carrying kDate therefore offers nothing newer,
  // while kNewerDate does.
  SignatureDatabase database;
  database.Stream().Assign(std::string(kDate) + "\r\n[Start]\r\n_end\r\n");
  EXPECT_TRUE(database.Save(machine.GetFileSystem(), std::string(kProgramFolder) + "files.dat"));
  // The per-user options key is created empty here. Without it, the later OpenKey without
  // CreateIfMissing would fail.
  EXPECT_TRUE(machine.GetRegistry().OpenKey(RegistryRoot::CurrentUser, kOptionsKey, KeyOpenMode::CreateIfMissing));
  auto key = machine.GetRegistry().OpenKey(RegistryRoot::LocalMachine, kOptionsKey, KeyOpenMode::CreateIfMissing);
  EXPECT_TRUE(key && key->WriteString(std::string(kUpdateServerValue), kServer));
}

class UpdateWindowsTest : public testing::Test {
 protected:
  UpdateWindowsTest() { PrepareMachine(machine_); }

  void ServeList(const std::string& list) { test_support::ServeSignedList(machine_.Web(), kServer, list); }

  // Creates every window, shows the welcome window and clicks xpButton2 to move on to the main
  // window. Callers then drive the main window.
  TForm1& StartToMainWindow() {
    EXPECT_TRUE(windows_.Create());
    windows_.ShowFirstWindow();
    EXPECT_TRUE(windows_.Welcome().Click("xpButton2"));
    return windows_.Main();
  }

  // Lets the running downloads end and their events run, as the event loop would.
  void PumpUntil(const std::function<bool()>& done) {
    // The 20-second limit turns a hung download into a failed assertion instead of a hung test
    // run. The 2 ms sleep gives the download threads time between pumps.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < limit) {
      app_.PumpMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(done()) << "the downloads did not end";
  }

  bool Exists(const std::string& name) {
    return machine_.GetFileSystem().FileLength(kProgramFolder + name).has_value();
  }

  sim::ScratchRoot root_;
  // Default member initializers run in declaration order. Each member depends on the one above it.
  sim::SimMachine machine_{root_.Path()};
  StrictPrompter prompter_;
  App app_{machine_, prompter_};
  ProgramWindows windows_{app_};
};

// Each case builds its own machine, prompter, app and windows, so scripted answers and recorded
// boxes never carry over between cases.
TEST_F(UpdateWindowsTest, UpdateButtonAnswersForTheCheckItStarted) {
  struct Case {
    const char* what;
    std::optional<std::string> list;  // nothing: the server does not answer
    std::vector<MessageAnswer> answers;
    std::vector<std::string> captions;  // of every box, in order
    std::string lastText;
  };
  const std::string connectionError =
      "Cannot upgrade, please check your internet connection.\r\rTips:\r1. Check if some firewall is disable Sentrel "
      "Pro internet connection.\r2. Open Microsoft Internet Explorer and Turn off option Work offline if it is "
      "active.\r3. Make sure that you have latest Microsoft Internet Explorer version.";
  // With the same date and version, the check only informs. A wrong product line and an
  // unreachable server both give the same connection error. A newer date asks one question, which
  // the case declines.
  const Case cases[] = {
      {"nothing newer",
       List(kDate, std::string(kProgramVersionString)),
       {},
       {"Information"},
       "Your version is already upgraded!"},
      {"not an update list",
       List(kDate, std::string(kProgramVersionString), "Sentrel"),
       {},
       {"Connection error"},
       connectionError},
      {"no server", std::nullopt, {}, {"Connection error"}, connectionError},
      {"a newer database, declined",
       List(kNewerDate, std::string(kProgramVersionString)),
       {MessageAnswer::kNo},
       {"Information"},
       "Your database is out of date, do you wan\x92\x92t to upgrade it?\rDownload database updating " +
           std::string(kNewerDate)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim::ScratchRoot root;
    sim::SimMachine machine(root.Path());
    PrepareMachine(machine);
    if (c.list) test_support::ServeSignedList(machine.Web(), kServer, *c.list);
    StrictPrompter prompter;
    for (MessageAnswer answer : c.answers) prompter.Answer(answer);
    App app(machine, prompter);
    ProgramWindows windows(app);
    ASSERT_TRUE(windows.Create());
    windows.ShowFirstWindow();
    ASSERT_TRUE(windows.Welcome().Click("xpButton2"));

    // Button7 starts the check by hand.
    ASSERT_TRUE(windows.Main().Click("Button7"));

    std::vector<std::string> captions;
    for (const MessageRequest& box : prompter.Requests()) {
      captions.push_back(box.caption);
      EXPECT_TRUE(box.topmost && box.foreground) << box.text;
    }
    EXPECT_EQ(captions, c.captions);
    ASSERT_FALSE(prompter.Requests().empty());
    EXPECT_EQ(prompter.Requests().back().text, c.lastText);
    // Whatever the outcome, the main window and its Update button are enabled again once the last
    // box is closed.
    EXPECT_TRUE(windows.Main().Enabled());
    EXPECT_TRUE(windows.Main().Get<Button>("Button7").Enabled());
  }
}

// The per-user value "0" is written as 1 or 0 per case. Only a newer list together with a value of
// 1 arms the action dialog's timer. The current list, even with 1, leaves it off because nothing
// was found.
TEST_F(UpdateWindowsTest, ShowingTheMainWindowChecksAfterTwoSecondsAndAFindingBringsTheActionDialog) {
  struct Case {
    const char* list;
    bool showActionDialog;  // c1
    bool actionTimerRuns;
  };
  const std::string newer = List(kNewerDate, std::string(kProgramVersionString));
  const std::string current = List(kDate, std::string(kProgramVersionString));
  const Case cases[] = {{newer.c_str(), true, true}, {newer.c_str(), false, false}, {current.c_str(), true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.list) + (c.showActionDialog ? " c1 checked" : " c1 cleared"));
    sim::ScratchRoot root;
    sim::SimMachine machine(root.Path());
    PrepareMachine(machine);
    auto key = machine.GetRegistry().OpenKey(RegistryRoot::CurrentUser, kOptionsKey);
    ASSERT_TRUE(key && key->WriteDword("0", c.showActionDialog ? 1 : 0));
    test_support::ServeSignedList(machine.Web(), kServer, c.list);
    StrictPrompter prompter;
    // The newer list leads to a database question, answered No. The current list asks nothing, and
    // an unused scripted answer would fail the StrictPrompter on destruction.
    if (std::string(c.list) == newer) prompter.Answer(MessageAnswer::kNo);  // the database question
    App app(machine, prompter);
    ProgramWindows windows(app);
    ASSERT_TRUE(windows.Create());
    windows.ShowFirstWindow();
    ASSERT_TRUE(windows.Welcome().Click("xpButton2"));
    Timer& timer3 = windows.Main().Get<Timer>("Timer3");
    ASSERT_TRUE(timer3.Running());
    EXPECT_EQ(timer3.Interval(), 2000);
    // Nothing is fetched while Timer3 is only armed. The tick then fetches the list and its
    // signature, in that order, and stops the timer.
    EXPECT_TRUE(machine.Web().Requests().empty()) << "nothing is fetched before the tick";

    ASSERT_TRUE(timer3.Tick());

    EXPECT_FALSE(timer3.Running());
    EXPECT_EQ(machine.Web().Requests(), (std::vector<std::string>{std::string(kServer) + "/updr2/list.htm",
                                                                  std::string(kServer) + "/updr2/list.htm.minisig"}));
    Timer& actionTimer = windows.Action().Get<Timer>("Timer1");
    EXPECT_EQ(actionTimer.Running(), c.actionTimerRuns);
    EXPECT_EQ(actionTimer.Interval(), 1000);
    // The remaining steps apply only to the case whose action timer runs. Its tick shows the
    // action dialog and disables the main window.
    if (!c.actionTimerRuns) continue;
    ASSERT_TRUE(actionTimer.Tick());
    EXPECT_FALSE(actionTimer.Running()) << "one shot";
    EXPECT_TRUE(windows.Action().Visible());
    EXPECT_FALSE(windows.Main().Enabled());
  }
}

TEST_F(UpdateWindowsTest, YesToTheNewerProgramDownloadsItStartsItAndEndsWithCodeOne) {
  ServeList(List(kDate, kNewerProgram));
  const std::string image(40960, 'X');
  // The program image is served with a signature whose comment names kNewerProgram, the version
  // the list offers.
  test_support::ServeSigned(machine_.Web(), std::string(kServer) + "/updr2/senxt.htm", image,
                            ProgramSignatureComment(kNewerProgram));
  TForm1& main = StartToMainWindow();
  TForm4& upgrade = windows_.Upgrade();
  bool mainDisabledWhileAsked = false;
  bool dialogShownAtQuestion = true;
  // The hook records state only at the Information question. There, the main window is already
  // disabled while the upgrade dialog is still hidden.
  prompter_.onShow = [&](const MessageRequest& box) {
    if (box.caption != "Information") return;
    mainDisabledWhileAsked = !main.Enabled();
    dialogShownAtQuestion = upgrade.Visible();
  };
  prompter_.Answer(MessageAnswer::kYes);
  std::vector<int> positions;
  // The init-capture copies the dialog's own progress handler before it is replaced. Calling that
  // copy first keeps the bar moving, so the position read afterwards reflects this piece.
  upgrade.Get1().onProgress = [&, progress = upgrade.Get1().onProgress](uint64_t total, uint64_t received) {
    progress(total, received);
    positions.push_back(upgrade.Get<ProgressBar>("pb1").Position());
  };

  ASSERT_TRUE(main.Get<Timer>("Timer3").Tick());

  EXPECT_TRUE(mainDisabledWhileAsked);
  EXPECT_FALSE(dialogShownAtQuestion);
  ASSERT_EQ(prompter_.Requests().size(), 1u);
  EXPECT_EQ(prompter_.Requests()[0].text,
            "Your program version is out of date, do you want to upgrade it?\rYour "
            "version is " +
                std::string(kProgramVersionString) + "\rNew version is " + kNewerProgram);
  EXPECT_TRUE(upgrade.Visible());
  EXPECT_EQ(upgrade.Caption(), "Upgrading...");
  EXPECT_EQ(upgrade.Get<Label>("Label1").Caption(), std::string("New version is ") + kNewerProgram);
  EXPECT_FALSE(main.Enabled()) << "the main window waits for the dialog";
  // While the program upgrades, the action dialog's timer is not started.
  EXPECT_FALSE(windows_.Action().Get<Timer>("Timer1").Running()) << "no action dialog while the program upgrades";

  // The run ends by terminating the app with exit code 1, after the Finished box. The downloaded
  // file is opened through the shell with no parameters.
  PumpUntil([&] { return app_.Terminated(); });

  EXPECT_EQ(app_.ExitCode(), 1);
  ASSERT_EQ(prompter_.Requests().size(), 2u);
  const MessageRequest& done = prompter_.Requests()[1];
  EXPECT_EQ(done.text, "Sentrel Pro is upgraded!");
  EXPECT_EQ(done.caption, "Finished");
  EXPECT_EQ(done.icon, MessageIcon::kInformation);
  EXPECT_TRUE(done.topmost && done.foreground);
  EXPECT_EQ(upgrade.Get<Label>("Label2").Caption(), "Finished...");
  ASSERT_FALSE(positions.empty());
  EXPECT_EQ(positions.back(), 100) << "the last piece fills the bar";
  EXPECT_EQ(machine_.ShellTable().Opened(),
            (std::vector<std::pair<std::string, std::string>>{{std::string(kProgramFolder) + "senxt.exe", ""}}));
  EXPECT_EQ(machine_.GetFileSystem().ReadFile(std::string(kProgramFolder) + "senxt.exe"), image);
  // list.htm remains in the program folder after the upgrade.
  EXPECT_TRUE(Exists("list.htm")) << "the list stays while the program upgrades";
}

// A running download that a person stops: Cancel asks, and the close that follows asks
// again; the close box asks once.
TEST_F(UpdateWindowsTest, CancelAndTheCloseBoxAskBeforeTheDownloadIsAbandoned) {
  struct Case {
    const char* what;
    bool byCancel;
    std::vector<MessageAnswer> answers;
    bool dialogStays;
    bool mainEnabled;
    bool upgradeFileGone;
  };
  // Columns: whether Cancel is used, the scripted answers, whether the dialog stays, whether the
  // main window is enabled, and whether the target file is gone. Yes to Cancel deletes the file
  // even when the following close is then declined.
  const Case cases[] = {
      {"Cancel, Yes, then No to the close", true, {MessageAnswer::kYes, MessageAnswer::kNo}, true, false, true},
      {"Cancel, Yes, Yes", true, {MessageAnswer::kYes, MessageAnswer::kYes}, false, true, true},
      {"Cancel, No", true, {MessageAnswer::kNo}, true, false, false},
      {"close box, Yes", false, {MessageAnswer::kYes}, false, true, true},
      {"close box, No", false, {MessageAnswer::kNo}, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim::ScratchRoot root;
    sim::SimMachine machine(root.Path());
    PrepareMachine(machine);
    // A slow server: the download is still running when the person stops it.
    sim::SimPage page;
    page.body = std::string(20000, 'X');
    page.pieceDelay = std::chrono::milliseconds(20);
    machine.Web().ServePage("http://updates.test/updr2/senxt.htm", page);
    // An earlier whole download lies there.
    ASSERT_TRUE(machine.Files().PutFile(std::string(kProgramFolder) + "senxt.exe", "an earlier whole download"));
    StrictPrompter prompter;
    App app(machine, prompter);
    ProgramWindows windows(app);
    ASSERT_TRUE(windows.Create());
    TForm4& upgrade = windows.Upgrade();
    windows.Main().Show();
    upgrade.StartUpgrade("New version is 8", "http://updates.test/updr2/senxt.htm",
                         std::string(kProgramFolder) + "senxt.exe");
    // Starting the upgrade disables the main window before any answer is given.
    ASSERT_FALSE(windows.Main().Enabled());
    for (MessageAnswer answer : c.answers) prompter.Answer(answer);

    if (c.byCancel) {
      ASSERT_TRUE(upgrade.Click("xpButton1"));
    } else {
      upgrade.Close();
    }

    // One box per scripted answer: Cancel asks, and a Yes then leads to a close that asks again.
    // The close box asks only once.
    EXPECT_EQ(prompter.Requests().size(), c.answers.size());
    for (const MessageRequest& box : prompter.Requests()) {
      EXPECT_EQ(box.text, "Do you want to abort current process?");
      EXPECT_EQ(box.caption, "Question");
      EXPECT_EQ(box.icon, MessageIcon::kQuestion);
      EXPECT_EQ(box.buttons, MessageButtons::kYesNo);
    }
    EXPECT_EQ(upgrade.Visible(), c.dialogStays);
    EXPECT_EQ(windows.Main().Enabled(), c.mainEnabled);
    EXPECT_EQ(!machine.GetFileSystem().FileLength(std::string(kProgramFolder) + "senxt.exe").has_value(),
              c.upgradeFileGone);
    // After an abort, the transfer stops at its next piece. Nothing is started, and late pieces do
    // not bring the file back.
    if (c.upgradeFileGone) {
      const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (upgrade.Get1().Running() && std::chrono::steady_clock::now() < limit) app.PumpMessages();
      EXPECT_FALSE(upgrade.Get1().Running()) << "the transfer stops at its next piece";
      EXPECT_FALSE(app.Terminated());
      EXPECT_TRUE(machine.ShellTable().Opened().empty());
      EXPECT_FALSE(machine.GetFileSystem().FileLength(std::string(kProgramFolder) + "senxt.exe").has_value());
    }
  }
}

TEST_F(UpdateWindowsTest, UpgradeDialogIsCreatedHiddenWithItsDesignAndADownloadThatDoesNotWait) {
  ASSERT_TRUE(windows_.Create());
  TForm4& upgrade = windows_.Upgrade();

  EXPECT_FALSE(upgrade.Visible());
  EXPECT_EQ(upgrade.Caption(), "Upgrading...");
  EXPECT_EQ(upgrade.Frame().clientWidth, 328);
  EXPECT_EQ(upgrade.Frame().clientHeight, 107);
  EXPECT_EQ(upgrade.Frame().position, FormPosition::kMainFormCenter);
  EXPECT_FALSE(upgrade.Frame().resizable);
  EXPECT_TRUE(upgrade.Frame().minimizeBox);
  EXPECT_FALSE(upgrade.Frame().maximizeBox);
  EXPECT_EQ(upgrade.Get<ProgressBar>("pb1").Minimum(), 0);
  EXPECT_EQ(upgrade.Get<ProgressBar>("pb1").Maximum(), 100);
  // The dialog's downloader fetches text rather than binary data, does not block the caller, skips
  // the cache and caps the length at kMaxProgramDownloadLength.
  EXPECT_FALSE(upgrade.Get1().binaryData);
  EXPECT_FALSE(upgrade.Get1().waitThread);
  EXPECT_FALSE(upgrade.Get1().useCache);
  EXPECT_EQ(upgrade.Get1().maxLength, kMaxProgramDownloadLength);
}

TEST_F(UpdateWindowsTest, ProgressFillsTheBarInWholePercentsAndNamesTheBytes) {
  struct Case {
    uint64_t total;
    uint64_t received;
    int position;
    const char* label;
  };
  // Position is received*100/total, truncated. 2048*100/40960 gives 5, and 40959 gives 99.99,
  // which becomes 99. 150 of 100 is held at 100, and a total of 0 gives 0. The label shows the raw
  // byte counts in every case.
  const Case cases[] = {
      {40960, 2048, 5, "Downloading 2048/40960 bytes."},
      {40960, 40959, 99, "Downloading 40959/40960 bytes."},
      {40960, 40960, 100, "Downloading 40960/40960 bytes."},
      {100, 150, 100, "Downloading 150/100 bytes."},
      {0, 4097, 0, "Downloading 4097/0 bytes."},
  };
  ASSERT_TRUE(windows_.Create());
  TForm4& upgrade = windows_.Upgrade();
  for (const Case& c : cases) {
    upgrade.Get1Progress(c.total, c.received);
    EXPECT_EQ(upgrade.Get<ProgressBar>("pb1").Position(), c.position) << c.label;
    EXPECT_EQ(upgrade.Get<Label>("Label2").Caption(), c.label);
  }
}

// Neither a transfer that fails nor one whose server announced no length starts
// anything: the dialog stays up for the person to close.
TEST_F(UpdateWindowsTest, AnUnfinishedTransferLeavesTheDialogUpAndTheProgramRunning) {
  struct Case {
    const char* what;
    std::optional<uint64_t> announced;
    const char* label;
  };
  // When 50000 bytes are announced but only 30000 arrive, the label reads "Transfer failed.". An
  // announced length of 0 leaves the plain progress text for 30000/0. Neither case starts anything
  // or shows a box.
  const Case cases[] = {
      {"the server closes early", 50000, "Transfer failed."},
      {"no length announced", 0, "Downloading 30000/0 bytes."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim::ScratchRoot root;
    sim::SimMachine machine(root.Path());
    PrepareMachine(machine);
    machine.Web().Serve("http://updates.test/updr2/senxt.htm", std::string(30000, 'X'), c.announced);
    StrictPrompter prompter;
    App app(machine, prompter);
    ProgramWindows windows(app);
    ASSERT_TRUE(windows.Create());
    TForm4& upgrade = windows.Upgrade();
    upgrade.StartUpgrade("New version is 8", "http://updates.test/updr2/senxt.htm",
                         std::string(kProgramFolder) + "senxt.exe");

    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (upgrade.Get1().Running() && std::chrono::steady_clock::now() < limit) app.PumpMessages();

    EXPECT_FALSE(upgrade.Get1().Running());
    EXPECT_TRUE(upgrade.Visible());
    EXPECT_EQ(upgrade.Get<Label>("Label2").Caption(), c.label);
    EXPECT_FALSE(app.Terminated());
    EXPECT_TRUE(machine.ShellTable().Opened().empty());
    EXPECT_TRUE(prompter.Requests().empty());
  }
}

// A program that is not the one the list offered, signed by the update key, is never
// started: the file goes, the person is told why, and the running program goes on.
TEST_F(UpdateWindowsTest, ANewerProgramWithoutItsSignatureIsNeverStarted) {
  const std::string image(40960, 'X');
  const std::string url = std::string(kServer) + "/updr2/senxt.htm";
  struct Case {
    const char* what;
    std::optional<std::string> signature;  // nothing: none served
  };
  // The cases cover no signature at all, a valid signature naming another version, a signature
  // over different bytes, and bytes that are not a signature. Each must be refused.
  const Case cases[] = {
      {"unsigned", std::nullopt},
      {"signed for another version",
       test_support::SignatureOf(image, ProgramSignatureComment("Sentrel Pro v9 - SE (Build date: 01.01.2030)"))},
      {"signature of another program", test_support::SignatureOf(image + "!", ProgramSignatureComment(kNewerProgram))},
      {"not a signature", std::string("MZ")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim::ScratchRoot root;
    sim::SimMachine machine(root.Path());
    PrepareMachine(machine);
    test_support::ServeSignedList(machine.Web(), kServer, List(kDate, kNewerProgram));
    machine.Web().Serve(url, image);
    if (c.signature) machine.Web().Serve(url + ".minisig", *c.signature);
    StrictPrompter prompter;
    prompter.Answer(MessageAnswer::kYes);
    App app(machine, prompter);
    ProgramWindows windows(app);
    ASSERT_TRUE(windows.Create());
    windows.ShowFirstWindow();
    ASSERT_TRUE(windows.Welcome().Click("xpButton2"));
    ASSERT_TRUE(windows.Main().Get<Timer>("Timer3").Tick());
    TForm4& upgrade = windows.Upgrade();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The loop waits both for the transfer to stop and for the second box, the refusal. That box
    // comes after the download ends.
    while ((upgrade.Get1().Running() || prompter.Requests().size() < 2) && std::chrono::steady_clock::now() < limit)
      app.PumpMessages();

    EXPECT_FALSE(app.Terminated());
    EXPECT_TRUE(machine.ShellTable().Opened().empty());
    // The refused download is deleted from the program folder. The label and the error box give
    // the same first line of explanation.
    EXPECT_FALSE(machine.GetFileSystem().FileLength(std::string(kProgramFolder) + "senxt.exe").has_value());
    EXPECT_EQ(upgrade.Get<Label>("Label2").Caption(), "The new program was not taken.");
    ASSERT_EQ(prompter.Requests().size(), 2u);
    EXPECT_TRUE(prompter.Requests()[1].text.starts_with("The new program was not taken.\r"));
    EXPECT_EQ(prompter.Requests()[1].icon, MessageIcon::kError);
  }
}

}  // namespace
}  // namespace sentrel
