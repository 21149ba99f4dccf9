/*
 * Checks how the startup base text is parsed into a count and a list of registry keys, and how
 * root numbers map to registry roots and their names. It also checks how ReadStartupBase walks the
 * listed keys on a simulated machine. The base is a count line followed by groups of a root
 * number, a key path and a free-text line. ReadStartupBase reports the count first, then hands
 * each readable value of each openable key to a callback. A last test parses the base file shipped
 * with the program and checks which keys it names.
 */
#include "sysinfo/startup_base.h"

#include "platform/sim/sim_machine.h"
#include "sysinfo/registry_roots.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace sentrel {
namespace {

// Renders each parsed entry as "root:keyPath" so whole lists compare in one expectation.
std::vector<std::string> KeysOf(const StartupBase& base) {
  std::vector<std::string> keys;
  for (const auto& entry : base.entries) keys.push_back(std::to_string(entry.rootNumber) + ":" + entry.keyPath);
  return keys;
}

TEST(StartupBaseTest, ParsesEntriesAndStopsWhereTheFileDoes) {
  struct Case {
    const char* name;
    std::string text;
    std::optional<int> count;
    std::vector<std::string> keys;
  };
  // The count is kept as read even when negative or larger than the file, and only an unreadable
  // count becomes nullopt. For "root outside 0 to 4", roots 5 and -1 are skipped and 4 is kept,
  // giving only "4:C". A root that is not a number, such as "HKCU", stops reading, so later valid
  // groups are lost.
  const Case cases[] = {
      {"CR LF lines", "2\r\n1\r\nA\\Run\r\nnote\r\n2\r\nB\r\n\r\n", 2, {"1:A\\Run", "2:B"}},
      {"LF lines, leading backslash", "1\n2\n\\Soft\\Run\nx\n", 1, {"2:Soft\\Run"}},
      {"no entries", "0\r\n1\r\nA\r\nx\r\n", 0, {}},
      {"negative count", "-3\r\n1\r\nA\r\nx\r\n", -3, {}},
      {"count larger than the file", "5\r\n1\r\nA\r\nx\r\n2\r\nB\r\nx\r\n", 5, {"1:A", "2:B"}},
      {"huge count", "2147483647\n1\nA\n", 2147483647, {"1:A"}},
      {"count beyond int", "99999999999\n1\nA\nx\n", std::nullopt, {}},
      {"count not a number", "many\r\n1\r\nA\r\nx\r\n", std::nullopt, {}},
      {"empty file", "", std::nullopt, {}},
      {"root not a number ends the reading", "3\n1\nA\nx\nHKCU\nB\nx\n1\nC\nx\n", 3, {"1:A"}},
      {"root outside 0 to 4 is passed over", "3\n5\nA\nx\n-1\nB\nx\n4\nC\nx\n", 3, {"4:C"}},
      {"repeated keys stay", "2\n1\nA\nx\n1\nA\nx\n", 2, {"1:A", "1:A"}},
      {"empty key path names no key", "2\n1\n\nx\n1\n\\\nx\n", 2, {}},
      {"missing key path line", "2\n1\nA\nx\n2", 2, {"1:A"}},
      {"missing free-text line at the end", "1\n2\nA", 1, {"2:A"}},
      {"blanks around numbers", " 1 \n 3\t\nA\nx\n", 1, {"3:A"}},
  };
  // An empty key path, or one that is only a backslash, yields no entry. A final group missing its
  // free-text line still counts, but one missing its key path does not.
  for (const Case& c : cases) {
    StartupBase base = ParseStartupBase(c.text);
    EXPECT_EQ(base.count, c.count) << c.name;
    EXPECT_EQ(KeysOf(base), c.keys) << c.name;
  }
}

// Numbers 0 to 4 map in order to the five roots, with the enum value equal to the number; anything
// else gives no root and an empty name.
TEST(StartupBaseTest, RootNumbersAndNames) {
  const std::pair<int, const char*> roots[] = {{0, "HKEY_CLASSES_ROOT"},
                                               {1, "HKEY_CURRENT_USER"},
                                               {2, "HKEY_LOCAL_MACHINE"},
                                               {3, "HKEY_USERS"},
                                               {4, "HKEY_CURRENT_CONFIG"}};
  for (const auto& [number, name] : roots) {
    ASSERT_TRUE(RegistryRootFromNumber(number).has_value()) << number;
    EXPECT_EQ(static_cast<int>(*RegistryRootFromNumber(number)), number);
    EXPECT_EQ(RegistryRootName(number), name);
    EXPECT_EQ(RegistryRootName(*RegistryRootFromNumber(number)), name);
  }
  for (int outside : {-1, 5, 100}) {
    EXPECT_FALSE(RegistryRootFromNumber(outside).has_value()) << outside;
    EXPECT_EQ(RegistryRootName(outside), "") << outside;
  }
}

class StartupBaseReadTest : public testing::Test {
 protected:
  StartupBaseReadTest() : machine_(root_.Path()) {}

