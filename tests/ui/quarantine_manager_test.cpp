// The Quarantine Manager as a person uses it: the list of quarantined files, restoring and
// removing the checked rows, clearing the quarantine and adding a file by hand.
#include "ui/quarantine_manager.h"

#include "engine/app.h"
#include "platform/sim/sim_machine.h"
#include "remedy/quarantine_store.h"
#include "support/machine_checks.h"
#include "ui/controls.h"
#include "ui/pump_script.h"
#include "ui/strict_prompter.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sentrel {
namespace {

// Tests read this list file, delete it, overwrite it, or put a folder in its place to see how the
// window copes.
constexpr const char* kListFile = "C:\\Program Files\\Sentrel Pro\\Quarantine.info";
// The caption that PlainMessage boxes carry, such as the one reporting a cleared quarantine.
constexpr const char* kApplicationTitle = "Sentrel Pro v4 - SE";

// Each test gets a fresh simulated machine under its own scratch root, with three files to
// quarantine. The App shows boxes through the strict prompter, so any question the test did not
// script fails it. The store pumps the App's messages while it works, which lets a PumpScript act
// in the middle of a command. Members are built in declaration order, and each uses the ones above
// it.
class QuarantineManagerTest : public testing::Test {
 protected:
  QuarantineManagerTest() {
    for (const char* path : {"C:\\Users\\a\\one.exe", "C:\\Users\\b\\two.exe", "C:\\Temp\\deep\\three.exe"}) {
      // Each body names its path, so a restored file can be matched to its original.
      machine_.Files().PutFile(path, std::string("content of ") + path);
    }
  }

  // Quarantines the files through the store as the scan's quarantine does, then deletes them as the fix does.
  void Quarantine(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
      // An ASSERT here returns only from this helper, so the calling test continues after a
      // failure.
      ASSERT_TRUE(Succeeded(store_.QuarantineFile(path, "Trojan.Sample", std::string(32, 'a')))) << path;
      // The original is deleted so that a restore can be seen bringing it back.
      ASSERT_TRUE(machine_.GetFileSystem().DeleteFile(path));
    }
  }
  TForm9& Open() {
    form_.Show();
    return form_;
  }
  // Each row as "[x] caption | task", the added column left out.
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (const ListItem& item : form_.Get<ListView>("List1").Items()) {
      // subItems.at(0) is the task column; at() throws if a row has no sub-items.
      rows.push_back((item.checked ? "[x] " : "[ ] ") + item.caption + " | " + item.subItems.at(0));
    }
    return rows;
  }
  std::string Status() { return form_.Get<StatusBar>("Bar1").Text(); }
  // "<missing>" makes an absent file show up in a comparison, unlike an empty body.
  std::string Read(const std::string& path) { return machine_.GetFileSystem().ReadFile(path).value_or("<missing>"); }
  bool Exists(const std::string& path) { return machine_.GetFileSystem().Attributes(path).has_value(); }
  std::vector<std::string> SourcePaths() { return test_support::QuarantinedSources(store_); }
  const MessageRequest& LastBox() { return prompter_.Requests().back(); }

  sim::ScratchRoot root_;
  sim::SimMachine machine_{root_.Path()};
  StrictPrompter prompter_;
  App app_{machine_, prompter_};
  // The lambda captures this, so app_ must exist before the store first pumps; it is declared
  // above.
  QuarantineStore store_{machine_.GetFileSystem(), machine_.GetSystemInfo(), [this] { app_.PumpMessages(); }};
  TForm9 form_{app_, store_};
};

