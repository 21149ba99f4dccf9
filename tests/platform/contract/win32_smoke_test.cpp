// Facts only the real Win32 platform can show: what the system reports about itself,
// and the buffer handling of the Win32 calls (names and values longer than a first
// guess, files mapped and read whole). On the simulated machine these are skipped.
#include "platform/contract/test_machine.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sentrel::contract {
namespace {

class Win32SmokeTest : public testing::Test {
 protected:
  // The machine is made in SetUp so that GTEST_SKIP can skip the whole test when the machine is
  // not the real Win32 one.
  void SetUp() override {
    machine_ = MakeTestMachine();
    if (!machine_->IsReal()) GTEST_SKIP() << "facts of the real system";
    // Every test builds its paths from these. An empty one would send those paths outside the
    // scratch folder and key.
    ASSERT_FALSE(machine_->ScratchFolder().empty());
    ASSERT_FALSE(machine_->ScratchKey().empty());
  }
  Platform& P() { return machine_->GetPlatform(); }
  FileSystem& Files() { return P().GetFileSystem(); }
  std::string Scratch(const std::string& name) { return machine_->ScratchFolder() + "\\" + name; }

  std::unique_ptr<TestMachine> machine_;
};

TEST_F(Win32SmokeTest, RegistryValuesLongerThanAnyFirstGuessRoundTrip) {
  Registry& registry = P().GetRegistry();
  auto key = registry.OpenKey(RegistryRoot::CurrentUser, machine_->ScratchKey());
  ASSERT_TRUE(key);

  // A 300-character name and 200000 bytes of data go beyond any small first buffer, so the read
  // calls must grow their buffers and try again. Each byte is (i*7) cut to a char, so the data
  // varies and also holds zero bytes, starting with the first.
  const std::string longName(300, 'n');
  std::string bigData(200000, '\0');
  for (size_t i = 0; i < bigData.size(); ++i) bigData[i] = static_cast<char>(i * 7);
  ASSERT_TRUE(key->WriteBinary(longName, bigData));
  ASSERT_TRUE(key->WriteString("Text", "caf\xe9"));  // code page 1252 survives the ANSI calls
  ASSERT_TRUE(key->WriteMultiString("Multi", {"a", "bc"}));
  ASSERT_TRUE(key->WriteDword("Number", 0x12345678));

  auto big = key->ReadValue(longName);
  ASSERT_TRUE(big);
  EXPECT_EQ(big->type, RegistryValueType::Binary);
  EXPECT_EQ(big->data, bigData);
  // "TEXT" finds "Text" without regard to case.
  EXPECT_EQ(key->ReadString("TEXT"), "caf\xe9");
  auto text = key->ReadValue("Text");
  ASSERT_TRUE(text);
  // The raw data keeps its terminating NUL: 4 characters plus the NUL make 5 bytes.
  EXPECT_EQ(text->data, std::string("caf\xe9", 5));  // with its NUL
  EXPECT_EQ(key->ReadMultiString("Multi"), (std::vector<std::string>{"a", "bc"}));
  EXPECT_EQ(key->ReadDword("Number"), 0x12345678u);

  auto names = key->ValueNames();
  // Exactly four values means nothing else was in the scratch key and no name was listed twice.
  EXPECT_EQ(names.size(), 4u);
  EXPECT_NE(std::find(names.begin(), names.end(), longName), names.end());
  EXPECT_TRUE(key->DeleteValue(longName));
  EXPECT_FALSE(key->ReadValue(longName));
  // Deleting the same value a second time reports false.
  EXPECT_FALSE(key->DeleteValue(longName));
}

TEST_F(Win32SmokeTest, RegistryKeysAreCreatedOnlyWhenAskedAndDeletedWithTheirTree) {
  Registry& registry = P().GetRegistry();
  const std::string base = machine_->ScratchKey() + "\\Tree";
  // The key must not exist before it is asked for, so this open must not create it.
  EXPECT_FALSE(registry.OpenKey(RegistryRoot::CurrentUser, base));
  ASSERT_TRUE(registry.OpenKey(RegistryRoot::CurrentUser, base + "\\Deep\\Deeper", KeyOpenMode::CreateIfMissing));
  ASSERT_TRUE(registry.OpenKey(RegistryRoot::CurrentUser, base + "\\Other", KeyOpenMode::CreateIfMissing));

  auto tree = registry.OpenKey(RegistryRoot::CurrentUser, base);
  ASSERT_TRUE(tree);
  auto subkeys = tree->SubkeyNames();
  std::sort(subkeys.begin(), subkeys.end());
  EXPECT_EQ(subkeys, (std::vector<std::string>{"Deep", "Other"}));
  EXPECT_TRUE(registry.OpenKey(RegistryRoot::CurrentUser, base + "\\DEEP\\deeper"));

  // Deleting the base takes Deep, Deeper and Other with it; a second delete then finds nothing and
  // reports false.
  EXPECT_TRUE(registry.DeleteKeyTree(RegistryRoot::CurrentUser, base));
  EXPECT_FALSE(registry.OpenKey(RegistryRoot::CurrentUser, base));
  EXPECT_FALSE(registry.DeleteKeyTree(RegistryRoot::CurrentUser, base));
  // A path naming the root itself never wipes the hive.
  EXPECT_FALSE(registry.DeleteKeyTree(RegistryRoot::CurrentUser, ""));
  // Software under the current user opens, so the root itself works. A cast root value the code
  // does not know is refused.
  EXPECT_TRUE(registry.OpenKey(RegistryRoot::CurrentUser, "Software"));
  EXPECT_FALSE(registry.OpenKey(static_cast<RegistryRoot>(7), "Software"));
}

TEST_F(Win32SmokeTest, FilesAreReadWholeAndMapped) {
  // 3*65536+17 = 196625 bytes: three 64 KiB blocks and a short tail. The pattern i%251 repeats
  // every 251 bytes, and 251 does not divide 65536, so a block read at the wrong offset would show
  // different bytes.
  std::string bytes(3 * 65536 + 17, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i % 251);
  const std::string path = Scratch("data.bin");
  ASSERT_TRUE(Files().WriteFile(path, bytes));

  EXPECT_EQ(Files().FileLength(path), bytes.size());
  EXPECT_EQ(Files().ReadFile(path), bytes);
  auto mapped = Files().MapFile(path);
  ASSERT_TRUE(mapped);
  // The length is asserted first, because the next line builds a string of that many bytes from
  // Data().
  ASSERT_EQ(mapped->Length(), bytes.size());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(mapped->Data()), bytes.size()), bytes);

  // A mapped file may still be read by others.
  EXPECT_EQ(Files().ReadFile(path), bytes);

  ASSERT_TRUE(Files().WriteFile(Scratch("empty"), ""));
  // An empty file still maps, with length 0 and a non-null Data(), so callers need no special case
  // for it.
  auto empty = Files().MapFile(Scratch("empty"));
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->Length(), 0u);
  EXPECT_NE(empty->Data(), nullptr);

  // Names pass through the ANSI calls in code page 1252.
  ASSERT_TRUE(Files().WriteFile(Scratch("r\xe9sum\xe9.txt"), "cv"));
  // The pattern is in uppercase, with \xc9 standing for the \xe9 of the name, so the search must
  // match these characters without regard to case. The size of 2 is that of "cv".
  auto found = Files().Find(Scratch("R\xc9SUM*.TXT"));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, "r\xe9sum\xe9.txt");
  EXPECT_EQ(found[0].size, 2u);

  EXPECT_FALSE(Files().FileLength(Scratch("missing")));
  EXPECT_FALSE(Files().ReadFile(Scratch("missing")));
  EXPECT_FALSE(Files().MapFile(Scratch("missing")));
  EXPECT_FALSE(Files().FileLength(machine_->ScratchFolder())) << "a folder has no length";
}

