// What the simulated machine offers tests beyond the platform contract.
#include "platform/sim/sim_machine.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sentrel::sim {
namespace {

// gtest builds this fixture anew for each test, so every test gets its own scratch folder and
// machine. root_ must stay declared before machine_, because members start in declaration order
// and machine_ is built from root_.Path().
class SimMachineTest : public testing::Test {
 protected:
  ScratchRoot root_;
  SimMachine machine_{root_.Path()};
};

// The drive letter becomes a top-level host folder under the root, and each part of the Windows
// path becomes a folder below it.
TEST_F(SimMachineTest, DrivesAreFoldersUnderTheRoot) {
  ASSERT_TRUE(machine_.Files().PutFile("C:\\Windows\\Temp\\x.exe", "MZ"));
  EXPECT_TRUE(std::filesystem::exists(root_.Path() / "C" / "Windows" / "Temp" / "x.exe"));
  // The path is asked for in other letter cases and still gives the host path spelled as the file
  // was created, so HostPath matches names case-insensitively and keeps the stored spelling.
  EXPECT_EQ(machine_.Files().HostPath("c:\\WINDOWS\\temp\\X.EXE"), root_.Path() / "C" / "Windows" / "Temp" / "x.exe");
}

// A host name holding what Windows reads as a separator or a wildcard would, joined to its folder, name
// another place; a walk never gives it, as Windows never does.
TEST_F(SimMachineTest, WalkLeavesOutNamesThatWouldLeaveTheirFolder) {
  // plain.exe gives the walk one ordinary entry to return, so an empty walk cannot pass this test.
  ASSERT_TRUE(machine_.Files().PutFile("C:\\Flagged\\plain.exe", "MZ"));
  const std::filesystem::path folder = root_.Path() / "C" / "Flagged";
  // These names are written straight to the host with std::ofstream, beside plain.exe and outside
  // the simulated file system, so the simulation's own checks on writes never see them.
  for (const char* name : {"..\\..\\Windows\\notepad.exe", "C:x.exe", "a?b.exe", "a*.exe", "sub\\x"}) {
    std::ofstream(folder / name) << "MZ";
  }
  std::vector<std::string> names;
  for (const FileEntry& entry : machine_.Files().Find("C:\\Flagged\\*")) names.push_back(entry.name);
  // Exact equality means every planted name is dropped, not only the ones that climb out of the
  // folder.
  EXPECT_EQ(names, std::vector<std::string>{"plain.exe"});
}

TEST_F(SimMachineTest, RegTextLoadsAndSavesEveryValueKind) {
  // The text uses CRLF endings, '@' for the default value, escaped quotes and backslashes, and a
  // hex line continued onto the next line with a trailing backslash.
  const std::string text =
      "Windows Registry Editor Version 5.00\r\n"
      "\r\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run]\r\n"
      "\"Tray\"=\"\\\"C:\\\\Program Files\\\\tray.exe\\\" /min\"\r\n"
      "@=\"default\"\r\n"
      "\"Count\"=dword:0000002a\r\n"
      "\"Blob\"=hex:de,ad,\\\r\n"
      "  be,ef\r\n"
      "\"Path\"=hex(2):25,00,77,00,69,00,6e,00,64,00,69,00,72,00,25,00,00,00\r\n"
      "\"List\"=hex(7):61,00,00,00,62,00,00,00,00,00\r\n";
  SimRegistry& registry = machine_.RegistryTree();
  std::string error;
  // LoadRegText reports its failure through error; streaming it shows the parser's message.
  ASSERT_TRUE(registry.LoadRegText(text, &error)) << error;
  // The key is opened as SOFTWARE though the text spells it Software, and "tray" is read though
  // the text has "Tray": key and value names compare without regard to case.
  auto run = registry.OpenKey(RegistryRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run",
                              KeyOpenMode::Existing);
  ASSERT_NE(run, nullptr);
  // The escaped quotes and doubled backslashes of the text come back as single characters.
  EXPECT_EQ(run->ReadString("tray"), "\"C:\\Program Files\\tray.exe\" /min");
  // The empty name reads the value that the text wrote with '@'.
  EXPECT_EQ(run->ReadString(""), "default");
  // dword data is hexadecimal, so 0000002a reads as 42.
  EXPECT_EQ(run->ReadDword("Count"), 42u);
  // The two lines of hex data join into one four-byte value; the indent of the continued line adds
  // nothing.
  EXPECT_EQ(run->ReadValue("Blob")->data, "\xDE\xAD\xBE\xEF");
  EXPECT_EQ(run->ReadString("Path"), "%windir%");
  // hex(2) data keeps the ExpandString type, while ReadString still gives its text.
  EXPECT_EQ(run->ReadValue("Path")->type, RegistryValueType::ExpandString);
  // hex(7) data splits at each NUL into separate strings, and the final double NUL ends the list
  // without adding an empty entry.
  EXPECT_EQ(run->ReadMultiString("List"), (std::vector<std::string>{"a", "b"}));

  // What is saved loads into an equal tree.
  SimRegistry copy;
  // Saving, loading the result into a new tree and saving again must give the same text, so the
  // saved form is both loadable and stable.
  ASSERT_TRUE(copy.LoadRegText(registry.SaveRegText(), &error)) << error;
  EXPECT_EQ(copy.SaveRegText(), registry.SaveRegText());
  auto copied = copy.OpenKey(RegistryRoot::LocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                             KeyOpenMode::Existing);
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->ReadString("Tray"), "\"C:\\Program Files\\tray.exe\" /min");
  // Vectors compare element by element, so the copy must list its value names in the same order as
  // the original.
  EXPECT_EQ(copied->ValueNames(), run->ValueNames());
}

