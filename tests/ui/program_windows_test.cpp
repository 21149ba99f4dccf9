// The windows of the program as a person meets them: the start, the welcome window, the
// main window's pages, its questions and hints, and the action dialog.
#include "ui/program_windows.h"

#include "core/message_table.h"
#include "db/signature_database.h"
#include "engine/app.h"
#include "engine/fixed_texts.h"
#include "journal/fix_journal.h"
#include "platform/sim/sim_machine.h"
#include "ui/action_dialog.h"
#include "ui/controls.h"
#include "ui/form_pins.h"
#include "ui/log_optimizer.h"
#include "ui/main_window.h"
#include "ui/quarantine_manager.h"
#include "ui/report_manager.h"
#include "ui/runtime_manager.h"
#include "ui/strict_prompter.h"
#include "ui/upgrade_dialog.h"
#include "ui/welcome_window.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sentrel {
namespace {

// The fixture saves its database file here, and the missing-database test deletes it from the same
// place.
constexpr const char* kDatabasePath = "C:\\Program Files\\Sentrel Pro\\files.dat";
// Key under the current user that holds the action dialog's check box state in a DWORD value named
// "0".
constexpr const char* kOptionsKey = "Software\\Valdane Solutions\\Sentrel Pro\\Options";

// Builds an OS version record for the refusal table. Only platform, major, minor and service pack
// vary from case to case; productType is always 1, and an omitted service pack is an empty string.
OsVersionRecord Version(uint32_t platform, uint32_t major, uint32_t minor, std::string servicePack = "") {
  OsVersionRecord record;
  record.platformId = platform;
  record.majorVersion = major;
  record.minorVersion = minor;
  record.servicePack = std::move(servicePack);
  record.productType = 1;
  return record;
}

// Each test gets a fresh simulated machine, a prompter that records every message box it is asked
// to show, an App over both, and the program's windows over the App.
class ProgramWindowsTest : public testing::Test {
 protected:
  // Every test except the missing-database one starts with a database whose first line is the
  // header that the status bar and Label2 later show.
  ProgramWindowsTest() { PutDatabase("Sample database 2024-06-01, Upd 1\r\n[Start]\r\n"); }

  // ASSERT_TRUE inside a void helper returns only from this helper. A failed save is still
  // reported, but the calling test keeps running.
  void PutDatabase(const std::string& text) {
    SignatureDatabase database;
    database.Stream().Assign(text);
    ASSERT_TRUE(database.Save(machine_.GetFileSystem(), kDatabasePath));
  }

  // A normal start up to the welcome window, then continue.
  TForm1& StartToMainWindow() {
    // EXPECT is used rather than ASSERT because gtest's fatal assertions need a void function, and
    // this helper returns a reference.
    EXPECT_TRUE(windows_.Create());
    windows_.ShowFirstWindow();
    // Pressing Continue on the welcome window is the only way these tests bring up the main window
    // during a normal start.
    EXPECT_TRUE(windows_.Welcome().Click("xpButton2"));
    return windows_.Main();
  }

  // Panels are counted from 0. The tests find the hover hint in panel 0, the title in panel 1 and
  // the "Last Update:" text in panel 2.
  std::string StatusText(int panel) { return windows_.Main().Get<StatusBar>("sb1").PanelText(panel); }
  int ActivePage() { return windows_.Main().Get<PageControl>("Note1").ActivePageIndex(); }

