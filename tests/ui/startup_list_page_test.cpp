// The startup list page in a window of its own, as the main window holds it.
#include "ui/startup_list_page.h"

#include "engine/app.h"
#include "platform/sim/sim_machine.h"
#include "ui/controls.h"
#include "ui/strict_prompter.h"

#include <gtest/gtest.h>

namespace sentrel {
namespace {

// The key read for both roots in the fixture's RegBase.rgk.
constexpr const char* kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// A bare form that holds a page control named Note1 with one tab sheet. StartupListPage builds its
// controls into that sheet. The page is kept public so tests can call its handlers directly.
class StartupListHost : public Form {
 public:
  explicit StartupListHost(App& app) : Form("TForm1", "host") {
    auto& pages = Add<PageControl>("Note1", false);
    page = std::make_unique<StartupListPage>(app, *this, Add<TabSheet>(pages, "Note1Startup", "0"));
  }
  std::unique_ptr<StartupListPage> page;
};

class StartupListPageTest : public testing::Test {
 protected:
  StartupListPageTest() : machine_(root_.Path()), app_(machine_, prompter_), form_(app_) {
    // RegBase.rgk lists the Run key twice. The rows in the first test show the machine's values
    // first, then the user's.
    machine_.Files().PutFile(machine_.Files().ProgramFolder() + "RegBase.rgk",
                             std::string("2\r\n2\r\n") + kRun + "\r\n\r\n1\r\n" + kRun + "\r\n\r\n");
    std::string error;
    // The machine's Run key holds "same" and "m". The user's Run key holds a default value, "same"
    // and the dword "num".
    EXPECT_TRUE(machine_.RegistryTree().LoadRegText(
        std::string("Windows Registry Editor Version 5.00\n\n") + "[HKEY_LOCAL_MACHINE\\" + kRun +
            "]\n\"same\"=\"s.exe\"\n\"m\"=\"m.exe\"\n"
            "[HKEY_CURRENT_USER\\" +
            kRun + "]\n@=\"default.exe\"\n\"same\"=\"s.exe\"\n\"num\"=dword:1\n",
        &error))
        << error;
    form_.Show();
  }

  // Each row becomes caption=first sub-item, with "?" when a row has no sub-items, so rows missing
  // their data still compare.
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (const ListItem& item : form_.Get<ListView>("List3").Items()) {
      rows.push_back(item.caption + "=" + (item.subItems.empty() ? "?" : item.subItems[0]));
    }
    return rows;
  }
  // ReadValue accepts any value type, so the dword "num" would count too.
  bool HasValue(RegistryRoot root, const std::string& name) {
    auto key = machine_.GetRegistry().OpenKey(root, kRun);
    return key && key->ReadValue(name).has_value();
  }

  sim::ScratchRoot root_;
  sim::SimMachine machine_;
  StrictPrompter prompter_;
  App app_;
  StartupListHost form_;
};

TEST_F(StartupListPageTest, RefreshShowsTheStringValuesAndKeepsARecordPerRow) {
  ASSERT_TRUE(form_.Click("Button15"));
  // The dword "num" is left out because only string values are listed. The user's default value
  // shows with an empty caption.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"same=s.exe", "m=m.exe", "=default.exe", "same=s.exe"}));
  // startupRecords runs parallel to the rows. Index 2 is the default value, which belongs to the
  // user's key.
  ASSERT_EQ(app_.startupRecords.size(), 4u);
  EXPECT_EQ(app_.startupRecords[2].root, RegistryRoot::CurrentUser);

  // With RegBase.rgk gone, a refresh empties both the rows and the records.
  machine_.GetFileSystem().DeleteFile(machine_.Files().ProgramFolder() + "RegBase.rgk");
  form_.page->Button15Click();
  EXPECT_TRUE(Rows().empty());
  EXPECT_TRUE(app_.startupRecords.empty());
}

TEST_F(StartupListPageTest, DeleteValuesOnNoChangesNothing) {
  form_.page->Button15Click();
  // Row 1 is "m". Answering No leaves it in the machine's key.
  form_.Get<ListView>("List3").ClickCheck(1);
  prompter_.Answer(MessageAnswer::kNo);
  ASSERT_TRUE(form_.Click("Button14"));
  ASSERT_EQ(prompter_.Requests().size(), 1u);
  EXPECT_EQ(prompter_.Requests()[0].text, "Do you want to delete selected values?");
  EXPECT_EQ(prompter_.Requests()[0].caption, "Question");
  EXPECT_TRUE(HasValue(RegistryRoot::LocalMachine, "m"));
}

TEST_F(StartupListPageTest, DeleteValuesActsOnTheFirstMatchingRecordAndReportsEachFailure) {
  form_.page->Button15Click();
  auto& list = form_.Get<ListView>("List3");
  list.ClickCheck(3);  // "same" of the user's key: the machine's "same" comes first and is the one deleted
  list.ClickCheck(2);  // the user's default value
  list.ClickCheck(1);  // "m", whose key can no longer be opened
  // Access is denied only after the rows are checked, so the records still point at the machine's
  // key.
  machine_.RegistryTree().DenyAccess(RegistryRoot::LocalMachine, kRun);
  prompter_.Answer(MessageAnswer::kYes);

  ASSERT_TRUE(form_.Click("Button14"));

  std::vector<std::string> boxes;
  for (const MessageRequest& request : prompter_.Requests()) boxes.push_back(request.caption + ": " + request.text);
  // Each failure gets its own error box, "m" first and then "same". The information box still
  // follows even though two deletions failed.
  EXPECT_EQ(boxes,
            (std::vector<std::string>{"Question: Do you want to delete selected values?",
                                      "Error: Key value m does not exists!", "Error: Key value same does not exists!",
                                      "Information: Selected values successfully deleted!"}));
  EXPECT_EQ(prompter_.Requests()[3].icon, MessageIcon::kInformation);
  EXPECT_TRUE(HasValue(RegistryRoot::CurrentUser, "same")) << "the first record in file order is the machine's";
  EXPECT_FALSE(HasValue(RegistryRoot::CurrentUser, ""));
  // The refresh after deleting cannot open the machine's key, so only the user's remaining "same"
  // is shown.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"same=s.exe"})) << "refreshed: the machine's key is out of reach now";
}

TEST_F(StartupListPageTest, TheInformationBoxComesAlsoWhenNothingIsChecked) {
  form_.page->Button15Click();
  prompter_.Answer(MessageAnswer::kYes);
  ASSERT_TRUE(form_.Click("Button14"));
  ASSERT_EQ(prompter_.Requests().size(), 2u);
  EXPECT_EQ(prompter_.Requests()[1].text, "Selected values successfully deleted!");
  // Nothing was checked, so the refresh still shows all four rows.
  EXPECT_EQ(Rows().size(), 4u);
}

TEST_F(StartupListPageTest, DetailsShowsTheRuntimeManager) {
  Form manager("TfrmMain", "Runtime & Process Manager");
  // A plain form is enough to stand for the manager; the test checks only that xpButton14 makes it
  // visible.
  form_.page->SetRuntimeManager(&manager);
  ASSERT_TRUE(form_.Click("xpButton14"));
  EXPECT_TRUE(manager.Visible());
}

}  // namespace
}  // namespace sentrel