TEST_F(QuarantineManagerTest, TheWindowAsDesigned) {
  EXPECT_EQ(form_.Caption(), "Quarantine Manager");
  EXPECT_EQ(form_.Frame().clientWidth, 749);
  EXPECT_EQ(form_.Frame().clientHeight, 227);
  EXPECT_FALSE(form_.Frame().resizable);
  EXPECT_FALSE(form_.Frame().maximizeBox);
  EXPECT_TRUE(form_.Frame().minimizeBox);
  std::vector<std::string> columns;
  for (const ListColumn& column : form_.Get<ListView>("List1").Columns()) {
    columns.push_back(column.caption + "/" + std::to_string(column.width));
  }
  EXPECT_EQ(columns, (std::vector<std::string>{"Filename/400", "Task/150", "Added/150"}));
  EXPECT_TRUE(form_.Get<ListView>("List1").CheckBoxes());
  // Left to right on the window, without overlapping.
  std::vector<std::string> buttons;
  // Starting at -1 lets the first button sit at left 0. Each later button must start past the
  // previous button's left plus width.
  int lastRight = -1;
  for (const char* name : {"xpButton5", "xpButton6", "xpButton1", "xpButton2", "xpButton4", "xpButton3"}) {
    const Button& button = form_.Get<Button>(name);
    buttons.push_back(button.Caption());
    EXPECT_GT(button.Bounds().left, lastRight) << name;
    lastRight = button.Bounds().left + button.Bounds().width;
  }
  EXPECT_LE(lastRight, form_.Frame().clientWidth);
  EXPECT_EQ(buttons, (std::vector<std::string>{"Clear Quarantine", "Refresh", "Close", "Restore selected tasks",
                                               "Remove Task", "Add Task"}));
  // Created in the order a language file gives their captions.
  std::vector<std::string> created;
  // Creation order (xpButton1 to 6) differs from the left-to-right order checked above.
  for (const Control& control : form_.Controls()) {
    if (control.Kind() == ControlKind::kButton) created.push_back(control.Name());
  }
  EXPECT_EQ(created,
            (std::vector<std::string>{"xpButton1", "xpButton2", "xpButton3", "xpButton4", "xpButton5", "xpButton6"}));
  EXPECT_EQ(form_.Get<StatusBar>("Bar1").PanelCount(), 0);
}

TEST_F(QuarantineManagerTest, ShowingListsTheEntriesCheckedInTheOrderAddedAndNothingWithoutTheListFile) {
  // No list file yet, so the first showing lists nothing.
  EXPECT_TRUE(Open().Get<ListView>("List1").Empty());
  form_.Close();

  Quarantine({"C:\\Users\\a\\one.exe", "C:\\Users\\b\\two.exe"});
  Open();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"[x] C:\\Users\\a\\one.exe | Trojan.Sample",
                                              "[x] C:\\Users\\b\\two.exe | Trojan.Sample"}));
  EXPECT_EQ(form_.Get<ListView>("List1").Item(0).subItems.at(1), store_.Entries().at(0).added);

  // Without the list file the view is empty and the entries in memory stay.
  ASSERT_TRUE(machine_.GetFileSystem().DeleteFile(kListFile));
  // xpButton6 is Refresh. It re-reads the list file, so a deleted file empties the view while the
  // store's two in-memory entries stay.
  ASSERT_TRUE(form_.Click("xpButton6"));
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(store_.Entries().size(), 2u);
}

// A record cut short is still listed; one that names no stored copy is named in the status bar, and
// both stay in the list file.
TEST_F(QuarantineManagerTest, ADamagedListFileShowsEveryUsableRecordAndNamesTheOthers) {
  Quarantine({"C:\\Users\\a\\one.exe"});
  // The appended records hold one entry whose stored copy is missing (two.exe) and one cut short
  // (three.exe). The cut-short one is still listed, with an empty task; the other is named, with
  // its line, in the status bar.
  const std::string text =
      Read(kListFile) + "C:\\Users\\b\\two.exe\r\n\r\nT\r\nA\r\n\r\nC:\\Temp\\deep\\three.exe\r\nC:\\Progr";
  ASSERT_TRUE(machine_.Files().PutFile(kListFile, text));
  Open();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"[x] C:\\Users\\a\\one.exe | Trojan.Sample",
                                              "[x] C:\\Temp\\deep\\three.exe | "}));
  EXPECT_NE(Status().find("line 6"), std::string::npos) << Status();
  EXPECT_NE(Status().find("C:\\Users\\b\\two.exe"), std::string::npos) << Status();

  prompter_.Answer(MessageAnswer::kYes);
  ASSERT_TRUE(form_.Click("xpButton4"));
  // Both listed rows are checked, so Remove drops one.exe and three.exe. Only the record that
  // could not be listed stays in the file.
  EXPECT_EQ(Read(kListFile), "C:\\Users\\b\\two.exe\r\n\r\nT\r\nA\r\n\r\n") << "what could not be listed is kept";
}

// A list file that cannot be read is said so, and nothing in it is lost to a later change.
TEST_F(QuarantineManagerTest, AnUnreadableListFileIsSaidSoAndKept) {
  Quarantine({"C:\\Users\\a\\one.exe"});
  const std::string text = Read(kListFile);
  // Brings two.exe back so the chosen file exists; otherwise the add would stop silently, as it
  // does for a missing file.
  machine_.Files().PutFile("C:\\Users\\b\\two.exe", "two");
  // A folder where the list file should be cannot be read, and cannot be written over.
  ASSERT_TRUE(machine_.Files().DeleteFile(kListFile));
  ASSERT_TRUE(machine_.Files().CreateFolder(kListFile));
  Open();
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(Status(), "Quarantine.info cannot be read");
  prompter_.AnswerFile("C:\\Users\\b\\two.exe");
  ASSERT_TRUE(form_.Click("xpButton3"));
  EXPECT_EQ(LastBox().text, "Cannot add file to Quarantine!");
  // The failed add leaves the read error in the status bar.
  EXPECT_EQ(Status(), "Quarantine.info cannot be read");
}

