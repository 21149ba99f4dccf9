// The task list page in a window of its own, as the main window holds it.
#include "ui/task_list_page.h"

#include "engine/app.h"
#include "platform/sim/sim_machine.h"
#include "ui/controls.h"
#include "ui/strict_prompter.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace sentrel {
namespace {

// Hosts the page the way the main window does: a page control "Note1" holding the tab sheet
// "Note1Tasks", plus a status bar "sb1" with one 280-wide panel. The tests reach the page's
// controls through this form by name.
class TaskListHost : public Form {
 public:
  explicit TaskListHost(App& app) : Form("TForm1", "host") {
    auto& pages = Add<PageControl>("Note1", false);
    // The tab sheet is added before the page is made, because the page is built on that sheet. The
    // unique_ptr allows this ordering inside the constructor body.
    page = std::make_unique<TaskListPage>(app, *this, Add<TabSheet>(pages, "Note1Tasks", "2"));
    Add<StatusBar>("sb1").AddPanel("", 280);
  }
  std::unique_ptr<TaskListPage> page;
};

class TaskListPageTest : public testing::Test {
 protected:
  // Members are built in declaration order, so root_, machine_, prompter_ and app_ must stay
  // declared before form_, which needs a working App. The table mixes entries with no path (pids 0
  // and 4), an empty path (200), a path whose file is never put (300), a second notepad in another
  // folder whose process name differs only in case (400), and one that refuses to end (500).
  TaskListPageTest() : machine_(root_.Path()), app_(machine_, prompter_), form_(app_) {
    for (const char* file : {"C:\\Windows\\notepad.exe", "C:\\Users\\user\\notepad.exe", "C:\\Tools\\stuck.exe"}) {
      machine_.Files().PutFile(file, "MZ program image");
    }
    auto& table = machine_.ProcessTable();
    table.Add({0, "[System Process]", std::nullopt});
    table.Add({4, "System", std::nullopt});
    table.Add({100, "notepad.exe", "C:\\Windows\\notepad.exe"});
    table.Add({200, "guarded.exe", ""});
    table.Add({300, "gone.exe", "C:\\Gone\\gone.exe"});
    table.Add({400, "NOTEPAD.EXE", "C:\\Users\\user\\notepad.exe"});
    // The false flag marks this process as one that cannot be terminated. It is the source of the
    // failed delete in the end-task test.
    table.Add({500, "stuck.exe", "C:\\Tools\\stuck.exe", /*terminable=*/false});
    form_.Show();
  }

  // Captions come back in list order, so comparisons against a vector also check the order of the
  // rows.
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (const ListItem& item : form_.Get<ListView>("List2").Items()) rows.push_back(item.caption);
    return rows;
  }
  // A path counts as existing when the file system returns attributes for it. A deleted file
  // returns none.
  bool Exists(const std::string& path) { return machine_.GetFileSystem().Attributes(path).has_value(); }

  sim::ScratchRoot root_;
  sim::SimMachine machine_;
  StrictPrompter prompter_;
  App app_;
  TaskListHost form_;
};

// Label3 is first set to "stale", so the later check proves the refresh rewrote it. Only pids 100,
// 400 and 500 have a file on disk, which gives three rows and "(3)".
TEST_F(TaskListPageTest, RefreshListsTheProgramsWhoseFileIsThere) {
  form_.Get<Label>("Label3").SetCaption("stale");
  ASSERT_TRUE(form_.Click("Button12"));

  EXPECT_EQ(Rows(), (std::vector<std::string>{"C:\\Windows\\notepad.exe", "C:\\Users\\user\\notepad.exe",
                                              "C:\\Tools\\stuck.exe"}));
  // Each row carries exactly one sub item, and it is empty.
  EXPECT_EQ(form_.Get<ListView>("List2").Item(0).subItems, (std::vector<std::string>{""}));
  EXPECT_EQ(form_.Get<Label>("Label3").Caption(), "Active processes (3).");
}

TEST_F(TaskListPageTest, AFailedSnapshotShowsAnEmptyList) {
  machine_.ProcessTable().FailSnapshot(true);
  // This calls the handler directly rather than clicking, which is enough here because only the
  // snapshot failure is under test.
  form_.page->Button12Click();
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(form_.Get<Label>("Label3").Caption(), "Active processes (0).");
}