  // Members are built in the order they are declared. The machine needs the scratch root, the App
  // needs the machine and prompter, and the windows need the App, so this order must not change.
  // They are destroyed in reverse order.
  sim::ScratchRoot root_;
  sim::SimMachine machine_{root_.Path()};
  StrictPrompter prompter_;
  App app_{machine_, prompter_};
  ProgramWindows windows_{app_};
};

// Each case builds its own machine, App and windows, because a refused start terminates the App
// and that cannot be undone for the next case.
TEST_F(ProgramWindowsTest, OldWindowsVersionsAreRefusedBeforeAnyWindowIsShown) {
  struct Case {
    OsVersionRecord version;
    bool refused;
  };
  // The table pins which versions are refused and which are accepted. A refused case expects
  // exactly one error box and exit code 1.
  const Case cases[] = {
      {Version(2, 5, 0, "Service Pack 4"), true},
      {Version(1, 4, 10, " A"), true},
      {Version(1, 4, 10), true},
      {Version(1, 4, 90 + 1), true},
      {Version(1, 4, 0, " B"), true},
      {Version(2, 5, 2), false},
      {Version(2, 4, 0), false},
      {Version(2, 5, 1, "Service Pack 3"), false},
  };
  for (const Case& c : cases) {
    sim::ScratchRoot root;
    sim::SimMachine machine(root.Path());
    machine.System().SetOsVersion(c.version);
    StrictPrompter prompter;
    App app(machine, prompter);
    ProgramWindows windows(app);

    const bool created = windows.Create();

    EXPECT_EQ(created, !c.refused);
    EXPECT_EQ(app.Terminated(), c.refused);
    // No window may be visible after Create, whether or not the version was accepted, because
    // showing the first window is a separate step.
    for (Form* form : windows.Windows()) EXPECT_FALSE(form->Visible()) << form->DesignName();
    if (!c.refused) continue;
    EXPECT_EQ(app.ExitCode(), 1);
    // Only the first two windows in creation order exist when the refusal happens, so the version
    // check runs after the main window is created and before the rest.
    EXPECT_EQ(windows.Windows().size(), 2u) << "nothing is created after the main window";
    ASSERT_EQ(prompter.Requests().size(), 1u);
    const MessageRequest& box = prompter.Requests()[0];
    EXPECT_EQ(box.text, "Sentrel Pro v4 only supports Microsoft Windows XP, Vista and Win7 platform.");
    EXPECT_EQ(box.caption, "Sentrel Pro");
    EXPECT_EQ(box.icon, MessageIcon::kError);
    EXPECT_EQ(box.buttons, MessageButtons::kOk);
    EXPECT_EQ(box.kind, MessageKind::kMessageBox);
    // The refusal box must be topmost and in the foreground, since no program window is visible to
    // carry it.
    EXPECT_TRUE(box.topmost);
    EXPECT_TRUE(box.foreground);
  }
}

// Entry 61 of the table is replaced, yet the box must still show the built-in text, so the refusal
// does not read its text from the message table.
TEST_F(ProgramWindowsTest, RefusalSpeaksTheBuiltInTextWhateverTheTable) {
  machine_.System().SetOsVersion(Version(2, 5, 0));
  ASSERT_TRUE(app_.Messages().Replace(61, "Translated refusal"));

  EXPECT_FALSE(windows_.Create());

  ASSERT_EQ(prompter_.Requests().size(), 1u);
  EXPECT_EQ(prompter_.Requests()[0].text, MessageTable::BuiltIn(MessageId::kUnsupportedWindows));
}

// Create builds all nine windows but shows none of them. ShowFirstWindow then shows only the
// welcome window, with the main window's page control on its default page.
TEST_F(ProgramWindowsTest, WindowsAreCreatedInTheirOrderAndTheWelcomeWindowComesUpFirst) {
  ASSERT_TRUE(windows_.Create());
  std::vector<std::string> names;
  for (Form* form : windows_.Windows()) names.push_back(form->DesignName());
  EXPECT_EQ(names, (std::vector<std::string>{"TFormW", "TForm1", "TForm2", "TForm4", "TForm9", "TfrmMain", "TForm12",
                                             "TFormR", "TFormA"}));
  // Create sets this flag on the App. Later, the main window's Show reads it to decide whether to
  // start the update timer.
  EXPECT_TRUE(app_.upgradeDialogCreated) << "the upgrade dialog records that it exists";
  EXPECT_FALSE(windows_.Upgrade().Visible());

  windows_.ShowFirstWindow();

  EXPECT_TRUE(windows_.Welcome().Visible());
  EXPECT_FALSE(windows_.Main().Visible());
  EXPECT_EQ(ActivePage(), TForm1::kDefaultPage);
  EXPECT_TRUE(prompter_.Requests().empty());
}

// The database header appears in two places with the same "Last Update: " prefix. ReadDatabaseDate
// returns that first line without its line break.
TEST_F(ProgramWindowsTest, DatabaseDateIsShownInTheStatusBarAndOnTheFirstPage) {
  TForm1& main = StartToMainWindow();

  EXPECT_EQ(StatusText(2), "Last Update: Sample database 2024-06-01, Upd 1");
  EXPECT_EQ(main.Get<Label>("Label2").Caption(), "Last Update: Sample database 2024-06-01, Upd 1");
  EXPECT_EQ(StatusText(1), "Sentrel Pro - SE");
  EXPECT_EQ(app_.Database().ReadDatabaseDate(), "Sample database 2024-06-01, Upd 1");
}

// A missing database does not stop the start. Create reports it once in a toolkit error box naming
// the file and still returns true, and that box comes before any window is shown.
TEST_F(ProgramWindowsTest, MissingDatabaseIsReportedInTheToolkitBoxAndTheProgramStillStarts) {
  ASSERT_TRUE(machine_.GetFileSystem().DeleteFile(kDatabasePath));

  ASSERT_TRUE(windows_.Create());

  ASSERT_EQ(prompter_.Requests().size(), 1u);
  const MessageRequest& box = prompter_.Requests()[0];
  EXPECT_EQ(box.kind, MessageKind::kToolkitError);
  EXPECT_EQ(box.caption, fixed_text::kApplicationTitle);
  EXPECT_EQ(box.icon, MessageIcon::kError);
  EXPECT_NE(box.text.find("files.dat"), std::string::npos) << box.text;
  EXPECT_FALSE(windows_.Welcome().Visible()) << "the box comes before the welcome window";

  windows_.ShowFirstWindow();
  EXPECT_TRUE(windows_.Welcome().Visible());
  // The database text stays empty, and panel 2 must show the bare prefix rather than anything the
  // reader produced from an empty file.
  EXPECT_TRUE(app_.Database().Text().empty());
  EXPECT_TRUE(windows_.Welcome().Click("xpButton2"));
  EXPECT_EQ(StatusText(2), "Last Update: ") << "no date, not the reader's end mark";
}

// The order matters: the main window appears while the welcome window is still up, and only then
// is the welcome window hidden. Hiding it must not count as closing it, because closing the
// welcome window ends the program.
TEST_F(ProgramWindowsTest, ContinueShowsTheMainWindowThenHidesTheWelcomeWindow) {
  ASSERT_TRUE(windows_.Create());
  windows_.ShowFirstWindow();
  bool welcomeVisibleWhileMainAppeared = false;
  // The init-capture copies the original onShow handler before it is replaced. The wrapper records
  // the welcome window's visibility and then runs the original, so the main window's own show
  // logic still happens.
  windows_.Main().onShow = [&, show = windows_.Main().onShow] {
    welcomeVisibleWhileMainAppeared = windows_.Welcome().Visible();
    show();
  };

  ASSERT_TRUE(windows_.Welcome().Click("xpButton2"));

  EXPECT_TRUE(welcomeVisibleWhileMainAppeared);
  EXPECT_TRUE(windows_.Main().Visible());
  EXPECT_FALSE(windows_.Welcome().Visible());
  EXPECT_FALSE(app_.Terminated()) << "hiding the welcome window is not closing it";
}

// The group box caption and status panel are changed and entry 178 is replaced before Show. This
// proves Show rewrites both texts and reads the caption from the message table at show time.
TEST_F(ProgramWindowsTest, ShowingTheMainWindowSetsAbortRewritesItsTextsAndStartsTheUpdateTimerOnceAllowed) {
  ASSERT_TRUE(windows_.Create());
  TForm1& main = windows_.Main();
  main.Get<GroupBox>("GroupBox1").SetCaption("changed");
  main.Get<StatusBar>("sb1").SetPanelText(2, "changed");
  ASSERT_TRUE(app_.Messages().Replace(178, "Willkommen"));

  main.Show();

  // Show sets abortRequested. This is why the abort test clears the flag before it clicks Abort.
  EXPECT_TRUE(app_.abortRequested);
  EXPECT_EQ(main.Get<GroupBox>("GroupBox1").Caption(), "Willkommen");
  EXPECT_EQ(StatusText(2), "Last Update: Sample database 2024-06-01, Upd 1");
  // Timer3 runs every 2000 ms only when the upgrade dialog flag is set. Timer1 is set to 10 ms but
  // is left stopped until a scan starts it.
  EXPECT_TRUE(main.Get<Timer>("Timer3").Running()) << "the upgrade dialog exists since the start";
  EXPECT_EQ(main.Get<Timer>("Timer3").Interval(), 2000);
  EXPECT_FALSE(main.Get<Timer>("Timer1").Running());
  EXPECT_EQ(main.Get<Timer>("Timer1").Interval(), 10);

  // The second half clears the flag and shows the window again, to prove the update timer depends
  // on the flag as it stands at each Show, not on the first one.
  main.Hide();
  main.Get<Timer>("Timer3").Stop();
  app_.upgradeDialogCreated = false;
  main.Show();
  EXPECT_FALSE(main.Get<Timer>("Timer3").Running()) << "without the upgrade dialog there is no update timer";
}

// Resized rewrites both the date label and the welcome caption from scratch. After the resize, a
// leftover "Updating database..." label or a changed caption is replaced by the normal texts.
TEST_F(ProgramWindowsTest, ResizingRewritesTheDateTextsAndTheWelcomeCaption) {
  TForm1& main = StartToMainWindow();
  main.Get<Label>("Label2").SetCaption("Updating database...");
  main.Get<GroupBox>("GroupBox1").SetCaption("changed");

  main.Resized();

  EXPECT_EQ(main.Get<Label>("Label2").Caption(), "Last Update: Sample database 2024-06-01, Upd 1");
  EXPECT_EQ(main.Get<GroupBox>("GroupBox1").Caption(), "Welcome");
}

// Both ways of closing are tried on their own fresh machine, since each one terminates its App.
// The fixture's database is written only to machine_, so these local machines have no database
// file. Create still succeeds on them, as the missing-database test shows.
TEST_F(ProgramWindowsTest, ClosingTheMainWindowEitherWayEndsTheProgramWithCodeZero) {
  for (bool byButton : {false, true}) {
    sim::ScratchRoot root;
    sim::SimMachine machine(root.Path());
    StrictPrompter prompter;
    App app(machine, prompter);
    ProgramWindows windows(app);
    ASSERT_TRUE(windows.Create());
    windows.ShowFirstWindow();
    ASSERT_TRUE(windows.Welcome().Click("xpButton2"));
    ASSERT_FALSE(app.Terminated());

    if (byButton) {
      ASSERT_TRUE(windows.Main().Click("Button17"));
    } else {
      ASSERT_TRUE(windows.Main().Close());
    }

    EXPECT_TRUE(app.Terminated()) << (byButton ? "Close button" : "close box");
    // Both the close box and the Close button end the program with exit code 0, and neither shows
    // the welcome window again.
    EXPECT_EQ(app.ExitCode(), 0);
    EXPECT_FALSE(windows.Welcome().Visible());
  }
}

// Closing the welcome window, rather than continuing past it, also ends the program with exit code
// 0.
TEST_F(ProgramWindowsTest, ClosingTheWelcomeWindowEndsTheProgram) {
  ASSERT_TRUE(windows_.Create());
  windows_.ShowFirstWindow();

  ASSERT_TRUE(windows_.Welcome().Close());

  EXPECT_TRUE(app_.Terminated());
  EXPECT_EQ(app_.ExitCode(), 0);
}

// Each case opens a page with a button on page 0 and returns with that page's Back button. The
// page control shows no tabs, so these buttons are the only way to move between pages.
TEST_F(ProgramWindowsTest, BackButtonsAndPageButtonsSwitchPages) {
  TForm1& main = StartToMainWindow();
  struct Case {
    const char* open;  // a button of page 0
    int page;
    const char* back;
  };
  const Case cases[] = {
      {"Button18", TForm1::kAboutPage, "Button19"},
      {"Button9", TForm1::kStartupPage, "Button16"},
      {"Button8", TForm1::kTaskPage, "Button13"},
      {"xpButton15", TForm1::kServicePage, "xpButton8"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(main.Click(c.open)) << c.open;
    EXPECT_EQ(ActivePage(), c.page) << c.open;
    // Click returns false for a control on a page that is not active. This shows page 0's Scan
    // button cannot be reached while another page is in front.
    EXPECT_FALSE(main.Click("Button4")) << "page 0 is out of reach behind page " << c.page;
    ASSERT_TRUE(main.Click(c.back)) << c.back;
    EXPECT_EQ(ActivePage(), TForm1::kDefaultPage) << c.back;
  }
  // The scan page has no opening button in this table, so it is shown directly and left through
  // its own Back button.
  main.ShowPage(TForm1::kScanPage);
  ASSERT_TRUE(main.Click("Button6"));
  EXPECT_EQ(ActivePage(), TForm1::kDefaultPage);
}

// The process table entry points at a file that exists. Opening the task page fills List2 with
// that full path, but opening the startup page leaves a stale row in List3, so that page's button
// does not refresh it.
TEST_F(ProgramWindowsTest, TaskManagerRefreshesTheProcessListStartupFilesDoesNot) {
  ASSERT_TRUE(machine_.Files().PutFile("C:\\Tools\\probe.exe", "a program image"));
  machine_.ProcessTable().Add({.id = 40, .executable = "probe.exe", .fullPath = "C:\\Tools\\probe.exe"});
  TForm1& main = StartToMainWindow();
  main.Get<ListView>("List3").AddItem("left from before");

  ASSERT_TRUE(main.Click("Button8"));
  EXPECT_EQ(main.Get<ListView>("List2").IndexOfCaption("C:\\Tools\\probe.exe"), 0);
  ASSERT_TRUE(main.Click("Button13"));

  ASSERT_TRUE(main.Click("Button9"));
  EXPECT_EQ(main.Get<ListView>("List3").IndexOfCaption("left from before"), 0);
}

// Giving Button4 focus refreshes both lists. The task list gains the one process, and the stale
// row is gone from the startup list. This differs from clicking the page buttons.
TEST_F(ProgramWindowsTest, KeyboardEnteringThePagesRefreshesTheTaskAndStartupLists) {
  ASSERT_TRUE(machine_.Files().PutFile("C:\\Tools\\probe.exe", "a program image"));
  machine_.ProcessTable().Add({.id = 40, .executable = "probe.exe", .fullPath = "C:\\Tools\\probe.exe"});
  TForm1& main = StartToMainWindow();
  ASSERT_EQ(main.Get<ListView>("List2").Count(), 0);
  main.Get<ListView>("List3").AddItem("stale row");

  // Before this call List2 is empty, so the count of 1 afterwards can only come from this focus
  // change.
  main.SetFocus(main.Get<Button>("Button4"));

  EXPECT_EQ(main.Get<ListView>("List2").Count(), 1);
  EXPECT_EQ(main.Get<ListView>("List3").IndexOfCaption("stale row"), -1);
}

// The runtime manager is hidden before each click, so its visibility afterwards proves that this
// page's Details button showed it. The startup page uses xpButton14 and the services page uses
// xpButton13.
TEST_F(ProgramWindowsTest, DetailsButtonsShowTheRuntimeManager) {
  TForm1& main = StartToMainWindow();
  for (const char* page : {"Button9", "xpButton15"}) {
    windows_.RuntimeManager().Hide();
    ASSERT_TRUE(main.Click(page));
    ASSERT_TRUE(main.Click(page == std::string("Button9") ? "xpButton14" : "xpButton13"));
    EXPECT_TRUE(windows_.RuntimeManager().Visible()) << page;
    main.ShowPage(TForm1::kDefaultPage);
  }
}

// The quarantine manager is not modal. While it is up, the main window stays visible and enabled,
// and its own xpButton1 hides it again.
TEST_F(ProgramWindowsTest, QuarantineButtonShowsTheQuarantineManagerWithoutBlockingTheMainWindow) {
  TForm1& main = StartToMainWindow();
  ASSERT_FALSE(windows_.QuarantineManager().Visible());
  ASSERT_TRUE(main.Click("xpButton6"));
  EXPECT_TRUE(windows_.QuarantineManager().Visible());
  EXPECT_TRUE(main.Visible());
  EXPECT_TRUE(main.Enabled());
  EXPECT_TRUE(windows_.QuarantineManager().Click("xpButton1"));
  EXPECT_FALSE(windows_.QuarantineManager().Visible());
}

// Each case shows the control's page, hovers the control, and expects panel 0 to hold the named
// entry of the message table. Several Back buttons on different pages share entry 85.
TEST_F(ProgramWindowsTest, HoverHintsWriteTheFirstPanelAndStay) {
  TForm1& main = StartToMainWindow();
  struct Case {
    int page;
    const char* control;
    int message;
  };
  const Case cases[] = {
      {0, "Button4", 74},     {0, "Button7", 76},     {0, "Button8", 77},     {0, "Button9", 78},
      {0, "Button10", 79},    {0, "Button17", 80},    {0, "Button18", 81},    {0, "xpButton3", 96},
      {0, "xpButton4", 97},   {0, "xpButton6", 109},  {0, "xpButton15", 120}, {1, "Button1", 82},
      {1, "Button6", 85},     {2, "Button11", 86},    {2, "Button12", 87},    {2, "Button13", 85},
      {3, "Button14", 88},    {3, "Button15", 89},    {3, "Button16", 85},    {3, "xpButton14", 114},
      {4, "Button19", 85},    {5, "xpButton8", 85},   {5, "xpButton9", 117},  {5, "xpButton10", 118},
      {5, "xpButton11", 116}, {5, "xpButton12", 115}, {5, "xpButton13", 114},
  };
  for (const Case& c : cases) {
    main.ShowPage(c.page);
    ASSERT_TRUE(main.Hover(c.control)) << c.control;
    EXPECT_EQ(StatusText(0), app_.Messages().Get(c.message)) << c.control;
  }
  // Abort, Fix and Add to Quarantine are disabled at first; once enabled they hint too.
  main.ShowPage(TForm1::kScanPage);
  main.SetFixEnabled(true);
  main.Get<Button>("Button3").SetEnabled(true);
  for (const Case& c : {Case{1, "Button3", 83}, Case{1, "Button2", 84}, Case{1, "xpButton5", 110}}) {
    ASSERT_TRUE(main.Hover(c.control)) << c.control;
    EXPECT_EQ(StatusText(0), app_.Messages().Get(c.message)) << c.control;
  }

  // After Button4's hint, hovering Memo1 must leave panel 0 with the hint text checked below.
  // Moving onto Memo1 therefore does not clear the last hint.
  main.ShowPage(TForm1::kDefaultPage);
  ASSERT_TRUE(main.Hover("Button4"));
  ASSERT_TRUE(main.Hover("Memo1"));
  EXPECT_EQ(StatusText(0), "Scan your computer for viruses.");
}

// The same flow is run for No and then Yes. The counter shows the quick scan runs only on Yes, and
// the prompter's onShow hook records the page and the main window's state at the moment the
// question is asked.
TEST_F(ProgramWindowsTest, ScanForVirusesShowsTheScanPageThenAsksWithTheMainWindowDisabled) {
  TForm1& main = StartToMainWindow();
  for (MessageAnswer answer : {MessageAnswer::kNo, MessageAnswer::kYes}) {
    int scans = 0;
    main.onQuickScan = [&] { ++scans; };
    main.ShowPage(TForm1::kDefaultPage);
    int pageWhileAsking = -1;
    bool enabledWhileAsking = true;
    prompter_.onShow = [&](const MessageRequest&) {
      pageWhileAsking = ActivePage();
      enabledWhileAsking = main.Enabled();
    };
    prompter_.Answer(answer);
    // The number of boxes asked so far is recorded so the check below can prove this click asked
    // exactly one more.
    const size_t asked = prompter_.Requests().size();

    ASSERT_TRUE(main.Click("Button4"));

    // The scan page is already in front, and the main window is disabled, while the question is
    // open. After the answer the main window is enabled again.
    EXPECT_EQ(pageWhileAsking, TForm1::kScanPage);
    EXPECT_FALSE(enabledWhileAsking);
    EXPECT_TRUE(main.Enabled());
    EXPECT_EQ(scans, answer == MessageAnswer::kYes ? 1 : 0);
    ASSERT_EQ(prompter_.Requests().size(), asked + 1);
    const MessageRequest& box = prompter_.Requests().back();
    EXPECT_EQ(box.text,
              "Would you like to scan your computer for Viruses, Malwares, Worms, Spyware & Adware?\r\r"
              "Important note:\rBefore scanning please close Internet Explorer/Internet Browsers and all Active "
              "Applications.");
    EXPECT_EQ(box.caption, "Question");
    EXPECT_EQ(box.icon, MessageIcon::kQuestion);
    EXPECT_EQ(box.buttons, MessageButtons::kYesNo);
    EXPECT_TRUE(box.topmost);
    EXPECT_TRUE(box.foreground);
    // The question box has no owner window and is made topmost and foreground instead.
    EXPECT_EQ(box.owner, nullptr);
  }
}

// The Fix and Add to Quarantine buttons and their menu items must each ask the same question. A No
// answer leaves the action's counter unchanged and a Yes raises it by one.
TEST_F(ProgramWindowsTest, FixAndQuarantineAskTheirQuestionsFromButtonAndMenu) {
  TForm1& main = StartToMainWindow();
  main.ShowPage(TForm1::kScanPage);
  main.SetFixEnabled(true);
  int fixes = 0;
  int quarantines = 0;
  main.onFix = [&] { ++fixes; };
  main.onQuarantineAlerts = [&] { ++quarantines; };
  struct Case {
    const char* control;
    const char* text;
    int* counter;
  };
  // Each case points at the counter its action should raise, so one loop can check both actions.
  const Case cases[] = {
      {"Button2", "Do you wish to fix selected alerts?", &fixes},
      {"mnuFix", "Do you wish to fix selected alerts?", &fixes},
      {"xpButton5", "Do you want to add selected alerts in Quarantine?", &quarantines},
      {"mnuQuarantine", "Do you want to add selected alerts in Quarantine?", &quarantines},
  };
  for (const Case& c : cases) {
    const bool isMenu = std::string(c.control).starts_with("mnu");
    // Menu items are fired through their onClick directly, and buttons through Click. The ASSERT
    // inside this void lambda returns only from the lambda.
    auto press = [&] {
      if (isMenu) {
        main.Get<MenuItem>(c.control).onClick();
      } else {
        ASSERT_TRUE(main.Click(c.control));
      }
    };
    const int before = *c.counter;
    prompter_.Answer(MessageAnswer::kNo);
    press();
    EXPECT_EQ(*c.counter, before) << c.control;
    prompter_.Answer(MessageAnswer::kYes);
    press();
    EXPECT_EQ(*c.counter, before + 1) << c.control;
    EXPECT_EQ(prompter_.Requests().back().text, c.text);
    EXPECT_EQ(prompter_.Requests().back().caption, "Question");
    EXPECT_EQ(prompter_.Requests().back().icon, MessageIcon::kQuestion);
  }
}

// Undo has four outcomes, checked in order: nothing to undo, a question describing the last
// journal entry, a report of what came back, and "already undone".
TEST_F(ProgramWindowsTest, UndoLastFixAsksThenSaysWhatCameBack) {
  TForm1& main = StartToMainWindow();
  main.ShowPage(TForm1::kScanPage);
  auto& undo = main.Get<Button>("btnUndoFix");
  EXPECT_EQ(undo.Caption(), "Undo last fix");
  EXPECT_TRUE(undo.Enabled());
  const auto lastBox = [this] { return prompter_.Requests().back(); };

  // With nothing to undo there is no question.
  ASSERT_TRUE(main.Click("btnUndoFix"));
  EXPECT_EQ(lastBox().text, "There is no fix to undo.");
  EXPECT_EQ(lastBox().icon, MessageIcon::kInformation);

  FileSystem& files = machine_.GetFileSystem();
  ASSERT_TRUE(files.WriteFile("C:\\Windows\\taken.exe", "a file the fix took"));
  ASSERT_TRUE(files.WriteFile("C:\\Windows\\stays.exe", "a file that resisted"));
  {
    JournalRecording journal(machine_, "Fix");
    journal.BeforeFileRemoval("C:\\Windows\\taken.exe");
    journal.BeforeFileRemoval("C:\\Windows\\stays.exe");
    ASSERT_TRUE(files.DeleteFile("C:\\Windows\\taken.exe"));
  }
  // A new file now sits at the deleted path. The restore must not overwrite it, so it puts the
  // journaled copy back under the " (2)" name.
  ASSERT_TRUE(files.WriteFile("C:\\Windows\\taken.exe", "the user's own"));
  prompter_.Answer(MessageAnswer::kNo);
  ASSERT_TRUE(main.Click("btnUndoFix"));
  // The question text includes the entry's time, so the expected text is built from the one
  // listing in the journal rather than written out as a literal.
  const std::vector<JournalListing> listed = ListJournal(files);
  ASSERT_EQ(listed.size(), 1u);
  ASSERT_TRUE(listed[0].entry);
  EXPECT_EQ(lastBox().text, "Do you wish to put back what the last fix removed?\r\rEntry: fix 1 of " +
                                FormatJournalTime(listed[0].entry->time) + " by Fix, 2 items.");
  prompter_.Answer(MessageAnswer::kYes);
  ASSERT_TRUE(main.Click("btnUndoFix"));
  EXPECT_EQ(lastBox().text,
            "2 / 2 of the fix's items have been put back.\r"
            "restored C:\\Windows\\stays.exe: it is there as it was\r"
            "restored C:\\Windows\\taken.exe as C:\\Windows\\taken (2).exe: a file of that name is there now");
  EXPECT_EQ(lastBox().caption, "Information");
  // The renamed file must hold the content saved before the fix, not the user's newer file.
  EXPECT_EQ(files.ReadFile("C:\\Windows\\taken (2).exe").value_or(""), "a file the fix took");

  ASSERT_TRUE(main.Click("btnUndoFix"));
  EXPECT_EQ(lastBox().text, "The last fix has been undone already.");
}

// The scan page opens with Fix, Add to Quarantine and Abort disabled. SetFixEnabled switches Fix
// and Add to Quarantine together in both directions, and leaves Abort alone.
TEST_F(ProgramWindowsTest, ScanPageStartsWithFixQuarantineAndAbortDisabledAndQuarantineFollowsFix) {
  TForm1& main = StartToMainWindow();
  auto& fix = main.Get<Button>("Button2");
  auto& quarantine = main.Get<Button>("xpButton5");
  EXPECT_FALSE(fix.Enabled());
  EXPECT_FALSE(quarantine.Enabled());
  EXPECT_FALSE(main.Get<Button>("Button3").Enabled());
  EXPECT_EQ(main.Get<CheckListBox>("List1").ItemHeight(), 18);

  main.SetFixEnabled(true);
  EXPECT_TRUE(fix.Enabled());
  EXPECT_TRUE(quarantine.Enabled());
  main.SetFixEnabled(false);
  EXPECT_FALSE(fix.Enabled());
  EXPECT_FALSE(quarantine.Enabled());
}

// Show already set abortRequested, so the flag is cleared first. Otherwise the click could not be
// shown to set it.
TEST_F(ProgramWindowsTest, AbortSetsTheFlagAndTimer1CountsHundredths) {
  TForm1& main = StartToMainWindow();
  main.ShowPage(TForm1::kScanPage);
  main.Get<Button>("Button3").SetEnabled(true);
  app_.abortRequested = false;

  ASSERT_TRUE(main.Click("Button3"));
  EXPECT_TRUE(app_.abortRequested);

  // Each tick of Timer1 adds one hundredth of a second. For example, 25 ticks give 0.25 s.
  // EXPECT_NEAR allows for the rounding of repeated floating-point sums.
  auto& timer = main.Get<Timer>("Timer1");
  timer.Start();
  for (int tick = 0; tick < 25; ++tick) timer.Tick();
  EXPECT_NEAR(main.elapsedSeconds, 0.25, 1e-9);
}

// The menu bar items stay hidden, carrying the hint "-1" and their English captions. The same hint
// is checked on Label2 and Label6.
TEST_F(ProgramWindowsTest, MenuBarItemsAreHiddenAndUntranslated) {
  TForm1& main = StartToMainWindow();
  std::vector<std::string> captions;
  for (MenuItem* item : main.Get<MainMenu>("MainMenu1").Items()) {
    captions.push_back(item->Caption());
    EXPECT_FALSE(item->Visible()) << item->Caption();
    EXPECT_EQ(item->Hint(), "-1") << item->Caption();
  }
  EXPECT_EQ(captions, (std::vector<std::string>{"Fix current threats", "Add to Quarantine", "Report false positive",
                                                "Save scan report"}));
  EXPECT_EQ(main.Get<Label>("Label2").Hint(), "-1");
  EXPECT_EQ(main.Get<Label>("Label6").Hint(), "-1");
}

// The controls that a language file walks, in creation order, with their captions.
TEST_F(ProgramWindowsTest, MainWindowControlsCarryTheirDesignNamesCaptionsAndOrder) {
  // TranslatableControls lists "design name=caption" pairs in creation order. Captions keep their
  // stored form, so Label1 shows "&&".
  TForm1& main = StartToMainWindow();
  EXPECT_EQ(TranslatableControls(main), (std::vector<std::string>{"Button17=Close",
                                                                  "Button18=About",
                                                                  "Button4=Scan for viruses",
                                                                  "Button7=Update",
                                                                  "Button8=Task Manager",
                                                                  "Button9=Startup files",
                                                                  "Button10=Full report log",
                                                                  "xpButton3=Report bug",
                                                                  "xpButton4=Report virus",
                                                                  "xpButton6=Quarantine",
                                                                  "xpButton15=Services",
                                                                  "Label1=Worms && Viruses list:",
                                                                  "Button1=Quick scan",
                                                                  "Button2=Fix",
                                                                  "Button3=Abort",
                                                                  "Button6=Back",
                                                                  "xpButton5=Add to Quarantine",
                                                                  "Label3=Active Task(s):",
                                                                  "Button11=End Task",
                                                                  "Button12=Refresh",
                                                                  "Button13=Back",
                                                                  "cbx1=Delete process from your hard drive!",
                                                                  "Label4=Startup files:",
                                                                  "Button14=Delete values",
                                                                  "Button15=Refresh",
                                                                  "Button16=Back",
                                                                  "xpButton14=Details",
                                                                  "Button19=Back",
                                                                  "xpButton8=Back",
                                                                  "xpButton9=Stop Service",
                                                                  "xpButton10=Start Service",
                                                                  "xpButton11=Restart Service",
                                                                  "xpButton12=Refresh",
                                                                  "xpButton13=Details"}));
  EXPECT_EQ(main.Caption(), "Sentrel Pro - SE (Free for non commercial use)");
  // The main window is 605 by 300 client pixels, fixed in size with no maximize box, and centered
  // on the screen.
  EXPECT_EQ(main.Frame().clientWidth, 605);
  EXPECT_EQ(main.Frame().clientHeight, 300);
  EXPECT_FALSE(main.Frame().resizable);
  EXPECT_FALSE(main.Frame().maximizeBox);
  EXPECT_EQ(main.Frame().position, FormPosition::kScreenCenter);
  std::vector<int> widths;
  for (const StatusPanel& panel : main.Get<StatusBar>("sb1").Panels()) widths.push_back(panel.width);
  // The status bar has three panels: hint, title and date, from left to right.
  EXPECT_EQ(widths, (std::vector<int>{280, 150, 50}));
  std::vector<std::string> pages;
  for (TabSheet* page : main.Get<PageControl>("Note1").Pages()) pages.push_back(page->Caption());
  // Page captions are listed in index order. The tabs are hidden, so these captions are never
  // shown and only the page buttons switch pages.
  EXPECT_EQ(pages, (std::vector<std::string>{"Default", "1", "2", "0", "About", "Service Manager"}));
  EXPECT_FALSE(main.Get<PageControl>("Note1").ShowTabs());
}

// Every other window pinned the same way: the order its controls are created in is the
// order a language file gives their captions in.
TEST_F(ProgramWindowsTest, EveryWindowKeepsTheCreationOrderOfItsControls) {
  // The main window is started first so every other window has been created. The returned
  // reference is not needed here.
  StartToMainWindow();
  struct Pin {
    // Each pin holds a reference to a window owned by windows_, which outlives the loop.
    const Form& form;
    std::vector<std::string> translatable;
  };
  const Pin pins[] = {
      {windows_.Welcome(), {"xpButton2=Continue >>"}},
      {windows_.Action(),
       {"Label1=Welcome, Sentrel Pro", "Button1=Scan for viruses", "Button3=Full report log",
        "Button2=Close action window", "c1=Show this dialog next time on startup."}},
      {windows_.Upgrade(), {"Label1=New Version: 0.0.0", "Label2=Transfer", "xpButton1=Cancel"}},
      {windows_.QuarantineManager(),
       {"xpButton1=Close", "xpButton2=Restore selected tasks", "xpButton3=Add Task", "xpButton4=Remove Task",
        "xpButton5=Clear Quarantine", "xpButton6=Refresh"}},
      {windows_.RuntimeManager(),
       {"Label1=NOTE: Some changes will not take effect until the Computer is restarted.",
        "Label11=Registry:",
        "Label12=Startup Folder:",
        "Label4=NOTE: Some Non-Microsoft Services may be Parts of SpyWare. To test a Service is a SpyWare or not, "
        "do the following steps:",
        "Label5=1. Run Halvorix software.",
        "Label17=NOTE:",
        "Label18== Non-Microsoft Service",
        "cmdServiceRestart=Restart Service",
        "cmdServiceStop=Stop Service",
        "cmdServiceStart=Start Service",
        "cmdServiceChangeStartupMode=Startup mode",
        "Label2=NOTE: Some Keyboard Filter Drivers is Parts of Spyware. In Standard Windows OS, there is no Keyboard "
        "Filter Driver. You should remove all Keyboard Filter Drivers in your Computer!",
        "Label3=NOTE: Some Drivers maybe Parts of SpyWare. You should disable all unknown Drivers in your Computer!",
        "Label8=Keyboard Filter Driver:",
        "Label9=System.ini:",
        "Label10=Win.ini:",
        "mnuInf=&Detail Information",
        "N1=-",
        "mnuDel=&Remove from Startup List",
        "mnuAutomatic=&Automatic",
        "mnuManual=&Manual",
        "mnuDisabled=&Disabled"}},
      {windows_.LogOptimizer(),
       {"xpCheckBox1=Startup files.", "xpCheckBox2=Active Services.", "xpCheckBox3=Active processes.",
        "xpCheckBox4=Infected files.", "xpButton1=Build log", "xpButton2=Cancel"}},
      {windows_.ReportManager(),
       {"xpButton1=Refresh", "xpButton2=Delete selected", "xpButton3=Save full report log", "Deletefiles1=Delete files",
        "Terminateprocess1=Terminate proceses", "Deleteprocess1=Delete proceses", "MenuItem1=Delete values",
        "MenuItem2=Delete files", "MenuItem4=Terminate service", "MenuItem5=Delete file",
        "LegendLabel=Rows marked New, in green, were not there at the last full report."}},
  };
  for (const Pin& pin : pins) {
    EXPECT_EQ(TranslatableControls(pin.form), pin.translatable) << pin.form.DesignName();
  }
}

// Adds helpers that put and read the action dialog's check box value under the options key in the
// simulated registry.
class ActionDialogTest : public ProgramWindowsTest {
 protected:
  // The key is always created. A value is written only when one is given, so an empty optional
  // gives the "key without value" case.
  void PutShowValue(std::optional<RegistryValue> value) {
    auto key = machine_.GetRegistry().OpenKey(RegistryRoot::CurrentUser, kOptionsKey, KeyOpenMode::CreateIfMissing);
    ASSERT_TRUE(key);
    if (value) {
      ASSERT_TRUE(key->WriteValue("0", *value));
    }
  }
  // Returns empty when the key is missing. Otherwise it returns whatever ReadDword gives for the
  // value named "0".
  std::optional<uint32_t> ShowValue() {
    auto key = machine_.GetRegistry().OpenKey(RegistryRoot::CurrentUser, kOptionsKey);
    return key ? key->ReadDword("0") : std::nullopt;
  }
  // Packs the number's four bytes in host byte order, as a DWORD value is stored.
  static RegistryValue Dword(uint32_t number) {
    return {RegistryValueType::Dword, std::string(reinterpret_cast<const char*>(&number), 4)};
  }
};

// The check box is cleared only by a readable DWORD of 0. A missing key, a missing value, a value
// of 1 or a string value all leave it checked.
TEST_F(ActionDialogTest, CheckBoxComesFromTheRegistryAndAnUnreadableValueCountsAsChecked) {
  struct Case {
    const char* what;
    bool key;
    std::optional<RegistryValue> value;
    bool checked;
  };
  const Case cases[] = {
      {"no key", false, std::nullopt, true},
      {"key without value", true, std::nullopt, true},
      {"value 0", true, Dword(0), false},
      {"value 1", true, Dword(1), true},
      {"a string value", true, RegistryValue{RegistryValueType::String, std::string("0\0", 2)}, true},
  };
  for (const Case& c : cases) {
    // The key tree is deleted before each case, so nothing written for an earlier case leaks into
    // the next.
    machine_.GetRegistry().DeleteKeyTree(RegistryRoot::CurrentUser, kOptionsKey);
    if (c.key) PutShowValue(c.value);
    StrictPrompter prompter;
    // A fresh App and windows over the shared machine make Create read the registry again for this
    // case.
    App app(machine_, prompter);
    ProgramWindows windows(app);
    ASSERT_TRUE(windows.Create());
    EXPECT_EQ(windows.Action().Get<CheckBox>("c1").Checked(), c.checked) << c.what;
  }
}

// Timer1 is a one-second, one-shot timer. Its single tick shows the dialog and disables the main
// window.
TEST_F(ActionDialogTest, ShownItDisablesTheMainWindowClosedItEnablesItAndRemembersTheCheckBox) {
  TForm1& main = StartToMainWindow();
  TForm2& dialog = windows_.Action();
  auto& timer = dialog.Get<Timer>("Timer1");
  EXPECT_FALSE(timer.Running());
  EXPECT_EQ(timer.Interval(), 1000);

  timer.Start();
  ASSERT_TRUE(timer.Tick());
  EXPECT_FALSE(timer.Running()) << "one shot";
  EXPECT_TRUE(dialog.Visible());
  EXPECT_FALSE(main.Enabled());

  // Trace: the check box starts checked, since the fixture has no options key. One click unchecks
  // it, and closing with Button2 stores 0. The next click checks it again, and the close box
  // stores 1.
  ASSERT_TRUE(dialog.Click("c1"));
  ASSERT_TRUE(dialog.Click("Button2"));
  EXPECT_FALSE(dialog.Visible());
  EXPECT_TRUE(main.Enabled());
  EXPECT_EQ(ShowValue(), 0u);

  dialog.Show();
  ASSERT_TRUE(dialog.Click("c1"));
  ASSERT_TRUE(dialog.Close()) << "the close box";
  EXPECT_TRUE(main.Enabled());
  EXPECT_EQ(ShowValue(), 1u);
}

// Full report log runs the main window's report while the dialog is still up, then hides the
// dialog. Scan hides the dialog before asking. The main window is disabled only for the question,
// and the scan page is left in front.
TEST_F(ActionDialogTest, ScanClosesTheDialogFirstReportRunsFirst) {
  TForm1& main = StartToMainWindow();
  TForm2& dialog = windows_.Action();
  bool dialogVisibleAtReport = false;
  main.onFullReportLog = [&] { dialogVisibleAtReport = dialog.Visible(); };
  dialog.Show();
  ASSERT_TRUE(dialog.Click("Button3"));
  EXPECT_TRUE(dialogVisibleAtReport);
  EXPECT_FALSE(dialog.Visible());

  bool mainEnabledAtQuestion = true;
  bool dialogVisibleAtQuestion = true;
  prompter_.onShow = [&](const MessageRequest&) {
    dialogVisibleAtQuestion = dialog.Visible();
    mainEnabledAtQuestion = main.Enabled();
  };
  prompter_.Answer(MessageAnswer::kNo);
  dialog.Show();
  ASSERT_TRUE(dialog.Click("Button1"));
  EXPECT_FALSE(dialogVisibleAtQuestion);
  EXPECT_FALSE(mainEnabledAtQuestion) << "disabled for the box";
  EXPECT_TRUE(main.Enabled());
  EXPECT_EQ(ActivePage(), TForm1::kScanPage);
}

// Message 1032 leaves the program running. Message 1033 ends it with exit code 0, and
// DeliverMessage returns true only for the one it handles.
TEST_F(ProgramWindowsTest, RuntimeManagerMessage1033EndsTheProgram) {
  ASSERT_TRUE(windows_.Create());
  EXPECT_FALSE(windows_.RuntimeManager().DeliverMessage(1032));
  EXPECT_FALSE(app_.Terminated());
  EXPECT_TRUE(windows_.RuntimeManager().DeliverMessage(1033));
  EXPECT_TRUE(app_.Terminated());
  EXPECT_EQ(app_.ExitCode(), 0);
}

}  // namespace
}  // namespace sentrel
