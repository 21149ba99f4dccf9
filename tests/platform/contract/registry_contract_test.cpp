// What every registry implementation must do, checked against the simulated machine
// natively and against Windows itself under Wine.
#include "platform/contract/test_machine.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace sentrel::contract {
namespace {

class RegistryContract : public testing::Test {
 protected:
  // Declared first because registry_ and key_ below are set from it, and members are initialised
  // in declaration order. Each test gets its own machine, so each test starts from a fresh scratch
  // key.
  std::unique_ptr<TestMachine> machine_ = MakeTestMachine();
  Registry& registry_ = machine_->GetPlatform().GetRegistry();
  std::string key_ = machine_->ScratchKey();

  // Opens a path under HKEY_CURRENT_USER and makes any missing keys along the way, so one call can
  // make several levels at once. The tests check the result against null, which means the open
  // failed.
  std::unique_ptr<RegistryKey> Create(const std::string& path) {
    return registry_.OpenKey(RegistryRoot::CurrentUser, path, KeyOpenMode::CreateIfMissing);
  }
};

// Takes its argument by value and sorts the copy, because the contract fixes which names are
// listed but not their order. For example {"Plain", "", "Bytes"} becomes {"", "Bytes", "Plain"},
// since the empty name sorts first.
std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(RegistryContract, KeysAreCreatedOnlyWhenAsked) {
  // The default open mode never creates anything, so a key that is not there gives null.
  EXPECT_EQ(registry_.OpenKey(RegistryRoot::CurrentUser, key_ + "\\Missing"), nullptr);
  ASSERT_NE(Create(key_ + "\\Made\\Deeper"), nullptr);
  // Key names match without regard to case: "made\DEEPER" reaches the "Made\Deeper" key made just
  // above.
  EXPECT_NE(registry_.OpenKey(RegistryRoot::CurrentUser, key_ + "\\made\\DEEPER"), nullptr);
}

TEST_F(RegistryContract, ValuesKeepTheirTypeAndBytes) {
  auto key = Create(key_);
  ASSERT_NE(key, nullptr);
  // The byte \xE9 lies outside ASCII and must come back unchanged, so strings must not be recoded
  // on the way in or out.
  ASSERT_TRUE(key->WriteString("Plain", "C:\\Program Files\\caf\xE9.exe /s"));
  ASSERT_TRUE(key->WriteExpandString("Expand", "%SystemRoot%\\x.exe"));
  ASSERT_TRUE(key->WriteMultiString("Multi", {"kbdclass", "second"}));
  ASSERT_TRUE(key->WriteBinary("Bytes", std::string("\x01\x00\xFF", 3)));
  ASSERT_TRUE(key->WriteDword("Number", 0x12345678));
  // The empty name is the key's default value. It is listed by ValueNames as "".
  ASSERT_TRUE(key->WriteString("", "default"));

  // The values are read through a second handle, so each one must have reached the store and not
  // just the handle that wrote it.
  auto reopened = registry_.OpenKey(RegistryRoot::CurrentUser, key_);
  ASSERT_NE(reopened, nullptr);
  // The lowercase "plain" finds "Plain": value names also match without regard to case.
  EXPECT_EQ(reopened->ReadString("plain"), "C:\\Program Files\\caf\xE9.exe /s");
  EXPECT_EQ(reopened->ReadString("Expand"), "%SystemRoot%\\x.exe");
  // ReadString accepts an expand string and returns it unexpanded, while the stored type stays
  // ExpandString.
  EXPECT_EQ(reopened->ReadValue("Expand")->type, RegistryValueType::ExpandString);
  EXPECT_EQ(reopened->ReadMultiString("Multi"), (std::vector<std::string>{"kbdclass", "second"}));
  // The binary data holds a zero byte and must keep all 3 bytes, not end at the zero.
  EXPECT_EQ(reopened->ReadValue("Bytes")->data, std::string("\x01\x00\xFF", 3));
  EXPECT_EQ(reopened->ReadValue("Bytes")->type, RegistryValueType::Binary);
  EXPECT_EQ(reopened->ReadDword("Number"), 0x12345678u);
  EXPECT_EQ(reopened->ReadString(""), "default");
  // ReadString on a DWORD gives nullopt rather than converting the number, the same answer as for
  // a name that is absent.
  EXPECT_EQ(reopened->ReadString("Number"), std::nullopt);
  EXPECT_EQ(reopened->ReadString("Absent"), std::nullopt);
  EXPECT_EQ(Sorted(reopened->ValueNames()),
            (std::vector<std::string>{"", "Bytes", "Expand", "Multi", "Number", "Plain"}));
}

TEST_F(RegistryContract, RewritingAValueReplacesIt) {
  auto key = Create(key_);
  ASSERT_TRUE(key->WriteString("Run1", "first"));
  // Writing "RUN1" with another type replaces "Run1". The name keeps its first spelling and only
  // one value remains, now Binary.
  ASSERT_TRUE(key->WriteBinary("RUN1", "second"));
  EXPECT_EQ(key->ValueNames(), (std::vector<std::string>{"Run1"}));
  EXPECT_EQ(key->ReadValue("run1")->type, RegistryValueType::Binary);
}

TEST_F(RegistryContract, DeleteValueReportsWhetherItWasThere) {
  auto key = Create(key_);
  ASSERT_TRUE(key->WriteString("Gone", "x"));
  // Deleting matches the name without regard to case. It reports true while the value exists and
  // false once it is gone.
  EXPECT_TRUE(key->DeleteValue("GONE"));
  EXPECT_FALSE(key->DeleteValue("Gone"));
  EXPECT_TRUE(key->ValueNames().empty());
}

TEST_F(RegistryContract, SubkeysAreListedAndDeletedWithTheirTree) {
  ASSERT_NE(Create(key_ + "\\Beta\\Inner"), nullptr);
  ASSERT_NE(Create(key_ + "\\Alpha"), nullptr);
  auto key = registry_.OpenKey(RegistryRoot::CurrentUser, key_);
  // Only direct children are listed: "Inner" lies under "Beta" and does not appear.
  EXPECT_EQ(Sorted(key->SubkeyNames()), (std::vector<std::string>{"Alpha", "Beta"}));

  // The lowercase "beta" still names "Beta", and the delete takes "Inner" with it.
  EXPECT_TRUE(registry_.DeleteKeyTree(RegistryRoot::CurrentUser, key_ + "\\beta"));
  EXPECT_EQ(registry_.OpenKey(RegistryRoot::CurrentUser, key_ + "\\Beta\\Inner"), nullptr);
  // The handle opened before the delete sees the subkey gone.
  EXPECT_EQ(key->SubkeyNames(), (std::vector<std::string>{"Alpha"}));
  EXPECT_FALSE(registry_.DeleteKeyTree(RegistryRoot::CurrentUser, key_ + "\\Beta"));
}

// The system would end a name at its NUL and reach the key or value of its first part; a key
// path that is a NUL alone would name the root, whose whole tree a delete would take.
TEST_F(RegistryContract, NamesHoldingANulReachNothing) {
  auto key = Create(key_ + "\\Kept");
  ASSERT_TRUE(key->WriteString("Run", "C:\\x.exe"));
  // A one-character string holding a NUL. std::string keeps its length, so every concatenation
  // below carries the NUL along.
  const std::string nul(1, '\0');
  EXPECT_EQ(key->ReadValue("Run" + nul + "hidden"), std::nullopt);
  // The write is refused, so "Run" keeps its old data, as checked just below.
  EXPECT_FALSE(key->WriteValue("Run" + nul + "hidden", {RegistryValueType::String, std::string("y\0", 2)}));
  EXPECT_FALSE(key->DeleteValue("Run" + nul + "hidden"));
  EXPECT_EQ(key->ReadString("Run"), "C:\\x.exe");
  EXPECT_EQ(registry_.OpenKey(RegistryRoot::CurrentUser, key_ + "\\Kept" + nul + "x"), nullptr);
  // Creating through a path that holds a NUL fails and makes nothing; the listing at the end shows
  // that only "Kept" exists.
  EXPECT_EQ(registry_.OpenKey(RegistryRoot::CurrentUser, key_ + nul + "\\New", KeyOpenMode::CreateIfMissing), nullptr);
  EXPECT_FALSE(registry_.DeleteKeyTree(RegistryRoot::CurrentUser, key_ + "\\Kept" + nul + "x"));
  EXPECT_FALSE(registry_.DeleteKeyTree(RegistryRoot::CurrentUser, nul));
  // None of the refused deletes reached "Kept".
  EXPECT_NE(registry_.OpenKey(RegistryRoot::CurrentUser, key_ + "\\Kept"), nullptr);
  EXPECT_EQ(Sorted(registry_.OpenKey(RegistryRoot::CurrentUser, key_)->SubkeyNames()),
            std::vector<std::string>{"Kept"});
}

}  // namespace
}  // namespace sentrel::contract
