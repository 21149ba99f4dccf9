// The Runtime & Process Manager's startup programs tab, its pop-up menu and its message hook.
#include "engine/app.h"
#include "platform/sim/sim_machine.h"
#include "ui/controls.h"
#include "ui/runtime_manager.h"
#include "ui/strict_prompter.h"

#include <gtest/gtest.h>

namespace sentrel {
namespace {

// The Run key under both roots; a checked row in ListView1 stands for a value that is present
// here.
constexpr const char* kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
// The key that unchecking moves a Run value into. The tests at 128 and 129 show the value leaving
// kRun and arriving here under the same name.
constexpr const char* kRunBak = "Software\\Microsoft\\Windows\\CurrentVersion\\Run_Bak";
// The folder that the user's Shell Folders "Startup" value names in SetUpStartupEntries. The
// folder list shows each file placed in it.
constexpr const char* kUserStartup = "C:\\Users\\user\\Start";

// Each test builds a fresh simulated machine under its own scratch root, so no registry value or
// file carries over from one test to the next.
class TfrmMainStartupTest : public testing::Test {
 protected:
  // Members are initialized in declaration order, not in this list's order. root_ is declared
  // before machine_, and prompter_ before app_, so both exist by the time they are used here.
  TfrmMainStartupTest() : machine_(root_.Path()), app_(machine_, prompter_) {}

  // The caller gives only the sections; the .reg header is prepended here. ASSERT_TRUE inside a
  // void helper ends only this helper, so the calling test goes on after a failed load.
  void LoadReg(const std::string& body) {
    std::string error;
    ASSERT_TRUE(machine_.RegistryTree().LoadRegText("Windows Registry Editor Version 5.00\n\n" + body, &error))
        << error;
  }
  // The setup holds one enabled machine Run value whose command quotes the program path and adds
  // an argument. It also holds one disabled user RunServices_Bak value that starts a dll through
  // rundll32, with no file behind it. Last comes a shortcut in the user's startup folder whose
  // target is tool.exe.
  void SetUpStartupEntries() {
    LoadReg(std::string("[HKEY_LOCAL_MACHINE\\") + kRun +
            "]\n\"Tray\"=\"\\\"C:\\\\Program Files\\\\Tray\\\\Tray.exe\\\" /min\"\n"
            "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\RunServices_Bak]\n"
            "\"Old\"=\"rundll32.exe C:\\\\Old\\\\old.dll,Run\"\n"
            "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders]\n"
            "\"Startup\"=\"C:\\\\Users\\\\user\\\\Start\"\n");
    // Tray.exe exists on disk, so its row can take the program's own icon. old.dll is never
    // written, and that row gets image 0 (see 78).
    machine_.Files().PutFile("C:\\Program Files\\Tray\\Tray.exe", "MZ tray program");
    machine_.Files().PutFile(std::string(kUserStartup) + "\\Tool.lnk", "shortcut");
    machine_.Files().PutFile("C:\\Tools\\tool.exe", "MZ tool program");
    machine_.ShellTable().SetShortcut(std::string(kUserStartup) + "\\Tool.lnk", "C:\\Tools\\tool.exe");
  }
  // The form loads its lists while it is built, so tests call this only after laying out the
  // machine. The test at 96 shows that a later change needs an explicit LoadStartupPrograms.
  TfrmMain& Create() {
    form_ = std::make_unique<TfrmMain>(app_, nullptr);
    form_->Show();
    return *form_;
  }
  // Both a missing key and a missing value give nullopt, so has_value() being false covers either
  // case.
  std::optional<std::string> ValueIn(RegistryRoot root, const char* key, const std::string& name) {
    auto opened = machine_.GetRegistry().OpenKey(root, key);
    return opened ? opened->ReadString(name) : std::nullopt;
  }
  ListView& List(const char* name) { return form_->Get<ListView>(name); }