// A row is checked and the delete option cbx1 is set, so a No answer must still leave both the
// process and its file untouched.
TEST_F(TaskListPageTest, EndTaskAsksAndOnNoChangesNothing) {
  form_.page->Button12Click();
  form_.Get<ListView>("List2").ClickCheck(0);
  form_.Get<CheckBox>("cbx1").Click();
  prompter_.Answer(MessageAnswer::kNo);

  ASSERT_TRUE(form_.Click("Button11"));

  ASSERT_EQ(prompter_.Requests().size(), 1u);
  const MessageRequest& asked = prompter_.Requests()[0];
  EXPECT_EQ(asked.text, "Do you want to terminate selected processes?");
  EXPECT_EQ(asked.caption, "Question");
  EXPECT_EQ(asked.icon, MessageIcon::kQuestion);
  EXPECT_EQ(asked.buttons, MessageButtons::kYesNo);
  EXPECT_TRUE(asked.topmost && asked.foreground);
  // The question box has no owner window but is asked topmost and in the foreground.
  EXPECT_EQ(asked.owner, nullptr);
  EXPECT_TRUE(machine_.ProcessTable().Terminated().empty());
  EXPECT_TRUE(Exists("C:\\Windows\\notepad.exe"));
}

TEST_F(TaskListPageTest, EndTaskEndsEveryInstanceAndDeletesOnlyTheCheckedFilesWhenAsked) {
  form_.page->Button12Click();
  auto& list = form_.Get<ListView>("List2");
  list.ClickCheck(0);  // C:\Windows\notepad.exe
  // The file is locked, so deleting it fails after the row is checked. That failure produces the
  // second, error box.
  list.ClickCheck(2);  // C:\Tools\stuck.exe, which will not end and keeps its file
  machine_.Files().LockFile("C:\\Tools\\stuck.exe");
  form_.Get<CheckBox>("cbx1").Click();
  prompter_.Answer(MessageAnswer::kYes);
  // This starts true, so the check below passes only if an error box was actually shown while the
  // form was disabled.
  bool windowEnabledDuringError = true;
  prompter_.onShow = [&](const MessageRequest& request) {
    if (request.icon == MessageIcon::kError) windowEnabledDuringError = form_.Enabled();
  };

  ASSERT_TRUE(form_.Click("Button11"));

  std::vector<uint32_t> ended = machine_.ProcessTable().Terminated();
  std::sort(ended.begin(), ended.end());
  // Only row 0 is checked, yet pid 400 ends too, because "NOTEPAD.EXE" matches "notepad.exe" by
  // file name regardless of case and folder.
  EXPECT_EQ(ended, (std::vector<uint32_t>{100, 400})) << "both notepads end, matched by file name";
  EXPECT_FALSE(Exists("C:\\Windows\\notepad.exe"));
  EXPECT_TRUE(Exists("C:\\Users\\user\\notepad.exe")) << "its row was not checked";
  ASSERT_EQ(prompter_.Requests().size(), 2u);
  const MessageRequest& error = prompter_.Requests()[1];
  EXPECT_EQ(error.text, "Cannot delete process C:\\Tools\\stuck.exe");
  EXPECT_EQ(error.caption, "Error");
  EXPECT_EQ(error.buttons, MessageButtons::kOk);
  EXPECT_TRUE(error.topmost && error.foreground);
  EXPECT_FALSE(windowEnabledDuringError);
  EXPECT_TRUE(form_.Enabled());
  // After the refresh, pid 400's file still exists, but its process has ended, so only stuck.exe
  // remains listed.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"C:\\Tools\\stuck.exe"})) << "the list is refreshed";
}

// Without cbx1, the Yes answer ends processes but deletes nothing, and no error box follows the
// question.
TEST_F(TaskListPageTest, WithoutTheDeleteOptionNoFileIsTouched) {
  form_.page->Button12Click();
  form_.Get<ListView>("List2").ClickCheck(0);
  prompter_.Answer(MessageAnswer::kYes);
  ASSERT_TRUE(form_.Click("Button11"));
  EXPECT_TRUE(Exists("C:\\Windows\\notepad.exe"));
  EXPECT_EQ(prompter_.Requests().size(), 1u);
}

}  // namespace
}  // namespace sentrel