TEST_F(SimMachineTest, RegTextDeletesKeysAndValues) {
  SimRegistry& registry = machine_.RegistryTree();
  ASSERT_TRUE(registry.LoadRegText(
      "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A\\B]\n\"x\"=\"1\"\n\"y\"=\"2\"\n"));
  // The second load changes the existing tree instead of replacing it: "x" goes through =- and "y"
  // from the first load stays.
  ASSERT_TRUE(registry.LoadRegText("Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A\\B]\n\"x\"=-\n"));
  EXPECT_EQ(registry.OpenKey(RegistryRoot::CurrentUser, "A\\B", KeyOpenMode::Existing)->ValueNames(),
            (std::vector<std::string>{"y"}));
  // A key name that starts with '-' deletes that key; B goes with its parent A.
  ASSERT_TRUE(registry.LoadRegText("Windows Registry Editor Version 5.00\n[-HKEY_CURRENT_USER\\A]\n"));
  EXPECT_EQ(registry.OpenKey(RegistryRoot::CurrentUser, "A", KeyOpenMode::Existing), nullptr);
}

// Each message begins with the number of the line where loading stopped, counted from 1; the first
// line must be the editor header.
TEST_F(SimMachineTest, BadRegTextNamesTheLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"REGEDIT5\n", "line 1: not a registry file"},
      {"Windows Registry Editor Version 5.00\n\"x\"=\"1\"\n", "line 2: value outside a key"},
      {"Windows Registry Editor Version 5.00\n[HKEY_NOWHERE\\x]\n", "line 2: unknown root"},
      {"Windows Registry Editor Version 5.00\n[HKEY_USERS\\x]\n\"x\"=word:1\n", "line 3: bad value data"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(machine_.RegistryTree().LoadRegText(c.text, &error));
    EXPECT_EQ(error, c.error);
  }
}

// The key is denied by a lower-case path, yet it matches Software\Locked. A key below a denied one
// opens as nullptr, as an absent key does, while the parent of the denied key still opens.
TEST_F(SimMachineTest, DeniedKeyCountsAsAbsent) {
  auto& registry = machine_.RegistryTree();
  ASSERT_NE(registry.OpenKey(RegistryRoot::LocalMachine, "Software\\Locked\\Inner", KeyOpenMode::CreateIfMissing),
            nullptr);
  registry.DenyAccess(RegistryRoot::LocalMachine, "software\\locked");
  EXPECT_EQ(registry.OpenKey(RegistryRoot::LocalMachine, "Software\\Locked\\Inner", KeyOpenMode::Existing), nullptr);
  EXPECT_NE(registry.OpenKey(RegistryRoot::LocalMachine, "Software", KeyOpenMode::Existing), nullptr);
}