TEST_F(QuarantineManagerTest, RestoreBringsTheCheckedFilesBackAndMarksTheRowWhoseCopyIsGone) {
  Quarantine({"C:\\Users\\a\\one.exe", "C:\\Users\\b\\two.exe", "C:\\Temp\\deep\\three.exe"});
  // Removing the folder makes the restore create C:\Temp\deep again before it writes three.exe.
  ASSERT_TRUE(machine_.GetFileSystem().RemoveFolder("C:\\Temp\\deep"));
  // Entry 1 is two.exe; deleting its stored copy makes its restore fail.
  ASSERT_TRUE(machine_.GetFileSystem().DeleteFile(store_.Entries().at(1).storedPath));
  Open();

  std::vector<std::string> statusWhileRestoring;
  PumpScript pumps(app_);
  pumps.EachPump(
      [&] { statusWhileRestoring.push_back(form_.Get<ListView>("List1").Item(0).caption + " / " + Status()); });
  prompter_.Answer(MessageAnswer::kYes);
  ASSERT_TRUE(form_.Click("xpButton2"));

  const MessageRequest& question = prompter_.Requests().at(0);
  EXPECT_EQ(question.text, "Do you want to restore selected tasks?");
  EXPECT_EQ(question.caption, "Question");
  EXPECT_EQ(question.icon, MessageIcon::kQuestion);
  EXPECT_EQ(question.buttons, MessageButtons::kYesNo);
  EXPECT_TRUE(question.topmost && question.foreground);
  ASSERT_FALSE(statusWhileRestoring.empty());
  EXPECT_EQ(statusWhileRestoring.front(), "Restoring... / Restoring C:\\Users\\a\\one.exe");

  EXPECT_EQ(Read("C:\\Users\\a\\one.exe"), "content of C:\\Users\\a\\one.exe");
  EXPECT_EQ(Read("C:\\Temp\\deep\\three.exe"), "content of C:\\Temp\\deep\\three.exe") << "the folder chain is made";
  EXPECT_FALSE(Exists("C:\\Users\\b\\two.exe"));
  // Rows stay checked and only their captions change, to each row's result.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"[x] File restored... | Trojan.Sample",
                                              "[x] Cannot restore file! | Trojan.Sample",
                                              "[x] File restored... | Trojan.Sample"}));
  EXPECT_EQ(LastBox().text, "Selected tasks have been restored!");
  EXPECT_EQ(LastBox().caption, "Information");
  EXPECT_EQ(LastBox().icon, MessageIcon::kInformation);
  EXPECT_TRUE(LastBox().topmost && LastBox().foreground);

  ASSERT_TRUE(form_.Click("xpButton6"));
  // After Refresh only two.exe is listed, since restored entries leave the list and the failed one
  // stays.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"[x] C:\\Users\\b\\two.exe | Trojan.Sample"}));
}

TEST_F(QuarantineManagerTest, UncheckedRowsAndNoAnswersTouchNothing) {
  Quarantine({"C:\\Users\\a\\one.exe", "C:\\Users\\b\\two.exe"});
  TForm9& form = Open();
  auto& list = form.Get<ListView>("List1");
  const std::string listFile = Read(kListFile);

  // Restore, Remove and Clear each get one No, and nothing follows a No.
  for (const char* button : {"xpButton2", "xpButton4", "xpButton5"}) {
    prompter_.Answer(MessageAnswer::kNo);
    ASSERT_TRUE(form.Click(button));
  }
  EXPECT_EQ(prompter_.Requests().size(), 3u) << "each question, and nothing after a No";
  EXPECT_FALSE(prompter_.Requests().at(1).topmost) << "the removal question is not topmost";
  EXPECT_FALSE(prompter_.Requests().at(2).topmost) << "the clear question is not topmost";

  // All rows start checked, so these clicks uncheck both.
  list.ClickCheck(0);
  list.ClickCheck(1);
  for (const char* button : {"xpButton2", "xpButton4"}) {
    prompter_.Answer(MessageAnswer::kYes);
    ASSERT_TRUE(form.Click(button));
  }
  EXPECT_EQ(LastBox().text, "Selected tasks have been removed!");
  // Requests 0 to 2 are the refused questions, 3 and 4 are the restore question and its report, 5
  // and 6 the removal question and its report. Each report appears even with nothing checked.
  EXPECT_EQ(prompter_.Requests().at(4).text, "Selected tasks have been restored!");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"[ ] C:\\Users\\a\\one.exe | Trojan.Sample",
                                              "[ ] C:\\Users\\b\\two.exe | Trojan.Sample"}));
  EXPECT_EQ(Read(kListFile), listFile);
  // A restore with nothing checked brings no file back.
  EXPECT_FALSE(Exists("C:\\Users\\a\\one.exe"));
}