  sim::ScratchRoot root_;
  sim::SimMachine machine_;
  StrictPrompter prompter_;
  App app_;
  // The form is declared last, so it is destroyed first, before the app_ and machine_ it was built
  // on.
  std::unique_ptr<TfrmMain> form_;
};

// Row order is user entries first, then machine entries. Row 0 is therefore "Old" and row 1 is
// "Tray".
TEST_F(TfrmMainStartupTest, CreationListsRegistryEntriesAndStartupFolderItems) {
  SetUpStartupEntries();
  TfrmMain& form = Create();

  auto& registry = form.Get<ListView>("ListView1");
  ASSERT_EQ(registry.Count(), 2);
  EXPECT_TRUE(registry.CheckBoxes());
  // The user's places load before the machine's.
  EXPECT_EQ(registry.Item(0).caption, "Old");
  const ListItem& tray = registry.Item(1);
  EXPECT_EQ(tray.caption, "Tray");
  // The sub-items are the command as stored, then the place tag, then the file path. The path is
  // cut out of the quoted part and lower-cased, and the "/min" argument is dropped.
  EXPECT_EQ(tray.subItems, (std::vector<std::string>{"\"C:\\Program Files\\Tray\\Tray.exe\" /min", "HKLM",
                                                     "c:\\program files\\tray\\tray.exe"}));
  EXPECT_TRUE(tray.checked);
  ASSERT_GE(tray.imageIndex, 7) << "the program's own icon, after the window's images";
  EXPECT_EQ(form.Get<ImageList>("ImageList1").Sources()[tray.imageIndex].iconOfFile,
            "c:\\program files\\tray\\tray.exe");
  const ListItem& old = registry.Item(0);
  // For a rundll32 command the listed file is the dll, with ",Run" removed and the path
  // lower-cased. HKCU_S_B tags a value under the user's RunServices_Bak. The row is unchecked
  // because the value sits in a _Bak key.
  EXPECT_EQ(old.subItems,
            (std::vector<std::string>{"rundll32.exe C:\\Old\\old.dll,Run", "HKCU_S_B", "c:\\old\\old.dll"}));
  EXPECT_FALSE(old.checked);
  EXPECT_EQ(old.imageIndex, 0) << "no file, no icon";

  auto& folders = form.Get<ListView>("ListView3");
  ASSERT_EQ(folders.Count(), 1);
  EXPECT_EQ(folders.Item(0).caption, "Tool.lnk");
  // A folder row shows the shortcut's file name, then its resolved target, then CU for the user's
  // folder, then the shortcut's full path.
  EXPECT_EQ(folders.Item(0).subItems,
            (std::vector<std::string>{"C:\\Tools\\tool.exe", "CU", std::string(kUserStartup) + "\\Tool.lnk"}));
}

// With nothing set up, each list shows one placeholder row. Check boxes are off, so ClickCheck on
// that row returns false and cannot disable anything.
TEST_F(TfrmMainStartupTest, EmptyListsShowTheirPlaceholderRowWithoutCheckBoxes) {
  TfrmMain& form = Create();
  auto& registry = form.Get<ListView>("ListView1");
  ASSERT_EQ(registry.Count(), 1);
  EXPECT_EQ(registry.Item(0).caption, "No startup program found!");
  EXPECT_FALSE(registry.CheckBoxes());
  EXPECT_FALSE(registry.ClickCheck(0));
  EXPECT_EQ(form.Get<ListView>("ListView3").Item(0).caption, "No startup program found!");

  LoadReg(std::string("[HKEY_CURRENT_USER\\") + kRun + "]\n\"New\"=\"new.exe\"\n");
  // Reloading replaces the placeholder with the real value and turns the check boxes back on.
  form.LoadStartupPrograms();
  ASSERT_EQ(registry.Count(), 1);
  EXPECT_EQ(registry.Item(0).caption, "New");
  EXPECT_TRUE(registry.CheckBoxes());
}

// The window layer drops key presses in these lists: a space bar would otherwise toggle a
// check mark, which disables a startup entry or an INI line at once.
// Its lists and buttons are laid out for one size, so the window keeps it, as the main
// window does: a fixed single border without a maximize box.
TEST_F(TfrmMainStartupTest, WindowHasAFixedBorder) {
  const FormFrame& frame = Create().Frame();
  EXPECT_FALSE(frame.resizable);
  EXPECT_FALSE(frame.maximizeBox);
  EXPECT_TRUE(frame.minimizeBox);
  EXPECT_EQ(frame.position, FormPosition::kScreenCenter);
}

// ListView2 is the one list left with keyboard input; every other list here is mouse-only, for the
// reason given in the comment above.
TEST_F(TfrmMainStartupTest, EveryListButTheServiceListIsMouseOnly) {
  TfrmMain& form = Create();
  for (const char* name : {"ListView1", "ListView2", "ListView3", "ListView4", "ListView5", "ListView6"}) {
    EXPECT_EQ(form.Get<ListView>(name).Options().mouseOnly, std::string(name) != "ListView2") << name;
  }
}

TEST_F(TfrmMainStartupTest, UncheckingDisablesIntoTheBakKeyAndCheckingEnablesAgain) {
  SetUpStartupEntries();
  TfrmMain& form = Create();
  auto& registry = form.Get<ListView>("ListView1");

  // Row 1 is Tray, as the ordering in the first test shows.
  ASSERT_TRUE(registry.ClickCheck(1));
  EXPECT_FALSE(ValueIn(RegistryRoot::LocalMachine, kRun, "Tray").has_value());
  EXPECT_EQ(ValueIn(RegistryRoot::LocalMachine, kRunBak, "Tray"), "\"C:\\Program Files\\Tray\\Tray.exe\" /min");
  EXPECT_EQ(registry.SelectedIndex(), 1);

  // A reload can reorder rows, so the row is found again by caption. Its place tag now carries the
  // _B suffix, and the row shows unchecked.
  form.LoadStartupPrograms();
  int row = registry.IndexOfCaption("Tray");
  ASSERT_GE(row, 0);
  EXPECT_EQ(registry.Item(row).subItems[1], "HKLM_B");
  EXPECT_FALSE(registry.Item(row).checked);

  // Checking the row moves the value back into Run and removes it from Run_Bak.
  ASSERT_TRUE(registry.ClickCheck(row));
  EXPECT_EQ(ValueIn(RegistryRoot::LocalMachine, kRun, "Tray"), "\"C:\\Program Files\\Tray\\Tray.exe\" /min");
  EXPECT_FALSE(ValueIn(RegistryRoot::LocalMachine, kRunBak, "Tray").has_value());
}

// Disabling an entry whose name Run_Bak already holds keeps the older value, stores the
// entry beside it under a numbered name and says so; checking the row again brings back
// the entry's own value under its own name.
TEST_F(TfrmMainStartupTest, DisablingBesideAnOlderBackupKeepsBothAndEnablesTheRightOne) {
  SetUpStartupEntries();
  // The older Tray value is loaded before Create, so the name clash already exists when the row is
  // first unchecked.
  LoadReg(std::string("[HKEY_LOCAL_MACHINE\\") + kRunBak + "]\n\"Tray\"=\"older.exe\"\n");
  TfrmMain& form = Create();
  auto& registry = form.Get<ListView>("ListView1");
  const int tray = registry.IndexOfCaption("Tray");
  ASSERT_TRUE(registry.Item(tray).checked);
  const std::string command = "\"C:\\Program Files\\Tray\\Tray.exe\" /min";

  ASSERT_TRUE(registry.ClickCheck(tray));
  EXPECT_FALSE(ValueIn(RegistryRoot::LocalMachine, kRun, "Tray").has_value());
  EXPECT_EQ(ValueIn(RegistryRoot::LocalMachine, kRunBak, "Tray"), "older.exe");
  // The clash is settled with a numbered name: "Tray" stays "older.exe" and the unchecked command
  // goes to "Tray (2)".
  EXPECT_EQ(ValueIn(RegistryRoot::LocalMachine, kRunBak, "Tray (2)"), command);
  const MessageRequest& told = prompter_.Requests().back();
  EXPECT_EQ(told.text,
            "Run_Bak already holds another value named \"Tray\", which is kept.\r"
            "[Tray] is stored beside it as \"Tray (2)\".");
  EXPECT_EQ(told.caption, "Runtime & Process Manager");
  EXPECT_EQ(told.icon, MessageIcon::kInformation);
  EXPECT_EQ(told.buttons, MessageButtons::kOk);
  EXPECT_EQ(told.owner, &form);
  EXPECT_EQ(registry.Item(tray).caption, "Tray") << "the row shows what the person unchecked";

  // The number of message boxes is taken here so the next step can show that re-enabling adds
  // none.
  const size_t boxes = prompter_.Requests().size();
  ASSERT_TRUE(registry.ClickCheck(tray));
  EXPECT_EQ(ValueIn(RegistryRoot::LocalMachine, kRun, "Tray"), command);
  EXPECT_EQ(ValueIn(RegistryRoot::LocalMachine, kRunBak, "Tray"), "older.exe");
  EXPECT_FALSE(ValueIn(RegistryRoot::LocalMachine, kRunBak, "Tray (2)").has_value());
  EXPECT_EQ(prompter_.Requests().size(), boxes) << "back under its own name: nothing to say";

  // Removed while disabled beside the older value: the entry's own value goes, the older stays.
  ASSERT_TRUE(registry.ClickCheck(tray));
  // mnuDel acts on the focused list and its selected row, so focus must be set before the click.
  form.SetFocus(registry);
  prompter_.Answer(MessageAnswer::kYes);
  ASSERT_TRUE(form.Click("mnuDel"));
  EXPECT_EQ(ValueIn(RegistryRoot::LocalMachine, kRunBak, "Tray"), "older.exe");
  EXPECT_FALSE(ValueIn(RegistryRoot::LocalMachine, kRunBak, "Tray (2)").has_value());
  EXPECT_FALSE(ValueIn(RegistryRoot::LocalMachine, kRun, "Tray").has_value());
}

// The whole registry is saved as text before and after the click. Any write at all, even one that
// restores the same value, would still show up if it changed the text.
TEST_F(TfrmMainStartupTest, AClickThatLeavesTheCheckMarkMovesNothing) {
  SetUpStartupEntries();
  TfrmMain& form = Create();
  const std::string before = machine_.RegistryTree().SaveRegText();
  // ClickItem selects row 0 without toggling its check mark.
  ASSERT_TRUE(form.Get<ListView>("ListView1").ClickItem(0));
  form.ListView1MouseUp(1);
  EXPECT_EQ(machine_.RegistryTree().SaveRegText(), before);
}

// A Run_Bak value with the same name is preloaded, so the test can show that removal clears both
// keys.
TEST_F(TfrmMainStartupTest, RemovingARegistryEntryAsksAndDeletesItFromBothKeys) {
  SetUpStartupEntries();
  LoadReg(std::string("[HKEY_LOCAL_MACHINE\\") + kRunBak + "]\n\"Tray\"=\"older.exe\"\n");
  TfrmMain& form = Create();
  auto& registry = form.Get<ListView>("ListView1");
  const int tray = registry.IndexOfCaption("Tray");
  registry.ClickItem(tray);
  form.SetFocus(registry);

  // Answering No leaves the Run value in place; the Yes that follows is queued only for the second
  // click.
  prompter_.Answer(MessageAnswer::kNo);
  ASSERT_TRUE(form.Click("mnuDel"));
  EXPECT_TRUE(ValueIn(RegistryRoot::LocalMachine, kRun, "Tray").has_value());

  const int rowsBefore = registry.Count();
  prompter_.Answer(MessageAnswer::kYes);
  ASSERT_TRUE(form.Click("mnuDel"));
  const MessageRequest& asked = prompter_.Requests().back();
  EXPECT_EQ(asked.caption, "This action can not be undone!");
  EXPECT_EQ(asked.text, "Remove [Tray] from this list?");
  EXPECT_EQ(asked.icon, MessageIcon::kQuestion);
  EXPECT_EQ(asked.defaultButton, MessageAnswer::kNo);
  EXPECT_EQ(asked.owner, &form);
  EXPECT_FALSE(ValueIn(RegistryRoot::LocalMachine, kRun, "Tray").has_value());
  EXPECT_FALSE(ValueIn(RegistryRoot::LocalMachine, kRunBak, "Tray").has_value());
  EXPECT_EQ(registry.Count(), rowsBefore - 1) << "the row goes; the _Bak twin's row stays until the next load";
}

// Removal deletes the .lnk file inside the startup folder, while the target program stays on disk.
TEST_F(TfrmMainStartupTest, RemovingAStartupFolderItemDeletesTheFileInTheFolderNotItsTarget) {
  SetUpStartupEntries();
  TfrmMain& form = Create();
  auto& folders = form.Get<ListView>("ListView3");
  folders.ClickItem(0);
  form.SetFocus(folders);
  prompter_.Answer(MessageAnswer::kYes);

  ASSERT_TRUE(form.Click("mnuDel"));

  EXPECT_EQ(prompter_.Requests().back().text, "Remove [Tool.lnk] from this list?");
  EXPECT_FALSE(machine_.GetFileSystem().Attributes(std::string(kUserStartup) + "\\Tool.lnk").has_value());
  EXPECT_TRUE(machine_.GetFileSystem().Attributes("C:\\Tools\\tool.exe").has_value());
  // After the removal the list is left empty, and no placeholder row is added in its place.
  EXPECT_EQ(folders.Count(), 0);
}

// Popup works out the enabled state of the items from the focused list and its selection at that
// moment. That is why the menu is popped up again after each change.
TEST_F(TfrmMainStartupTest, MenuItemsFollowTheFocusedListAndItsSelection) {
  SetUpStartupEntries();
  TfrmMain& form = Create();
  auto& menu = form.Get<PopupMenu>("PopupMenu1");
  auto& info = form.Get<MenuItem>("mnuInf");
  auto& remove = form.Get<MenuItem>("mnuDel");
  auto& registry = form.Get<ListView>("ListView1");
  auto& folders = form.Get<ListView>("ListView3");

  form.SetFocus(registry);
  menu.Popup();
  EXPECT_FALSE(info.Enabled());
  EXPECT_FALSE(remove.Enabled());
  registry.ClickItem(0);
  menu.Popup();
  EXPECT_TRUE(info.Enabled());
  EXPECT_TRUE(remove.Enabled());

  form.SetFocus(folders);
  menu.Popup();
  EXPECT_FALSE(info.Enabled()) << "the folder list has no selection";
  folders.ClickItem(0);
  menu.Popup();
  EXPECT_TRUE(remove.Enabled());

  // ListView6 lives on page 2, and its only row is a placeholder with no path behind it. Both
  // items stay disabled even with that row selected.
  form.Get<PageControl>("PageControl1").SelectPage(2);
  form.SetFocus(form.Get<ListView>("ListView6"));
  form.Get<ListView>("ListView6").ClickItem(0);  // "No Keyboard Filter driver found!" has no path
  menu.Popup();
  EXPECT_FALSE(info.Enabled());
  EXPECT_FALSE(remove.Enabled());
}

TEST_F(TfrmMainStartupTest, DetailInformationShowsThePropertiesOfTheProgram) {
  SetUpStartupEntries();
  TfrmMain& form = Create();
  auto& registry = form.Get<ListView>("ListView1");
  registry.ClickItem(registry.IndexOfCaption("Tray"));
  form.SetFocus(registry);
  ASSERT_TRUE(form.Click("mnuInf"));
  form.Get<ListView>("ListView3").ClickItem(0);
  form.SetFocus(form.Get<ListView>("ListView3"));
  ASSERT_TRUE(form.Click("mnuInf"));
  // Properties are shown in click order. The registry row gives its lower-cased derived path,
  // while the folder row gives the shortcut's target as it was stored.
  EXPECT_EQ(machine_.ShellTable().PropertiesShown(),
            (std::vector<std::string>{"c:\\program files\\tray\\tray.exe", "C:\\Tools\\tool.exe"}));
}

// DeliverMessage returns whether the form handled the message. The neighbouring 1032 is included
// to show that only 1033 ends the program, with exit code 0.
TEST_F(TfrmMainStartupTest, Message1033EndsTheProgram) {
  TfrmMain& form = Create();
  EXPECT_FALSE(form.DeliverMessage(1032));
  EXPECT_FALSE(app_.Terminated());
  EXPECT_TRUE(form.DeliverMessage(1033));
  EXPECT_TRUE(app_.Terminated());
  EXPECT_EQ(app_.ExitCode(), 0);
}

}  // namespace
}  // namespace sentrel
