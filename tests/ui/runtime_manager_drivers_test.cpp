// The Runtime & Process Manager's third tab: keyboard filter drivers and the startup
// lines of "System.ini" and "Win.ini".
#include "engine/app.h"
#include "platform/sim/sim_machine.h"
#include "sysinfo/keyboard_filters.h"
#include "ui/controls.h"
#include "ui/runtime_manager.h"
#include "ui/strict_prompter.h"

#include <gtest/gtest.h>

namespace sentrel {
namespace {

using namespace std::string_literals;

// Each test writes the registry and files first and then builds the form, so the form's scan sees
// them.
class TfrmMainDriversTest : public testing::Test {
 protected:
  TfrmMainDriversTest() : machine_(root_.Path()), app_(machine_, prompter_) {}

  // The value is written as a multi-string. Callers use s-literals so the embedded NUL separators
  // and the final double NUL reach the registry intact.
  void SetFilters(const std::string& data) {
    auto key = machine_.GetRegistry().OpenKey(RegistryRoot::LocalMachine, std::string(kKeyboardClassKeyPath),
                                              KeyOpenMode::CreateIfMissing);
    ASSERT_TRUE(key && key->WriteValue("UpperFilters", {RegistryValueType::MultiString, data}));
  }
  std::string Filters() { return ReadUpperFiltersData(machine_.GetRegistry()).value_or("<none>"); }
  TfrmMain& Create() {
    form_ = std::make_unique<TfrmMain>(app_, nullptr);
    form_->Show();
    // Page index 2 is the third tab, where the filter and ini lists live.
    form_->Get<PageControl>("PageControl1").SelectPage(2);
    return *form_;
  }
  std::vector<std::string> Rows(const char* list) {
    std::vector<std::string> rows;
    for (const ListItem& item : form_->Get<ListView>(list).Items()) {
      // The check state comes first as [x] or [ ], then the caption and, if present, the first
      // sub-item.
      rows.push_back((item.checked ? "[x] " : "[ ] ") + item.caption +
                     (item.subItems.empty() ? "" : " | " + item.subItems[0]));
    }
    return rows;
  }
  bool Exists(const std::string& path) { return machine_.GetFileSystem().Attributes(path).has_value(); }
  std::string Read(const std::string& path) { return machine_.GetFileSystem().ReadFile(path).value_or("<missing>"); }