TEST_F(QuarantineManagerTest, RemoveForgetsTheCheckedTasksForGoodAndMarksARowWhoseEntryIsGone) {
  Quarantine({"C:\\Users\\a\\one.exe", "C:\\Users\\b\\two.exe", "C:\\Temp\\deep\\three.exe"});
  TForm9& form = Open();
  const std::string firstCopy = store_.Entries().at(0).storedPath;
  // Unchecks two.exe, leaving rows 0 and 2 for the removal.
  form.Get<ListView>("List1").ClickCheck(1);
  // The third entry goes behind the window's back: its row no longer has an entry.
  ASSERT_EQ(store_.RemoveQuarantineEntry("C:\\Temp\\deep\\three.exe"), QuarantineResult::kDone);

  prompter_.Answer(MessageAnswer::kYes);
  ASSERT_TRUE(form.Click("xpButton4"));
  EXPECT_EQ(prompter_.Requests().at(0).text, "Do you want to delete selected tasks?");
  EXPECT_EQ(Rows(),
            (std::vector<std::string>{"[x] Task removed! | Trojan.Sample", "[ ] C:\\Users\\b\\two.exe | Trojan.Sample",
                                      "[x] Cannot remove task! | Trojan.Sample"}));
  // The status keeps the last path tried, even though that removal failed.
  EXPECT_EQ(Status(), "Deleting C:\\Temp\\deep\\three.exe");
  EXPECT_EQ(LastBox().text, "Selected tasks have been removed!");
  EXPECT_TRUE(LastBox().topmost);
  EXPECT_FALSE(Exists(firstCopy));
  EXPECT_FALSE(Exists("C:\\Users\\a\\one.exe")) << "removing a task restores nothing";

  ASSERT_TRUE(form.Click("xpButton6"));
  // Refresh lists only the unchecked entry.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"[x] C:\\Users\\b\\two.exe | Trojan.Sample"}));
}

// The console adds a file while the window shows an older list: removing a task in the window keeps the
// console's entry, and so does a file added by hand.
TEST_F(QuarantineManagerTest, TheConsoleAndTheWindowKeepEachOthersEntries) {
  Quarantine({"C:\\Users\\a\\one.exe"});
  TForm9& form = Open();
  // A second machine over the same scratch root sees the same files, standing in for the console.
  // Its store passes a null pump.
  sim::SimMachine console{root_.Path()};
  QuarantineStore consoleStore(console.Files(), console.GetSystemInfo(), nullptr);
  ASSERT_EQ(consoleStore.QuarantineFile("C:\\Users\\b\\two.exe", "Unknown", ""), QuarantineResult::kDone);

  prompter_.Answer(MessageAnswer::kYes);
  ASSERT_TRUE(form.Click("xpButton4"));
  prompter_.AnswerFile("C:\\Temp\\deep\\three.exe");
  ASSERT_TRUE(form.Click("xpButton3"));
  // The window knew only one.exe, yet removing it kept the console's two.exe, and the hand-added
  // three.exe joined it. Both rows show Unknown as their task.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"[x] C:\\Users\\b\\two.exe | Unknown",
                                              "[x] C:\\Temp\\deep\\three.exe | Unknown"}));
}

TEST_F(QuarantineManagerTest, ClearDeletesEveryCopyAndTheListFileEvenWhenTheListIsEmpty) {
  Quarantine({"C:\\Users\\a\\one.exe", "C:\\Users\\b\\two.exe"});
  const std::string copy = store_.Entries().at(1).storedPath;
  TForm9& form = Open();
  // Unchecks two.exe to show that Clear still deletes its copy.
  form.Get<ListView>("List1").ClickCheck(1);
  prompter_.Answer(MessageAnswer::kYes);
  ASSERT_TRUE(form.Click("xpButton5"));
  EXPECT_EQ(prompter_.Requests().at(0).text, "Do you want to clear quarantine?");
  EXPECT_TRUE(Rows().empty());
  EXPECT_FALSE(Exists(copy)) << "Clear ignores the check marks";
  EXPECT_FALSE(Exists(kListFile));
  EXPECT_TRUE(store_.Entries().empty());
  EXPECT_EQ(LastBox().kind, MessageKind::kPlainMessage);
  EXPECT_EQ(LastBox().text, "Quarantine cleared!");
  EXPECT_EQ(LastBox().caption, kApplicationTitle);

  prompter_.Answer(MessageAnswer::kYes);
  ASSERT_TRUE(form.Click("xpButton5"));
  // Each Clear makes two requests, a question and a report, so 4 means the empty second Clear was
  // asked and reported.
  EXPECT_EQ(prompter_.Requests().size(), 4u) << "an empty quarantine is still asked about and reported";
  EXPECT_EQ(LastBox().text, "Quarantine cleared!");
}

