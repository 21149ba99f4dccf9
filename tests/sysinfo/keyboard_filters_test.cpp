/*
 * Tests how the keyboard class's UpperFilters multi-string is handled. SplitFilterNames turns the
 * data into names, and UpperFiltersWithout removes one name while keeping the others as stored.
 * ListKeyboardFilters lists the filters after the first, each with its driver file, on a simulated
 * machine. The machine tests write the value under kKeyboardClassKeyPath. They then check the read
 * and write helpers, including data longer than 260 bytes and a machine without the key.
 */
#include "sysinfo/keyboard_filters.h"

#include "platform/sim/sim_machine.h"

#include <gtest/gtest.h>

namespace sentrel {
namespace {

using namespace std::string_literals;

TEST(KeyboardFiltersTest, SplitsTheNamesUpToTheEmptyOne) {
  // Splitting stops at an empty name after the first, so anything past a double NUL is dropped. An
  // empty first name is still kept, a last name without a terminator is kept, and empty data gives
  // no names.
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"kbdclass\0evil\0\0"s, {"kbdclass", "evil"}}, {"kbdclass\0"s, {"kbdclass"}},
      {"kbdclass\0a\0\0b\0\0"s, {"kbdclass", "a"}},  {"\0a\0\0"s, {"", "a"}},
      {"kbdclass\0last"s, {"kbdclass", "last"}},     {""s, {}},
  };
  for (const auto& [data, names] : cases) EXPECT_EQ(SplitFilterNames(data), names);
}

TEST(KeyboardFiltersTest, RemovingAFilterKeepsEveryOtherNameAsStored) {
  // Names are matched with spaces trimmed, so " evil " is removed, but kept names stay padded as
  // stored. The first name is never removed, and the match is case-sensitive.
  EXPECT_EQ(UpperFiltersWithout("kbdclass\0evil\0\0"s, "evil"), "kbdclass\0\0"s);
  EXPECT_EQ(UpperFiltersWithout("kbdclass\0 evil \0 other \0evil\0\0"s, "evil"), "kbdclass\0 other \0\0"s);
  EXPECT_EQ(UpperFiltersWithout("evil\0good\0\0"s, "evil"), "evil\0good\0\0"s) << "the first name always stays";
  EXPECT_EQ(UpperFiltersWithout("kbdclass\0Evil\0\0"s, "evil"), "kbdclass\0Evil\0\0"s) << "compared exactly";
}

class KeyboardFiltersMachineTest : public testing::Test {
 protected:
  KeyboardFiltersMachineTest() : machine_(root_.Path()) {}

  void SetFilters(const std::string& data) {
    auto key = machine_.GetRegistry().OpenKey(RegistryRoot::LocalMachine, std::string(kKeyboardClassKeyPath),
                                              KeyOpenMode::CreateIfMissing);
    ASSERT_TRUE(key);
    ASSERT_TRUE(key->WriteValue("UpperFilters", {RegistryValueType::MultiString, data}));
  }

  sim::ScratchRoot root_;
  sim::SimMachine machine_;
};

TEST_F(KeyboardFiltersMachineTest, ListsTheFiltersAfterTheFirstWithTheirDriverFiles) {
  // Driver files are found in system32\drivers or in system32 itself, and a folder named like a
  // driver does not count. The found drivers path comes back spelled "Drivers".
  machine_.Files().PutFile("C:\\Windows\\system32\\drivers\\evil.sys", "driver");
  machine_.Files().PutFile("C:\\Windows\\system32\\loose.sys", "driver");
  machine_.Files().PutFile("C:\\Windows\\system32\\drivers\\folder.sys\\x", "a folder, not a driver");
  SetFilters("kbdclass\0 evil \0loose\0gone\0folder\0\0"s);

  std::vector<KeyboardFilter> filters = ListKeyboardFilters(machine_);

  // kbdclass, the first name, is not listed, leaving four; a missing driver is reported with the
  // text "File not found".
  ASSERT_EQ(filters.size(), 4u);
  EXPECT_EQ(filters[0].name, "evil");
  EXPECT_EQ(filters[0].driverFile, "C:\\Windows\\system32\\Drivers\\evil.sys");
  EXPECT_EQ(filters[1].driverFile, "C:\\Windows\\system32\\loose.sys");
  EXPECT_EQ(filters[2].driverFile, "File not found");
  EXPECT_EQ(filters[3].driverFile, "File not found");
}

TEST_F(KeyboardFiltersMachineTest, AValueLongerThanAnOldBufferIsReadWhole) {
  // Forty filter names push the data past 260 bytes, so the listing, the read and the write must
  // each handle the whole value.
  std::string data = "kbdclass"s + '\0';
  for (int i = 0; i < 40; ++i) data += "filter" + std::to_string(i) + '\0';
  data += '\0';
  ASSERT_GT(data.size(), 260u);
  SetFilters(data);

  std::vector<KeyboardFilter> filters = ListKeyboardFilters(machine_);
  ASSERT_EQ(filters.size(), 40u);
  EXPECT_EQ(filters.back().name, "filter39");

  // The data holds 41 names; removing the exact name filter3 leaves filter30 to filter39 in place
  // and 40 names, which must survive a write and read round trip.
  ASSERT_TRUE(WriteUpperFiltersData(machine_.GetRegistry(), UpperFiltersWithout(data, "filter3")));
  std::optional<std::string> written = ReadUpperFiltersData(machine_.GetRegistry());
  ASSERT_TRUE(written.has_value());
  std::vector<std::string> names = SplitFilterNames(*written);
  EXPECT_EQ(names.size(), 40u);
  EXPECT_EQ(names.back(), "filter39");
}

TEST_F(KeyboardFiltersMachineTest, NothingWithoutTheKeyOrTheValue) {
  // Without the class key nothing is listed and the read gives no value. The write fails, because
  // the key is never created.
  EXPECT_TRUE(ListKeyboardFilters(machine_).empty());
  EXPECT_FALSE(ReadUpperFiltersData(machine_.GetRegistry()).has_value());
  EXPECT_FALSE(WriteUpperFiltersData(machine_.GetRegistry(), "x\0\0"s)) << "the class key is never created";
}

}  // namespace
}  // namespace sentrel
