/*
 * Checks when a person can reach a control, and the events that follow. A click or hover succeeds
 * only if the window, every container above the control and the control itself are shown and
 * enabled, and the control's page is the active one. Further tests cover the hooks for hover and
 * double click, check box and radio marks, page changes, context menus set up by onPopup, timers,
 * and the values kept by the status bar, progress bar, memo and edit. Changes made by the program
 * itself run no handlers.
 */
#include "ui/control.h"

#include "ui/controls.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sentrel {
namespace {

// The main window's first two pages in small, with the nesting that decides what a
// person can reach.
class TReachForm : public Form {
 public:
  // Page 0 is active at first, so Button1 on page 1 starts out of reach. The menu item is hidden
  // so the menu path can be tested.
  TReachForm() : Form("TReachForm", "Reach") {
    auto& pages = Add<PageControl>("Note1", false);
    auto& first = Add<TabSheet>(pages, "Default");
    auto& group = Add<GroupBox>(first, "GroupBox1");
    Add<Button>(group, "Button4", "Scan for viruses");
    auto& second = Add<TabSheet>(pages, "1");
    Add<Button>(second, "Button1", "Quick scan");
    auto& menu = Add<MainMenu>("MainMenu1");
    auto& fix = Add<MenuItem>(menu, "Fixcurrentthreats1", "Fix current threats");
    fix.SetVisible(false);
  }
};

TEST(ControlTest, APersonReachesOnlyWhatTheWindowShowsAndEnables) {
  struct Case {
    std::string situation;
    std::function<void(TReachForm&)> arrange;
    std::string pressed;
    bool reached;
  };
  // Each case changes one thing on a fresh form, so no case carries state into the next.
  const std::vector<Case> cases = {
      {"shown and enabled", [](TReachForm&) {}, "Button4", true},
      {"window hidden", [](TReachForm& f) { f.Hide(); }, "Button4", false},
      {"window disabled", [](TReachForm& f) { f.SetEnabled(false); }, "Button4", false},
      {"button disabled", [](TReachForm& f) { f.Get<Button>("Button4").SetEnabled(false); }, "Button4", false},
      {"button hidden", [](TReachForm& f) { f.Get<Button>("Button4").SetVisible(false); }, "Button4", false},
      {"group box disabled", [](TReachForm& f) { f.Get<GroupBox>("GroupBox1").SetEnabled(false); }, "Button4", false},
      {"page not active", [](TReachForm&) {}, "Button1", false},
      {"page made active", [](TReachForm& f) { f.Get<PageControl>("Note1").SetActivePageIndex(1); }, "Button1", true},
      {"page left", [](TReachForm& f) { f.Get<PageControl>("Note1").SetActivePageIndex(1); }, "Button4", false},
      {"hidden menu item", [](TReachForm&) {}, "Fixcurrentthreats1", false},
      {"menu item shown", [](TReachForm& f) { f.Get<MenuItem>("Fixcurrentthreats1").SetVisible(true); },
       "Fixcurrentthreats1", true},
  };
  for (const Case& c : cases) {
    TReachForm form;
    form.Show();
    int clicks = 0;
    // The counter is attached before the arrangement, so it shows whether a blocked click still
    // ran the handler.
    form.Get<Control>(c.pressed).onClick = [&] { ++clicks; };
    c.arrange(form);

    // Click returns whether the control was reached, and onClick may run only then, so an
    // unreached case leaves clicks at 0.
    EXPECT_EQ(form.Click(c.pressed), c.reached) << c.situation;
    EXPECT_EQ(clicks, c.reached ? 1 : 0) << c.situation;
    // Hover follows the same reach rule as Click.
    EXPECT_EQ(form.Hover(c.pressed), c.reached) << c.situation;
  }
}

TEST(ControlTest, HoverAndDoubleClickRunTheirHooks) {
  TReachForm form;
  form.Show();
  auto& button = form.Get<Button>("Button4");
  std::vector<std::string> events;
  button.onMouseEnter = [&] { events.push_back("enter"); };
  button.onDblClick = [&] { events.push_back("double"); };

  EXPECT_TRUE(form.Hover("Button4"));
  EXPECT_TRUE(form.DoubleClick("Button4"));

  // The hooks run in the order the actions happened: entering on hover, then the double click.
  EXPECT_EQ(events, (std::vector<std::string>{"enter", "double"}));
}

TEST(ControlTest, CheckBoxClickFlipsTheMarkBeforeOnClick) {
  Form form("TForm12", "Log Optimizer");
  // The box starts checked. A click flips the mark before onClick, so the handler sees false.
  auto& box = form.Add<CheckBox>("xpCheckBox1", "Startup files.", true);
  bool seenInHandler = true;
  box.onClick = [&] { seenInHandler = box.Checked(); };
  form.Show();

  ASSERT_TRUE(form.Click("xpCheckBox1"));
  EXPECT_FALSE(box.Checked());
  EXPECT_FALSE(seenInHandler);
  ASSERT_TRUE(form.Click("xpCheckBox1"));
  EXPECT_TRUE(box.Checked());

  box.SetChecked(false);
  // SetChecked runs no handler, so seenInHandler keeps the true it got from the second click.
  EXPECT_TRUE(seenInHandler) << "the program's own change runs no handler";
}

TEST(ControlTest, RadioClickClearsTheOtherRadiosOfItsContainerOnly) {
  Form form("TRadioForm", "Radios");
  auto& group = form.Add<GroupBox>("GroupBox1");
  auto& a = form.Add<RadioButton>(group, "Radio1", "A", true);
  auto& b = form.Add<RadioButton>(group, "Radio2", "B");
  // Radio3's container is the form, not GroupBox1, so clicking Radio2 leaves it checked.
  auto& outside = form.Add<RadioButton>("Radio3", "C", true);
  form.Show();

  ASSERT_TRUE(form.Click("Radio2"));

  EXPECT_FALSE(a.Checked());
  EXPECT_TRUE(b.Checked());
  EXPECT_TRUE(outside.Checked());
}

TEST(ControlTest, PageControlWithTabsChangesPageOnAPersonsChoice) {
  Form form("TfrmMain", "Runtime & Process Manager");
  auto& tabs = form.Add<PageControl>("PageControl1");
  form.Add<TabSheet>(tabs, "TabSheet1", "&Startup Programs");
  form.Add<TabSheet>(tabs, "TabSheet2", "Services &Manager");
  int changes = 0;
  tabs.onChange = [&] { ++changes; };
  form.Show();

  // Choosing the page that is already active again still returns true but runs no onChange. Index
  // 2 is past the two pages and is refused, so changes stays at 1.
  EXPECT_TRUE(tabs.SelectPage(1));
  EXPECT_TRUE(tabs.SelectPage(1));
  EXPECT_FALSE(tabs.SelectPage(2));

  EXPECT_EQ(tabs.ActivePage()->Name(), "TabSheet2");
  EXPECT_EQ(changes, 1);
}

TEST(ControlTest, ContextMenuIsTheOneTheControlHasNowSetUpByItsOnPopup) {
  Form form("TFormR", "Report Manager");
  auto& list = form.Add<ListView>("List1");
  auto& pop1 = form.Add<PopupMenu>("Pop1");
  form.Add<MenuItem>(pop1, "Deletefiles1", "Delete files");
  auto& pop2 = form.Add<PopupMenu>("Pop2");
  auto& terminate = form.Add<MenuItem>(pop2, "Terminateprocess1", "Terminate proceses");
  pop2.onPopup = [&] { terminate.SetEnabled(list.SelectedIndex() >= 0); };
  std::vector<ChangeNotice> notices;
  form.SetObserver([&](const ChangeNotice& n) { notices.push_back(n); });
  form.Show();

  // OpenContextMenu returns the popup assigned at that moment, or null when none is set, and runs
  // that popup's onPopup.
  EXPECT_EQ(list.OpenContextMenu(), nullptr) << "no menu yet";
  list.SetPopupMenu(&pop1);
  EXPECT_EQ(list.OpenContextMenu(), &pop1);
  list.SetPopupMenu(&pop2);
  EXPECT_EQ(list.OpenContextMenu(), &pop2);

  // pop2's onPopup disabled the item because nothing is selected (SelectedIndex is -1), so
  // clicking it fails.
  EXPECT_FALSE(terminate.Enabled());
  EXPECT_FALSE(form.Click("Terminateprocess1"));
  ASSERT_FALSE(notices.empty());
  // Opening the menu also sends a kPopup notice naming the popup.
  EXPECT_EQ(notices.back().control, &pop2);
  EXPECT_EQ(notices.back().what, Change::kPopup);
}

TEST(ControlTest, TimerTicksOnlyWhileItRuns) {
  Form form("TForm2", "Select your action");
  auto& timer = form.Add<Timer>("Timer1", 1000);
  int ticks = 0;
  timer.onTimer = [&] { ++ticks; };

  // Tick returns whether onTimer ran. The form is never shown, which shows that visibility does
  // not gate ticks. Only the tick after Start with a non-zero interval counts, so ticks is 1.
  EXPECT_FALSE(timer.Tick()) << "stopped at start";
  timer.Start();
  EXPECT_TRUE(timer.Tick()) << "a hidden window's timer still ticks";
  timer.SetInterval(0);
  EXPECT_FALSE(timer.Tick()) << "interval 0 never runs";
  timer.SetInterval(1000);
  timer.Stop();
  EXPECT_FALSE(timer.Tick());

  EXPECT_EQ(ticks, 1);
}

TEST(ControlTest, StatusBarProgressBarAndMemoKeepWhatIsShown) {
  Form form("TForm4", "Upgrading...");
  auto& bar = form.Add<StatusBar>("sb1");
  bar.AddPanel("", 280);
  bar.AddPanel("Sentrel Pro - SE", 150);
  auto& progress = form.Add<ProgressBar>("pb1", 0, 100);
  auto& memo = form.Add<Memo>("Memo2", true, true);

  bar.SetPanelText(0, "Downloading 2048/40960 bytes.");
  progress.SetPosition(5);
  // 250 is past the 0–100 range and is held at 100.
  progress.SetPosition(250);
  memo.AddLine("10:00:00: Scanning, please wait...");
  memo.AddLine("");
  memo.SetLine(1, "10:00:01: done");

  EXPECT_EQ(bar.PanelText(0), "Downloading 2048/40960 bytes.");
  EXPECT_EQ(bar.PanelText(1), "Sentrel Pro - SE");
  // There are only two panels, so index 3 throws.
  EXPECT_THROW(bar.PanelText(3), std::out_of_range);
  EXPECT_EQ(progress.Position(), 100) << "held at the end of its range";
  // Lines are joined with CRLF and there is no trailing break.
  EXPECT_EQ(memo.Text(), "10:00:00: Scanning, please wait...\r\n10:00:01: done");
  memo.Clear();
  EXPECT_EQ(memo.LineCount(), 0);
}

TEST(ControlTest, EditTakesTypingOnlyWhenWritable) {
  Form form("TEditForm", "Edits");
  auto& writable = form.Add<Edit>("Edit1");
  // The third argument makes this edit read-only. Type then refuses the text, keeps "fixed" and
  // runs no onChange.
  auto& readOnly = form.Add<Edit>("Edit2", "fixed", true);
  int changes = 0;
  writable.onChange = [&] { ++changes; };
  form.Show();

  EXPECT_TRUE(writable.Type("c:\\"));
  EXPECT_FALSE(readOnly.Type("other"));

  EXPECT_EQ(writable.Text(), "c:\\");
  EXPECT_EQ(readOnly.Text(), "fixed");
  EXPECT_EQ(changes, 1);
}

}  // namespace
}  // namespace sentrel
