/*
 * Checks the startup-program helpers: reducing a command line to its program file, decoding
 * location codes into a root, key and disabled flag, moving a value between a Run key and its _Bak
 * twin, and listing startup-folder items. Disabling moves a value from the live key to _Bak, and
 * enabling moves it back. A move keeps the value type, never overwrites another value of the same
 * name, and reports the name the value ends up under. Folder loading reads the folder path from
 * the registry and resolves shortcuts through the simulated shell.
 */
#include "sysinfo/startup_programs.h"

#include "platform/sim/sim_machine.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace sentrel {
namespace {

constexpr const char* kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char* kRunBak = "Software\\Microsoft\\Windows\\CurrentVersion\\Run_Bak";

// The result is lower-cased and ends after the file's extension, and a quoted path is taken
// between its quotes. For rundll32 the first argument is used, cut after ".dll":
// "C:\\Windows\\Evil.dll,Start x" gives "c:\\windows\\evil.dll", while "shell32,Control_RunDLL"
// stays whole. Without an extension the trimmed text is kept, spaces included; rundll32 alone or
// empty quotes give "".
TEST(StartupProgramsTest, ProgramFileOfACommandLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"\"C:\\Program Files\\App\\App.exe\" /tray", "c:\\program files\\app\\app.exe"},
      {"rundll32.exe C:\\Windows\\Evil.dll,Start x", "c:\\windows\\evil.dll"},
      {"RUNDLL32.EXE shell32,Control_RunDLL", "shell32,control_rundll"},
      {"C:\\Tools\\Tool.exe -quiet", "c:\\tools\\tool.exe"},
      {"C:\\Tools\\Tool.exe", "c:\\tools\\tool.exe"},
      {"  c:\\x.exe  ", "c:\\x.exe"},
      {"C:\\Program Files\\No Ext\\run me", "c:\\program files\\no ext\\run me"},
      {"\"\"", ""},
      {"rundll32.exe", ""},
      {"", ""},
  };
  for (const auto& [command, file] : cases) EXPECT_EQ(ProgramFileOfCommand(command), file) << command;
}