// What Windows refuses to write over, whoever runs the program (a Wine prefix run by
// root would otherwise let every one of these through).
TEST_F(Win32SmokeTest, ProtectedTargetsAreNotOverwritten) {
  // Each case gives an attribute and whether three writes over a target carrying it are refused:
  // creating it, copying onto it, and moving onto it. Read-only refuses all three, hidden refuses
  // the first two, system only creating, and archive none.
  struct Case {
    uint32_t attribute;
    bool createRefused, copyRefused, replaceRefused;
  };
  const Case cases[] = {
      {file_attribute::kReadOnly, true, true, true},
      {file_attribute::kHidden, true, true, false},
      {file_attribute::kSystem, true, false, false},
      {file_attribute::kArchive, false, false, false},
  };
  ASSERT_TRUE(Files().WriteFile(Scratch("source"), "new"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attribute);
    const std::string target = Scratch("target");
    // reset clears the attributes first, so a target left read-only by the last round can be
    // rewritten. That first call's result goes unchecked, because the target does not exist in the
    // first round.
    auto reset = [&] {
      Files().SetAttributes(target, file_attribute::kNormal);
      ASSERT_TRUE(Files().WriteFile(target, "old"));
      ASSERT_TRUE(Files().SetAttributes(target, c.attribute));
    };
    // A refused write must leave "old" in the target; an allowed one must leave "new".
    auto expectContent = [&](bool refused) { EXPECT_EQ(Files().ReadFile(target), refused ? "old" : "new"); };

    reset();
    auto writer = Files().CreateFile(target);
    EXPECT_EQ(writer == nullptr, c.createRefused);
    if (writer) {
      EXPECT_TRUE(writer->Write("new"));
      EXPECT_TRUE(writer->Close());
      // After Close the writer takes no more data.
      EXPECT_FALSE(writer->Write("more")) << "a closed writer takes nothing";
    }
    expectContent(c.createRefused);

    reset();
    EXPECT_EQ(Files().CopyFile(Scratch("source"), target, false), !c.copyRefused);
    expectContent(c.copyRefused);

    reset();
    // A fresh "moving" copy is made for each case, because a move that succeeds uses it up. It is
    // deleted afterwards in case the move was refused.
    ASSERT_TRUE(Files().CopyFile(Scratch("source"), Scratch("moving"), false));
    EXPECT_EQ(Files().MoveFile(Scratch("moving"), target, true), !c.replaceRefused);
    expectContent(c.replaceRefused);
    Files().DeleteFile(Scratch("moving"));
  }
}

