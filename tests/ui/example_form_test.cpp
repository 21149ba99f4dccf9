// A small window built the way the program's windows are, and the way their handler
// tests go: the window reaches the program through the App, its questions go to a
// scripted prompter, and its long loops meet the test at the App's message pump.
#include "engine/app.h"
#include "platform/sim/sim_machine.h"
#include "ui/controls.h"
#include "ui/pump_script.h"
#include "ui/strict_prompter.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sentrel {
namespace {

// Shows how a window reaches the program: questions go through app_.GetPrompter(), Abort sets
// app_.abortRequested, and long work yields at app_.PumpMessages(), where a test can step in.
class TExampleForm : public Form {
 public:
  explicit TExampleForm(App& app)
      : Form("TExampleForm", "Example", {.clientWidth = 400, .clientHeight = 200, .resizable = false}), app_(app) {
    Add<Label>("Label1", "Ready");
    Add<Button>("Button1", "Ask").onClick = [this] { Button1Click(); };
    auto& list = Add<ListView>("List1", ListViewOptions{.checkBoxes = true});
    list.AddColumn("Task", 350);
    Add<Button>("Button2", "Remove checked").onClick = [this] { Button2Click(); };
    Add<Button>("Button3", "Work").onClick = [this] { Button3Click(); };
    auto& abort = Add<Button>("Button4", "Abort");
    abort.SetEnabled(false);
    abort.onClick = [this] { app_.abortRequested = true; };
    // Each tick adds 0.01 to elapsed_, so three ticks give 0.03.
    Add<Timer>("Timer1", 10).onTimer = [this] { elapsed_ += 0.01; };
    Add<StatusBar>("sb1").AddPanel("", 280);
  }

  void Button1Click() {
    // The label changes before the question, so a prompter hook can see "Asked" while the question
    // is open. Any answer other than kYes shows "No".
    Get<Label>("Label1").SetCaption("Asked");
    MessageAnswer answer = app_.GetPrompter().Show({.text = "Scan now?",
                                                    .caption = "Question",
                                                    .icon = MessageIcon::kQuestion,
                                                    .buttons = MessageButtons::kYesNo,
                                                    .topmost = true,
                                                    .foreground = true});
    Get<Label>("Label1").SetCaption(answer == MessageAnswer::kYes ? "Yes" : "No");
  }

  // From the last row up, so the indexes still to visit do not shift.
  void Button2Click() {
    auto& list = Get<ListView>("List1");
    // On an empty list Count() - 1 is -1 and the loop does not run.
    for (int i = list.Count() - 1; i >= 0; --i) {
      if (list.Item(i).checked) list.RemoveItem(i);
    }
  }

  // Ten items of work, the windows kept alive between them; Abort is the one control
  // meant for use meanwhile, and Timer1 measures the time taken.
  void Button3Click() {
    auto& timer = Get<Timer>("Timer1");
    // The flag is reset first because the loop tests it before each item. A true left over from an
    // earlier Abort would otherwise end this run with 0 items.
    app_.abortRequested = false;
    // Work is disabled and Abort enabled for the loop's duration, so Abort is the only one of the
    // two that can be pressed.
    Get<Button>("Button3").SetEnabled(false);
    Get<Button>("Button4").SetEnabled(true);
    elapsed_ = 0;
    itemsDone_ = 0;
    timer.Start();
    // The flag is read only before each pump, so an Abort pressed during pump 3 still counts item
    // 3 and the loop stops before pump 4.
    for (int item = 0; item < 10 && !app_.abortRequested; ++item) {
      app_.PumpMessages();
      ++itemsDone_;
    }
    // The timer stops before the controls are restored, so later pumps add nothing to elapsed_.
    timer.Stop();
    Get<Button>("Button4").SetEnabled(false);
    Get<Button>("Button3").SetEnabled(true);
    Get<StatusBar>("sb1").SetPanelText(0, std::to_string(itemsDone_) + " items");
  }

  double elapsed() const { return elapsed_; }

 private:
  App& app_;
  double elapsed_ = 0;
  int itemsDone_ = 0;
};

class FormExampleTest : public testing::Test {
 protected:
  FormExampleTest() : machine_(root_.Path()), app_(machine_, prompter_), form_(app_) { form_.Show(); }

