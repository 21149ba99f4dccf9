// What every implementation of the system and shell parts must do.
#include "core/text.h"
#include "platform/contract/fixture_version.h"
#include "platform/contract/test_machine.h"

#include <gtest/gtest.h>

namespace sentrel::contract {
namespace {

class SystemContract : public testing::Test {
 protected:
  std::unique_ptr<TestMachine> machine_ = MakeTestMachine();
  SystemInfo& system_ = machine_->GetPlatform().GetSystemInfo();
  Shell& shell_ = machine_->GetPlatform().GetShell();
  FileSystem& files_ = machine_->GetPlatform().GetFileSystem();
};

TEST_F(SystemContract, VersionRecordDescribesAnNtSystem) {
  auto version = system_.OsVersion();
  ASSERT_TRUE(version.has_value());
  EXPECT_EQ(version->platformId, 2u);
  EXPECT_GE(version->majorVersion, 5u);
  // Both machines must report the AMD64 architecture.
  EXPECT_EQ(system_.NativeArchitecture(), processor_architecture::kAmd64);
}

TEST_F(SystemContract, UserNameIsKnown) {
  auto name = system_.UserName();
  ASSERT_TRUE(name.has_value());
  EXPECT_FALSE(name->empty());
}

TEST_F(SystemContract, DateAndTimeUseTheUserFormats) {
  struct Case {
    LocalTime time;
    const char* date;
    const char* clock;
  };
  // The expected text follows US English formats: month/day/year without leading zeros, and a
  // 12-hour clock with minutes and seconds padded to two digits. For example 13:05:09 gives
  // "1:05:09 PM", hour 0 gives "12:00:00 AM" and hour 12 gives "12:59:59 PM".
  const Case cases[] = {
      {{2026, 3, 4, 13, 5, 9, 0}, "3/4/2026", "1:05:09 PM"},
      {{2011, 10, 20, 0, 0, 0, 0}, "10/20/2011", "12:00:00 AM"},
      {{1999, 12, 31, 12, 59, 59, 0}, "12/31/1999", "12:59:59 PM"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(system_.FormatShortDate(c.time), c.date);
    EXPECT_EQ(system_.FormatLongTime(c.time), c.clock);
  }
  // Now changes from run to run, so only plausible ranges are checked.
  LocalTime now = system_.Now();
  EXPECT_GE(now.year, 2020);
  EXPECT_TRUE(now.month >= 1 && now.month <= 12);
  EXPECT_TRUE(now.hour >= 0 && now.hour <= 23);
}

TEST_F(SystemContract, FileWithoutVersionResourceHasNoStrings) {
  std::string path = machine_->ScratchFolder() + "\\plain.txt";
  ASSERT_TRUE(files_.WriteFile(path, "no resources here"));
  EXPECT_TRUE(system_.FileVersionStrings(path, {"CompanyName", "FileDescription"}).empty());
  // A file that is not there also gives an empty list.
  EXPECT_TRUE(system_.FileVersionStrings(machine_->ScratchFolder() + "\\absent.exe", {"CompanyName"}).empty());
}

// The helper's first translation lacks LegalCopyright; its second has every name.
TEST_F(SystemContract, VersionStringsComeFromTheFirstTranslationUpToTheFirstMissingName) {
  using Strings = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    std::vector<std::string> names;
    Strings strings;
  };
  // The first case stops after InternalName, because LegalCopyright is the next name asked for.
  // The second case is returned in the order asked for, not the resource's order. The third case
  // asks for the missing name first and so gets nothing, and an empty request gets nothing too.
  const Case cases[] = {
      {{"CompanyName", "FileDescription", "FileVersion", "InternalName", "LegalCopyright", "OriginalFilename",
        "ProductName", "ProductVersion"},
       {{"CompanyName", FIXTURE_COMPANY_NAME},
        {"FileDescription", FIXTURE_FILE_DESCRIPTION},
        {"FileVersion", FIXTURE_FILE_VERSION},
        {"InternalName", FIXTURE_INTERNAL_NAME}}},
      {{"ProductVersion", "OriginalFilename", "CompanyName"},
       {{"ProductVersion", FIXTURE_PRODUCT_VERSION},
        {"OriginalFilename", FIXTURE_ORIGINAL_FILENAME},
        {"CompanyName", FIXTURE_COMPANY_NAME}}},
      {{"LegalCopyright", "CompanyName"}, {}},
      {{}, {}},
  };
  const std::string helper = machine_->HelperProgram();
  for (const auto& c : cases) {
    EXPECT_EQ(system_.FileVersionStrings(helper, c.names), c.strings) << c.names.size() << " names";
  }
}

TEST_F(SystemContract, ShellFoldersAreAbsolutePathsWithoutTrailingBackslash) {
  // Each folder must be an absolute path: at least 3 characters, with a colon at index 1 after the
  // drive letter and no trailing backslash.
  for (int number : {csidl::kPersonal, csidl::kFavorites, csidl::kStartup, csidl::kStartMenu, csidl::kDesktopDirectory,
                     csidl::kTemplates, csidl::kCommonStartMenu, csidl::kCommonPrograms, csidl::kCommonStartup,
                     csidl::kCommonDesktopDirectory, csidl::kAppData, csidl::kInternetCache, csidl::kCookies,
                     csidl::kHistory, csidl::kCommonAppData, csidl::kProfile}) {
    SCOPED_TRACE(number);
    auto folder = shell_.SpecialFolder(number);
    ASSERT_TRUE(folder.has_value());
    ASSERT_GE(folder->size(), 3u);
    EXPECT_EQ((*folder)[1], ':');
    EXPECT_NE(folder->back(), '\\');
  }
}

TEST_F(SystemContract, ShellFoldersNestAsOnWindows) {
  // The profile falls back to "?" rather than "". With an empty profile the check below would look
  // for "\", which any path holds, so a missing profile would pass unseen; "?\" matches no real
  // path.
  auto profile = shell_.SpecialFolder(csidl::kProfile).value_or("?");
  auto appData = shell_.SpecialFolder(csidl::kAppData).value_or("");
  auto startMenu = shell_.SpecialFolder(csidl::kStartMenu).value_or("");
  auto startup = shell_.SpecialFolder(csidl::kStartup).value_or("");
  auto commonPrograms = shell_.SpecialFolder(csidl::kCommonPrograms).value_or("");
  auto commonStartup = shell_.SpecialFolder(csidl::kCommonStartup).value_or("");
  EXPECT_TRUE(ContainsNoCase(appData, profile + "\\")) << appData;
  EXPECT_TRUE(ContainsNoCase(startup, startMenu + "\\")) << startup;
  EXPECT_TRUE(ContainsNoCase(commonStartup, commonPrograms + "\\")) << commonStartup;
  // FileNamePart takes the last part of the path, so the per-user Startup folder must itself be
  // called "Startup".
  EXPECT_TRUE(EqualsNoCase(FileNamePart(startup), "Startup")) << startup;
  // The per-user and the common Startup folders must be different folders.
  EXPECT_FALSE(EqualsNoCase(startup, commonStartup));
}

// 200 is not a known folder number, so nothing is resolved.
TEST_F(SystemContract, UnknownShellFolderIsNotResolved) { EXPECT_EQ(shell_.SpecialFolder(200), std::nullopt); }

}  // namespace
}  // namespace sentrel::contract