TEST_F(QuarantineManagerTest, AddTaskQuarantinesTheChosenFileOnceAndKeepsIt) {
  TForm9& form = Open();
  const std::string chosen = "C:\\Users\\a\\one.exe";

  prompter_.AnswerFile(std::nullopt);
  ASSERT_TRUE(form.Click("xpButton3"));
  prompter_.AnswerFile("C:\\Users\\a\\missing.exe");
  ASSERT_TRUE(form.Click("xpButton3"));
  // Only file dialogs so far, no message boxes.
  EXPECT_TRUE(prompter_.Requests().empty()) << "a cancelled dialog or a missing file stops silently";
  EXPECT_EQ(prompter_.FileRequests().at(0).title, "Add task into Quaranteen");
  EXPECT_EQ(prompter_.FileRequests().at(0).owner, &form);

  prompter_.AnswerFile(chosen);
  ASSERT_TRUE(form.Click("xpButton3"));
  EXPECT_EQ(LastBox().text, "File added to Quarantine, you can safely delete it!");
  EXPECT_EQ(LastBox().kind, MessageKind::kPlainMessage);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"[x] C:\\Users\\a\\one.exe | Unknown"}));
  // A file added by hand gets an empty digest and the task Unknown.
  EXPECT_EQ(store_.Entries().at(0).digest, "");
  EXPECT_TRUE(Exists(chosen)) << "the chosen file stays";

  prompter_.AnswerFile(chosen);
  ASSERT_TRUE(form.Click("xpButton3"));
  EXPECT_EQ(LastBox().text, "File already exists in Quarantine!");
  // The second add of the same path leaves a single entry for it.
  EXPECT_EQ(SourcePaths(), std::vector<std::string>{chosen});
}

TEST_F(QuarantineManagerTest, AddTaskSaysSoWhenTheFileCannotBeQuarantined) {
  // A file where the quarantine folder would be keeps the folder from being made.
  ASSERT_TRUE(machine_.Files().PutFile("C:\\Program Files\\Sentrel Pro\\Quarantine", "in the way"));
  TForm9& form = Open();
  prompter_.AnswerFile("C:\\Users\\a\\one.exe");
  ASSERT_TRUE(form.Click("xpButton3"));
  EXPECT_EQ(LastBox().text, "Cannot add file to Quarantine!");
  EXPECT_TRUE(Rows().empty());
  EXPECT_TRUE(store_.Entries().empty());
}

// The store lets window messages run while it copies; a click meanwhile must not start a
// second command inside the first (the strict prompter fails on any question asked then).
TEST_F(QuarantineManagerTest, ClicksWhileACommandCopiesAreIgnored) {
  Quarantine({"C:\\Users\\a\\one.exe", "C:\\Users\\b\\two.exe"});
  TForm9& form = Open();
  PumpScript pumps(app_);
  // At the first pump, each command button except Close is clicked. Any question asked then would
  // fail the test through the strict prompter.
  pumps.At(1, [&] {
    for (const char* button : {"xpButton2", "xpButton4", "xpButton5", "xpButton3", "xpButton6"}) form.Click(button);
  });
  prompter_.Answer(MessageAnswer::kYes);
  ASSERT_TRUE(form.Click("xpButton2"));
  // At least one pump shows the clicks really ran in the middle of the restore.
  EXPECT_GE(pumps.Count(), 1);
  EXPECT_EQ(Rows(),
            (std::vector<std::string>{"[x] File restored... | Trojan.Sample", "[x] File restored... | Trojan.Sample"}));
  EXPECT_EQ(Read("C:\\Users\\b\\two.exe"), "content of C:\\Users\\b\\two.exe");
  // Only the restore's question and its report were shown; every click made while it copied was
  // ignored.
  EXPECT_EQ(prompter_.Requests().size(), 2u);
}

}  // namespace
}  // namespace sentrel