  sim::ScratchRoot root_;
  sim::SimMachine machine_;
  StrictPrompter prompter_;
  App app_;
  std::unique_ptr<TfrmMain> form_;
};

TEST_F(TfrmMainDriversTest, RemovingAFilterWritesTheOthersBackAndRenamesItsDriver) {
  machine_.Files().PutFile("C:\\Windows\\system32\\drivers\\evil.sys", "driver");
  SetFilters("kbdclass\0evil\0\0"s);
  TfrmMain& form = Create();
  auto& list = form.Get<ListView>("ListView6");
  // kbdclass is not listed; only evil shows, with its file path under the drivers folder.
  EXPECT_EQ(Rows("ListView6"), (std::vector<std::string>{"[ ] evil | C:\\Windows\\system32\\Drivers\\evil.sys"}));
  list.ClickItem(0);
  // mnuDel is clicked with ListView6 focused and its row selected.
  form.SetFocus(list);

  prompter_.Answer(MessageAnswer::kNo);
  ASSERT_TRUE(form.Click("mnuDel"));
  // Answering No leaves the value byte for byte as it was.
  EXPECT_EQ(Filters(), "kbdclass\0evil\0\0"s);
  const MessageRequest& asked = prompter_.Requests().back();
  EXPECT_EQ(asked.text, "Disable [evil] ?");
  EXPECT_EQ(asked.caption, "This action can not be undone!");
  EXPECT_EQ(asked.defaultButton, MessageAnswer::kNo);
  EXPECT_EQ(asked.owner, &form);

  prompter_.Answer(MessageAnswer::kYes);
  ASSERT_TRUE(form.Click("mnuDel"));
  // Yes writes back every other name, with the closing double NUL, and the now empty list shows
  // its placeholder.
  EXPECT_EQ(Filters(), "kbdclass\0\0"s);
  EXPECT_EQ(Rows("ListView6"), (std::vector<std::string>{"[ ] No Keyboard Filter driver found!"}));
  EXPECT_FALSE(Exists("C:\\Windows\\system32\\drivers\\evil.sys"));
  // The driver file is renamed with a .del suffix, not deleted.
  EXPECT_TRUE(Exists("C:\\Windows\\system32\\drivers\\evil.sys.del"));
}

TEST_F(TfrmMainDriversTest, AFilterListedTwiceGoesFromBothPlacesAndLongValuesKeepEveryOtherFilter) {
  std::string data = "kbdclass\0dup\0"s;
  // 30 extra names, with dup listed twice, make a value of 33 names. The list shows 32 because
  // kbdclass is not listed.
  for (int i = 0; i < 30; ++i) data += "keep" + std::to_string(i) + '\0';
  data += "dup\0\0"s;
  SetFilters(data);
  TfrmMain& form = Create();
  auto& list = form.Get<ListView>("ListView6");
  EXPECT_EQ(list.Count(), 32);
  list.ClickItem(0);
  form.SetFocus(list);
  prompter_.Answer(MessageAnswer::kYes);

  ASSERT_TRUE(form.Click("mnuDel"));

  std::string expected = "kbdclass\0"s;
  for (int i = 0; i < 30; ++i) expected += "keep" + std::to_string(i) + '\0';
  expected += '\0';
  // Both dup entries are gone and all 30 keep names are written back in order, so 32 rows become
  // 30.
  EXPECT_EQ(Filters(), expected);
  EXPECT_EQ(list.Count(), 30);
}

TEST_F(TfrmMainDriversTest, AWriteThatIsRefusedLeavesTheDriverFileAlone) {
  machine_.Files().PutFile("C:\\Windows\\system32\\evil.sys", "driver");
  SetFilters("kbdclass\0evil\0\0"s);
  TfrmMain& form = Create();
  auto& list = form.Get<ListView>("ListView6");
  list.ClickItem(0);
  form.SetFocus(list);
  // The key can no longer be opened, so the removal stops before asking or touching the file.
  machine_.RegistryTree().DenyAccess(RegistryRoot::LocalMachine, std::string(kKeyboardClassKeyPath));

  ASSERT_TRUE(form.Click("mnuDel"));

  EXPECT_TRUE(prompter_.Requests().empty()) << "the value cannot be read for writing: no question";
  EXPECT_TRUE(Exists("C:\\Windows\\system32\\evil.sys"));
}

TEST_F(TfrmMainDriversTest, IniListsShowStartupLinesAndSwitchingChangesOnlyThatLine) {
  // LOAD is active, ;run is commented out. shell in [boot] and keep are not startup lines. The
  // file has no final CRLF.
  const std::string systemIni = "[boot]\r\nshell=Explorer.exe\r\n[386Enh]\r\nLOAD=C:\\X.EXE\r\n;run=y.exe\r\nkeep=ME";
  machine_.Files().PutFile("C:\\Windows\\System.ini", systemIni);
  machine_.Files().PutFile("C:\\Windows\\Win.ini", "[windows]\r\nBeep=yes\r\n");
  TfrmMain& form = Create();
  // Lines are shown in lower case; an active line is checked and a commented one is not.
  EXPECT_EQ(Rows("ListView4"), (std::vector<std::string>{"[x] load=c:\\x.exe", "[ ] ;run=y.exe"}));
  EXPECT_EQ(Rows("ListView5"), (std::vector<std::string>{"[ ] No additional driver found!"}));
  // Win.ini has no startup line, so the list holds only its placeholder, without check boxes.
  EXPECT_FALSE(form.Get<ListView>("ListView5").CheckBoxes());

  auto& list = form.Get<ListView>("ListView4");
  ASSERT_TRUE(list.ClickCheck(0));
  // Unchecking writes a ';' before that one line only, in its original case, and leaves every
  // other byte, including the missing final CRLF, as it was.
  EXPECT_EQ(Read("C:\\Windows\\System.ini"),
            "[boot]\r\nshell=Explorer.exe\r\n[386Enh]\r\n;LOAD=C:\\X.EXE\r\n;run=y.exe\r\nkeep=ME");
  EXPECT_EQ(Rows("ListView4"), (std::vector<std::string>{"[ ] ;load=c:\\x.exe", "[ ] ;run=y.exe"}));
  EXPECT_EQ(form.Focused(), &list);

  ASSERT_TRUE(list.ClickCheck(1));
  // Checking a commented line removes its ';'.
  EXPECT_EQ(Read("C:\\Windows\\System.ini"),
            "[boot]\r\nshell=Explorer.exe\r\n[386Enh]\r\n;LOAD=C:\\X.EXE\r\nrun=y.exe\r\nkeep=ME");
  EXPECT_TRUE(prompter_.Requests().empty());

  // A mouse-up on the text must not switch the line; the file stays as the last click left it.
  list.ClickItem(0);  // the text, not the check box
  form.ListView4MouseUp(0);
  EXPECT_EQ(Read("C:\\Windows\\System.ini"),
            "[boot]\r\nshell=Explorer.exe\r\n[386Enh]\r\n;LOAD=C:\\X.EXE\r\nrun=y.exe\r\nkeep=ME");
}

TEST_F(TfrmMainDriversTest, AnIniFileThatCannotBeReplacedStaysWholeAndThePersonIsTold) {
  const std::string winIni = "[windows]\r\nload=a.exe\r\n";
  machine_.Files().PutFile("C:\\Windows\\Win.ini", winIni);
  // The read-only attribute makes replacing the file fail.
  ASSERT_TRUE(machine_.GetFileSystem().SetAttributes("C:\\Windows\\Win.ini", file_attribute::kReadOnly));
  TfrmMain& form = Create();

  ASSERT_TRUE(form.Get<ListView>("ListView5").ClickCheck(0));

  EXPECT_EQ(Read("C:\\Windows\\Win.ini"), winIni);
  // No .partial file is left behind beside Win.ini.
  EXPECT_TRUE(machine_.Files().Find("C:\\Windows\\Win.ini.*.partial").empty());
  ASSERT_EQ(prompter_.Requests().size(), 1u);
  const MessageRequest& told = prompter_.Requests()[0];
  // The two sentences of the message are joined by a lone CR.
  EXPECT_EQ(told.text, "Cannot change C:\\Windows\\Win.ini!\rThe file is read-only.");
  EXPECT_EQ(told.icon, MessageIcon::kWarning);
  EXPECT_EQ(told.owner, &form);
  EXPECT_EQ(Rows("ListView5"), (std::vector<std::string>{"[x] load=a.exe"})) << "rescanned from the unchanged file";
}

}  // namespace
}  // namespace sentrel