// A locked file lets reads through but fails delete and write. The write names the file in upper
// case, so the lock follows the file whatever its spelling; after UnlockFile the same write
// succeeds.
TEST_F(SimMachineTest, LockedFileIsReadableButNotWritableOrDeletable) {
  SimFileSystem& files = machine_.Files();
  ASSERT_TRUE(files.PutFile("C:\\Program Files\\Sentrel Pro\\sentrel.exe", "old image"));
  files.LockFile("C:\\Program Files\\Sentrel Pro\\sentrel.exe");
  EXPECT_EQ(files.ReadFile("C:\\Program Files\\Sentrel Pro\\sentrel.exe"), "old image");
  EXPECT_FALSE(files.DeleteFile("C:\\Program Files\\Sentrel Pro\\sentrel.exe"));
  EXPECT_FALSE(files.WriteFile("C:\\Program Files\\Sentrel Pro\\SENTREL.EXE", "new image"));
  files.UnlockFile("C:\\Program Files\\Sentrel Pro\\sentrel.exe");
  EXPECT_TRUE(files.WriteFile("C:\\Program Files\\Sentrel Pro\\SENTREL.EXE", "new image"));
}

// A power cut keeps the names a file system has on its disk but not data it never flushed; a file
// replaced "atomically" must come back whole, never empty.
TEST_F(SimMachineTest, PowerCutEmptiesWhatWasNeverFlushed) {
  SimFileSystem& files = machine_.Files();
  struct Case {
    const char* what;
    std::function<bool(const std::string& path)> write;
    bool kept;
  };
  // In this table PutFile, WriteFile, an explicit Flush and ReplaceFileAtomically keep their data
  // through CutPower; a Close alone, a rename after an unflushed write and CopyFile leave the
  // file's name with no data.
  const std::vector<Case> cases = {
      {"a fixture", [&](const std::string& path) { return files.PutFile(path, "data"); }, true},
      {"written",
       [&](const std::string& path) {
         auto writer = files.CreateFile(path);
         return writer && writer->Write("data") && writer->Close();
       },
       false},
      {"written whole", [&](const std::string& path) { return files.WriteFile(path, "data"); }, true},
      {"written and flushed",
       [&](const std::string& path) {
         auto writer = files.CreateFile(path);
         return writer && writer->Write("data") && writer->Flush() && writer->Close();
       },
       true},
      {"written, then renamed",
       [&](const std::string& path) {
         auto writer = files.CreateFile(path + ".tmp");
         return writer && writer->Write("data") && writer->Close() && files.MoveFile(path + ".tmp", path, false);
       },
       false},
      {"copied",
       [&](const std::string& path) {
         return files.PutFile(path + ".src", "data") && files.CopyFile(path + ".src", path, false);
       },
       false},
      {"replaced atomically",
       [&](const std::string& path) { return files.PutFile(path, "old") && files.ReplaceFileAtomically(path, "data"); },
       true},
  };
  // Each case writes its own fileN.dat, so no case reads another's file; keep.txt is put again
  // each round and, as a fixture, must outlast every cut, which is checked once after the loop.
  for (size_t i = 0; i < cases.size(); ++i) {
    const std::string path = "C:\\Data\\file" + std::to_string(i) + ".dat";
    ASSERT_TRUE(files.PutFile("C:\\Data\\keep.txt", "kept"));
    ASSERT_TRUE(cases[i].write(path)) << cases[i].what;
    files.CutPower();
    // A lost write still leaves the name, so ReadFile gives an empty string rather than no value.
    EXPECT_EQ(files.ReadFile(path), cases[i].kept ? "data" : "") << cases[i].what;
  }
  EXPECT_EQ(files.ReadFile("C:\\Data\\keep.txt"), "kept");
}

TEST_F(SimMachineTest, DownloadsServeTheTableAndReportProgress) {
  std::string body(10000, 'x');
  // Serve makes the simulated web answer this address with the 10000-byte body.
  machine_.Web().Serve("http://update.example/updr2/list.htm", body);
  uint64_t lastReceived = 0, announced = 0;
  ASSERT_TRUE(machine_.Web().Download("http://update.example/updr2/list.htm", "C:\\list.htm",
                                      [&](uint64_t received, uint64_t total) {
                                        lastReceived = received;
                                        announced = total;
                                        return true;
                                      }));
  EXPECT_EQ(lastReceived, body.size());
  EXPECT_EQ(announced, body.size());
  EXPECT_EQ(machine_.Files().ReadFile("C:\\list.htm"), body);
  // An address that was never served fails, and a null progress callback is accepted.
  EXPECT_FALSE(machine_.Web().Download("http://update.example/missing", "C:\\m.htm", nullptr));
}

}  // namespace
}  // namespace sentrel::sim