  // The base is written as RegBase.rgk in the program folder, where the reads below find it.
  void PutBase(const std::string& text) {
    ASSERT_TRUE(machine_.Files().PutFile(machine_.Files().ProgramFolder() + "RegBase.rgk", text));
  }
  void LoadReg(const std::string& body) {
    std::string error;
    ASSERT_TRUE(machine_.RegistryTree().LoadRegText("Windows Registry Editor Version 5.00\n\n" + body, &error))
        << error;
  }
  // Records the count callback and each visited value as "key|name|data", in call order.
  std::vector<std::string> Visit() {
    std::vector<std::string> seen;
    ReadStartupBase(
        machine_.GetFileSystem(), machine_.GetRegistry(),
        [&](int count) { seen.push_back("count " + std::to_string(count)); },
        [&](const StartupBaseEntry& entry, RegistryKey&, const std::string& name, const std::string& data) {
          seen.push_back(entry.keyPath + "|" + name + "|" + data);
        });
    return seen;
  }

  sim::ScratchRoot root_;
  sim::SimMachine machine_;
};

TEST_F(StartupBaseReadTest, VisitsStringValuesOfTheListedKeysInOrder) {
  // The second entry names a key that does not exist; it is passed over, and the third entry still
  // reads HKLM.
  PutBase("3\r\n1\r\nSoftware\\Run\r\n\r\n2\r\nSoftware\\Missing\r\n\r\n2\r\nSoftware\\Run\r\n\r\n");
  LoadReg(
      "[HKEY_CURRENT_USER\\Software\\Run]\n"
      "\"b\"=\"C:\\\\b.exe\"\n"
      "@=\"default.exe\"\n"
      "\"number\"=dword:00000001\n"
      "\"blob\"=hex:01,02\n"
      "\"empty blob\"=hex:\n"
      "\"expand\"=hex(2):25,00,54,00,4d,00,50,00,25,00,00,00\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Run]\n"
      "\"m\"=\"m.exe\"\n");

  // Only string, expand-string and empty binary values are visited, in the key's order. The DWORD
  // and the non-empty binary are skipped, and the default value appears with an empty name.
  EXPECT_EQ(Visit(), (std::vector<std::string>{"count 3", "Software\\Run|b|C:\\b.exe", "Software\\Run||default.exe",
                                               "Software\\Run|empty blob|", "Software\\Run|expand|%TMP%",
                                               "Software\\Run|m|m.exe"}));
}

TEST_F(StartupBaseReadTest, AMissingBaseOrABadFirstLineVisitsNothing) {
  // Without a base file not even the count is reported. A first line that is not a number also
  // stops everything, although the listed key exists.
  EXPECT_TRUE(Visit().empty());
  PutBase("x\r\n1\r\nSoftware\\Run\r\n\r\n");
  LoadReg("[HKEY_CURRENT_USER\\Software\\Run]\n\"a\"=\"a.exe\"\n");
  EXPECT_TRUE(Visit().empty());
}

TEST_F(StartupBaseReadTest, AKeyTheUserMayNotWriteCountsAsAbsent) {
  PutBase("2\r\n2\r\nSoftware\\Run\r\n\r\n1\r\nSoftware\\Run\r\n\r\n");
  LoadReg(
      "[HKEY_LOCAL_MACHINE\\Software\\Run]\n\"m\"=\"m.exe\"\n[HKEY_CURRENT_USER\\Software\\Run]\n\"u\"=\"u.exe\"\n");
  // The count is still reported, but the denied HKLM key is skipped as if missing and only the
  // HKCU value is visited.
  machine_.RegistryTree().DenyAccess(RegistryRoot::LocalMachine, "Software\\Run");
  EXPECT_EQ(Visit(), (std::vector<std::string>{"count 2", "Software\\Run|u|u.exe"}));
}

// The base the program ships: every key it lists holds startup commands only, since a
// file's removal deletes whole values under them.
TEST(ShippedStartupBaseTest, ListsTheUsualStartupKeysAndNoKeyTheSystemNeeds) {
  // The shipped base lies in the folder of the source file named by SENTREL_SAMPLE_SOURCE.
  const std::filesystem::path path = std::filesystem::path(SENTREL_SAMPLE_SOURCE).parent_path() / "RegBase.rgk";
  std::ifstream file(path, std::ios::binary);
  ASSERT_TRUE(file) << path;
  std::stringstream text;
  text << file.rdbuf();
  StartupBase base = ParseStartupBase(text.str());

  ASSERT_TRUE(base.count.has_value());
  // A count equal to the number of entries means the parser dropped no group.
  EXPECT_EQ(static_cast<size_t>(*base.count), base.entries.size()) << "every entry is usable";
  std::vector<std::string> keys = KeysOf(base);
  for (const char* expected : {"1:Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                               "1:Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce",
                               "2:Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                               "2:Software\\Microsoft\\Windows\\CurrentVersion\\RunServices",
                               "2:Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer\\Run",
                               "2:Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run"}) {
    EXPECT_NE(std::find(keys.begin(), keys.end(), expected), keys.end()) << expected;
  }
  for (const std::string& key : keys) {
    // No listed key may contain a substring that marks a system key or a _Bak backup key.
    for (const char* systemKey :
         {"Winlogon", "Windows NT", "Session Manager", "CurrentControlSet", "Shell Folders", "_Bak"}) {
      EXPECT_EQ(key.find(systemKey), std::string::npos) << key;
    }
  }
}

}  // namespace
}  // namespace sentrel