  sim::ScratchRoot root_;
  sim::SimMachine machine_;
  StrictPrompter prompter_;
  App app_;
  TExampleForm form_;
};

TEST_F(FormExampleTest, ButtonSetsTheLabelAndAsksTheQuestion) {
  struct Case {
    MessageAnswer answer;
    std::string label;
  };
  // Each case builds its own prompter, app and form, so Requests() holds only this case's
  // question.
  for (const Case& c : {Case{MessageAnswer::kYes, "Yes"}, Case{MessageAnswer::kNo, "No"}}) {
    StrictPrompter prompter;
    App app(machine_, prompter);
    TExampleForm form(app);
    form.Show();
    std::string labelWhileAsking;
    // onShow runs while the question is being asked, so it records the label as the handler left
    // it before the answer.
    prompter.onShow = [&](const MessageRequest&) { labelWhileAsking = form.Get<Label>("Label1").Caption(); };
    prompter.Answer(c.answer);

    ASSERT_TRUE(form.Click("Button1"));

    EXPECT_EQ(labelWhileAsking, "Asked");
    EXPECT_EQ(form.Get<Label>("Label1").Caption(), c.label);
    ASSERT_EQ(prompter.Requests().size(), 1u);
    const MessageRequest& asked = prompter.Requests()[0];
    EXPECT_EQ(asked.text, "Scan now?");
    EXPECT_EQ(asked.caption, "Question");
    EXPECT_EQ(asked.icon, MessageIcon::kQuestion);
    EXPECT_EQ(asked.buttons, MessageButtons::kYesNo);
    EXPECT_TRUE(asked.topmost);
    EXPECT_TRUE(asked.foreground);
    // The request set no owner, so it stays null.
    EXPECT_EQ(asked.owner, nullptr);
  }
}

TEST_F(FormExampleTest, CheckedRowsOfTheListViewAreRemoved) {
  auto& list = form_.Get<ListView>("List1");
  for (const char* task : {"a.exe", "b.exe", "c.exe", "d.exe"}) list.AddItem(task);
  // Rows 0 and 2 are checked, so the bottom-up removal leaves b and d.
  ASSERT_TRUE(list.ClickCheck(0));
  ASSERT_TRUE(list.ClickCheck(2));

  ASSERT_TRUE(form_.Click("Button2"));

  std::vector<std::string> left;
  for (const ListItem& item : list.Items()) left.push_back(item.caption);
  EXPECT_EQ(left, (std::vector<std::string>{"b.exe", "d.exe"}));
}

TEST_F(FormExampleTest, AbortPressedAtTheThirdPumpEndsTheLoopWhileTheTimerTicks) {
  PumpScript pumps(app_);
  // TickEachPump ticks Timer1 once per pump. At(3) clicks Abort during the third pump, so three
  // items and 0.03 seconds are expected.
  pumps.TickEachPump(form_.Get<Timer>("Timer1"));
  pumps.At(3, [&] { EXPECT_TRUE(form_.Click("Button4")) << "Abort out of reach during the work"; });
  // Abort is disabled until Button3 starts the work.
  EXPECT_FALSE(form_.Click("Button4")) << "Abort is disabled before the work starts";

  ASSERT_TRUE(form_.Click("Button3"));

  EXPECT_EQ(pumps.Count(), 3);
  EXPECT_EQ(form_.Get<StatusBar>("sb1").PanelText(0), "3 items");
  EXPECT_NEAR(form_.elapsed(), 0.03, 1e-9);
  EXPECT_FALSE(form_.Get<Button>("Button4").Enabled());

  // The timer is stopped now: further pumps do not move the counter.
  app_.PumpMessages();
  EXPECT_NEAR(form_.elapsed(), 0.03, 1e-9);
}

TEST_F(FormExampleTest, WithoutAbortTheLoopRunsToItsEnd) {
  PumpScript pumps(app_);
  pumps.TickEachPump(form_.Get<Timer>("Timer1"));

  ASSERT_TRUE(form_.Click("Button3"));

  // Without Abort all ten items pump, giving ten ticks and 0.10 seconds.
  EXPECT_EQ(pumps.Count(), 10);
  EXPECT_EQ(form_.Get<StatusBar>("sb1").PanelText(0), "10 items");
  EXPECT_NEAR(form_.elapsed(), 0.10, 1e-9);
}

}  // namespace
}  // namespace sentrel