TEST_F(Win32SmokeTest, FoldersAreThoseTheSystemReports) {
  const std::string windows = Files().WindowsFolder();
  const std::string system = Files().SystemFolder();
  const std::string temp = Files().TempFolder();
  for (const std::string& folder : {windows, system}) {
    ASSERT_GT(folder.size(), 3u);
    EXPECT_NE(folder.back(), '\\') << folder;
    auto attributes = Files().Attributes(folder);
    ASSERT_TRUE(attributes) << folder;
    EXPECT_TRUE(*attributes & file_attribute::kDirectory) << folder;
  }
  // rfind(x, 0) == 0 tests for a prefix: the system folder must lie below the Windows folder.
  EXPECT_EQ(system.rfind(windows + "\\", 0), 0u) << system << " lies below " << windows;
  ASSERT_FALSE(temp.empty());
  // Unlike the Windows and system folders, the temp folder keeps its trailing backslash, and the
  // scratch folder must lie inside it.
  EXPECT_EQ(temp.back(), '\\');
  EXPECT_EQ(machine_->ScratchFolder().rfind(temp, 0), 0u);

  const std::string program = Files().ProgramPath();
  const std::string programFolder = Files().ProgramFolder();
  ASSERT_FALSE(programFolder.empty());
  EXPECT_EQ(programFolder.back(), '\\');
  // The program path must be the program folder plus a bare file name: it starts with the folder
  // and holds no further backslash. A length shows it names a file.
  EXPECT_EQ(program.rfind(programFolder, 0), 0u);
  EXPECT_EQ(program.find('\\', programFolder.size()), std::string::npos);
  EXPECT_TRUE(Files().FileLength(program));
}

TEST_F(Win32SmokeTest, ShellFoldersResolveWithoutTrailingBackslash) {
  for (int csidl : {csidl::kAppData, csidl::kPersonal, csidl::kCommonAppData, csidl::kProfile}) {
    auto folder = P().GetShell().SpecialFolder(csidl);
    ASSERT_TRUE(folder) << csidl;
    ASSERT_GT(folder->size(), 3u) << csidl;
    EXPECT_NE(folder->back(), '\\') << csidl;
    EXPECT_EQ((*folder)[1], ':') << *folder;
  }
  // 0x7e is not a known folder number, so nothing is resolved.
  EXPECT_FALSE(P().GetShell().SpecialFolder(0x7e)) << "no such folder number";
}