// HKCU or HKLM picks the root, "_S" picks RunServices instead of Run, and a trailing "_B" adds
// "_Bak" to the key and marks the entry disabled.
TEST(StartupProgramsTest, LocationCodes) {
  struct Case {
    const char* code;
    RegistryRoot root;
    const char* key;
    bool disabled;
  };
  const Case cases[] = {
      {"HKCU", RegistryRoot::CurrentUser, kRun, false},
      {"HKCU_B", RegistryRoot::CurrentUser, kRunBak, true},
      {"HKCU_S", RegistryRoot::CurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\RunServices", false},
      {"HKCU_S_B", RegistryRoot::CurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\RunServices_Bak", true},
      {"HKLM", RegistryRoot::LocalMachine, kRun, false},
      {"HKLM_S_B", RegistryRoot::LocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\RunServices_Bak", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RootOfCode(c.code), c.root) << c.code;
    EXPECT_EQ(KeyOfCode(c.code), c.key) << c.code;
    EXPECT_EQ(IsDisabledCode(c.code), c.disabled) << c.code;
  }
}

class StartupProgramsMachineTest : public testing::Test {
 protected:
  StartupProgramsMachineTest() : machine_(root_.Path()) {}

  void LoadReg(const std::string& body) {
    std::string error;
    ASSERT_TRUE(machine_.RegistryTree().LoadRegText("Windows Registry Editor Version 5.00\n\n" + body, &error))
        << error;
  }
  // Reads a raw value, type included, under HKLM; nullopt if the key cannot be opened.
  std::optional<RegistryValue> ValueIn(const char* key, const std::string& name) {
    auto opened = machine_.GetRegistry().OpenKey(RegistryRoot::LocalMachine, key);
    return opened ? opened->ReadValue(name) : std::nullopt;
  }

  sim::ScratchRoot root_;
  sim::SimMachine machine_;
};

TEST_F(StartupProgramsMachineTest, DisablingAndEnablingMovesTheValueAndKeepsItsType) {
  LoadReg(std::string("[HKEY_LOCAL_MACHINE\\") + kRun +
          "]\n\"tray\"=hex(2):25,00,50,00,25,00,5c,00,74,00,2e,00,65,00,78,00,65,00,00,00\n");
  Registry& registry = machine_.GetRegistry();

  // Disabling with an empty stored name moves "tray" to Run_Bak under its own name; its raw data
  // ends in a NUL terminator.
  ASSERT_TRUE(MoveStartupProgram(registry, "HKLM", "tray", "", "%P%\\t.exe", /*enable=*/false, /*remove=*/false).done);
  EXPECT_FALSE(ValueIn(kRun, "tray").has_value());
  ASSERT_TRUE(ValueIn(kRunBak, "tray").has_value()) << "the _Bak key is created";
  EXPECT_EQ(ValueIn(kRunBak, "tray")->type, RegistryValueType::ExpandString);
  EXPECT_EQ(ValueIn(kRunBak, "tray")->data, std::string("%P%\\t.exe") + '\0');
  // Loading by the HKLM_B code returns the command without the terminator and tags the item with
  // that code.
  auto loaded = LoadRegistryStartupPrograms(registry, "HKLM_B");
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0].command, "%P%\\t.exe");
  EXPECT_EQ(loaded[0].code, "HKLM_B");

  // The row keeps the code it was loaded with; the check mark says where the value goes.
  ASSERT_TRUE(MoveStartupProgram(registry, "HKLM", "tray", "", "%P%\\t.exe", /*enable=*/true, /*remove=*/false).done);
  EXPECT_FALSE(ValueIn(kRunBak, "tray").has_value());
  ASSERT_TRUE(ValueIn(kRun, "tray").has_value());
  EXPECT_EQ(ValueIn(kRun, "tray")->type, RegistryValueType::ExpandString);
}

TEST_F(StartupProgramsMachineTest, ATargetThatCannotBeOpenedLeavesTheValueWhereItIs) {
  LoadReg(std::string("[HKEY_LOCAL_MACHINE\\") + kRun + "]\n\"a\"=\"a.exe\"\n");
  // With the _Bak key denied, the move reports failure and the value stays in Run with its data
  // intact.
  machine_.RegistryTree().DenyAccess(RegistryRoot::LocalMachine, kRunBak);
  EXPECT_FALSE(
      MoveStartupProgram(machine_.GetRegistry(), "HKLM", "a", "", "a.exe", /*enable=*/false, /*remove=*/false).done);
  ASSERT_TRUE(ValueIn(kRun, "a").has_value());
  EXPECT_EQ(ValueIn(kRun, "a")->data, std::string("a.exe") + '\0');
}

TEST_F(StartupProgramsMachineTest, RemovalDeletesTheValueFromBothKeys) {
  LoadReg(std::string("[HKEY_LOCAL_MACHINE\\") + kRun + "]\n\"a\"=\"a.exe\"\n[HKEY_LOCAL_MACHINE\\" + kRunBak +
          "]\n\"a\"=\"old.exe\"\n\"b\"=\"b.exe\"\n");
  // With remove set, "a" is deleted from both Run and Run_Bak even though their data differ, while
  // the unrelated "b" stays.
  ASSERT_TRUE(
      MoveStartupProgram(machine_.GetRegistry(), "HKLM", "a", "", "a.exe", /*enable=*/true, /*remove=*/true).done);
  EXPECT_FALSE(ValueIn(kRun, "a").has_value());
  EXPECT_FALSE(ValueIn(kRunBak, "a").has_value());
  EXPECT_TRUE(ValueIn(kRunBak, "b").has_value());
}

// A value already in the key the entry moves to is never written over: it stays, and the
// entry takes a numbered name beside it; moving back takes the entry's own value.
TEST_F(StartupProgramsMachineTest, AMoveNeverWritesOverAnotherValueOfTheSameName) {
  struct MoveCase {
    const char* what;
    std::string run, runBak;  // the keys' values before, as .reg lines
    bool enable;
    const char* storedName;  // where the entry's value lies now ("" for its own name)
    const char* newName;
    std::vector<std::string> runAfter, runBakAfter;
  };
  // An existing "TRAY" takes the base name regardless of case and "tray (2)" is taken too, so the
  // entry becomes "tray (3)". An identical value at the target is not duplicated and keeps "tray".
  // Enabling from "tray (2)" lands as "tray" in Run and leaves the old "tray" in Run_Bak.
  const MoveCase cases[] = {
      {"disabled into a free name", "\"tray\"=\"new.exe\"\n", "", false, "", "tray", {}, {"tray=new.exe"}},
      {"disabled beside an older value",
       "\"tray\"=\"new.exe\"\n",
       "\"tray\"=\"old.exe\"\n",
       false,
       "",
       "tray (2)",
       {},
       {"tray=old.exe", "tray (2)=new.exe"}},
      {"disabled beside two older values",
       "\"tray\"=\"new.exe\"\n",
       "\"TRAY\"=\"old.exe\"\n\"tray (2)\"=\"older.exe\"\n",
       false,
       "",
       "tray (3)",
       {},
       {"TRAY=old.exe", "tray (2)=older.exe", "tray (3)=new.exe"}},
      {"disabled onto the same value",
       "\"tray\"=\"same.exe\"\n",
       "\"tray\"=\"same.exe\"\n",
       false,
       "",
       "tray",
       {},
       {"tray=same.exe"}},
      {"enabled back from its numbered name",
       "",
       "\"tray\"=\"old.exe\"\n\"tray (2)\"=\"new.exe\"\n",
       true,
       "tray (2)",
       "tray",
       {"tray=new.exe"},
       {"tray=old.exe"}},
      {"enabled beside a value written meanwhile",
       "\"tray\"=\"reinstalled.exe\"\n",
       "\"tray\"=\"new.exe\"\n",
       true,
       "",
       "tray (2)",
       {"tray=reinstalled.exe", "tray (2)=new.exe"},
       {}},
  };
  // Lists a key's values as "name=data" in ValueNames order, with "?" where ReadString gives
  // nothing, and an empty list for a key that cannot be opened.
  auto valuesOf = [this](const char* key) {
    std::vector<std::string> values;
    auto opened = machine_.GetRegistry().OpenKey(RegistryRoot::LocalMachine, key);
    if (!opened) return values;
    for (const auto& name : opened->ValueNames()) values.push_back(name + "=" + opened->ReadString(name).value_or("?"));
    return values;
  };
  for (const MoveCase& c : cases) {
    // The "[-" lines delete both keys first, so each case starts from its own values only.
    LoadReg(std::string("[-HKEY_LOCAL_MACHINE\\") + kRun + "]\n[-HKEY_LOCAL_MACHINE\\" + kRunBak +
            "]\n[HKEY_LOCAL_MACHINE\\" + kRun + "]\n" + c.run + "[HKEY_LOCAL_MACHINE\\" + kRunBak + "]\n" + c.runBak);
    const StartupMove move =
        MoveStartupProgram(machine_.GetRegistry(), "HKLM", "tray", c.storedName, "new.exe", c.enable, /*remove=*/false);
    EXPECT_TRUE(move.done) << c.what;
    EXPECT_EQ(move.storedName, c.newName) << c.what;
    EXPECT_EQ(valuesOf(kRun), c.runAfter) << c.what;
    EXPECT_EQ(valuesOf(kRunBak), c.runBakAfter) << c.what;
  }
}

TEST_F(StartupProgramsMachineTest, FolderItemsResolveShortcutsAndKeepOtherFilesAsThemselves) {
  const std::string folder = "C:\\Users\\user\\Start";
  // The user's startup folder is read from the Startup value under HKCU Shell Folders.
  LoadReg(
      "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders]\n"
      "\"Startup\"=\"C:\\\\Users\\\\user\\\\Start\"\n");
  machine_.Files().PutFile(folder + "\\App.lnk", "not really a link");
  machine_.Files().PutFile(folder + "\\Empty.lnk", "link without target");
  machine_.Files().PutFile(folder + "\\run.bat", "@echo off");
  machine_.Files().PutFile(folder + "\\Sub\\inner.exe", "MZ");
  // Blanks around a shortcut target are trimmed. An empty target leaves the link's own path as the
  // command, as for ordinary files.
  machine_.ShellTable().SetShortcut(folder + "\\App.lnk", "  C:\\Program Files\\App\\app.exe ");
  machine_.ShellTable().SetShortcut(folder + "\\Empty.lnk", "");

  std::vector<StartupProgram> items = LoadFolderStartupPrograms(machine_, "CU");

  std::map<std::string, std::pair<std::string, std::string>> byName;
  for (const auto& item : items) {
    EXPECT_EQ(item.code, "CU");
    byName[item.name] = {item.command, item.programFile};
  }
  // Sub appears as one item whose command is its own path, and inner.exe inside it is not listed,
  // giving four items.
  EXPECT_EQ(byName.size(), 4u) << "sub-folders are listed too";
  EXPECT_EQ(byName["App.lnk"], std::make_pair(std::string("C:\\Program Files\\App\\app.exe"), folder + "\\App.lnk"));
  EXPECT_EQ(byName["Empty.lnk"], std::make_pair(folder + "\\Empty.lnk", folder + "\\Empty.lnk"));
  EXPECT_EQ(byName["run.bat"], std::make_pair(folder + "\\run.bat", folder + "\\run.bat"));
  EXPECT_EQ(byName["Sub"].first, folder + "\\Sub");
  // The LM code looks for a common folder that this registry never registers, so nothing is
  // listed.
  EXPECT_TRUE(LoadFolderStartupPrograms(machine_, "LM").empty()) << "no common folder is registered";
}

}  // namespace
}  // namespace sentrel