TEST_F(Win32SmokeTest, SystemReportsItsVersionArchitectureAndUser) {
  SystemInfo& system = P().GetSystemInfo();
  auto version = system.OsVersion();
  ASSERT_TRUE(version);
  EXPECT_EQ(version->platformId, 2u) << "the NT family";
  EXPECT_GE(version->majorVersion, 5u);
  EXPECT_GE(version->productType, 1u);
  EXPECT_LE(version->productType, 3u);
  // The architecture is checked only in a 64-bit build.
  if (sizeof(void*) == 8) {
    EXPECT_EQ(system.NativeArchitecture(), processor_architecture::kAmd64);
  }
  auto user = system.UserName();
  ASSERT_TRUE(user);
  EXPECT_FALSE(user->empty());
  // The name must hold no NUL, so only the name's own characters are kept and none of the buffer
  // beyond them.
  EXPECT_EQ(user->find('\0'), std::string::npos);
}

TEST_F(Win32SmokeTest, VersionStringsStopAtTheFirstMissingName) {
  SystemInfo& system = P().GetSystemInfo();
  const std::string kernel = Files().SystemFolder() + "\\kernel32.dll";
  // "NoSuchName" ends the list, so ProductName is not returned even though it is asked for after
  // it.
  auto strings = system.FileVersionStrings(kernel, {"CompanyName", "FileVersion", "NoSuchName", "ProductName"});
  ASSERT_EQ(strings.size(), 2u);
  EXPECT_EQ(strings[0].first, "CompanyName");
  EXPECT_FALSE(strings[0].second.empty());
  EXPECT_EQ(strings[1].first, "FileVersion");
  EXPECT_EQ(strings[1].second.find('\0'), std::string::npos);
  // The version string has no NUL and holds a dot.
  EXPECT_NE(strings[1].second.find('.'), std::string::npos) << strings[1].second;

  EXPECT_TRUE(system.FileVersionStrings(Scratch("missing.dll"), {"CompanyName"}).empty());
  ASSERT_TRUE(Files().WriteFile(Scratch("plain.dll"), "not a module"));
  // A file that is not a module gives an empty list, the same as a missing file.
  EXPECT_TRUE(system.FileVersionStrings(Scratch("plain.dll"), {"CompanyName"}).empty());
}

TEST_F(Win32SmokeTest, DatesAndTimesUseTheUserFormats) {
  SystemInfo& system = P().GetSystemInfo();
  LocalTime now = system.Now();
  EXPECT_GE(now.year, 2020);
  EXPECT_GE(now.month, 1);
  EXPECT_LE(now.month, 12);
  EXPECT_FALSE(system.FormatShortDate(now).empty());
  EXPECT_FALSE(system.FormatLongTime(now).empty());

  // The user's format order is not known, so only the pieces are sought. "31" is found whether the
  // year is written with two digits or four, and "04" shows the minute padded.
  LocalTime fixed{2031, 11, 27, 13, 4, 59, 0};
  const std::string date = system.FormatShortDate(fixed);
  EXPECT_NE(date.find("11"), std::string::npos) << date;
  EXPECT_NE(date.find("27"), std::string::npos) << date;
  EXPECT_NE(date.find("31"), std::string::npos) << date;
  const std::string time = system.FormatLongTime(fixed);
  EXPECT_NE(time.find("04"), std::string::npos) << time;
  EXPECT_NE(time.find("59"), std::string::npos) << time;

  LocalTime impossible{2031, 2, 30, 0, 0, 0, 0};
  // February 30 is not a date, so formatting it gives an empty string; a default-constructed
  // LocalTime gives an empty time as well.
  EXPECT_EQ(system.FormatShortDate(impossible), "");
  EXPECT_EQ(system.FormatLongTime(LocalTime{}), "");
}

}  // namespace
}  // namespace sentrel::contract
