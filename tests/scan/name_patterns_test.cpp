/*
 * Checks how signature names with patterns become concrete paths. PassesRestTest matches a name's
 * remainder against a character set and "!"-delimited tokens, PatternFormOf picks the pattern
 * form, and NamePatterns expands a signature path using folder listings or the startup index. The
 * fixture writes files to a simulated machine and, through Index, also records them in a
 * StartupIndex.
 */
#include "scan/name_patterns.h"

#include "paths/file_info.h"
#include "platform/sim/sim_machine.h"
#include "scan/startup_index.h"
#include "support/machine_checks.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sentrel {
namespace {

using test_support::kProgramBody;

// A machine whose running and starting files are the given paths, all present.
class NamePatternsTest : public testing::Test {
 protected:
  void Put(const std::string& path) { ASSERT_TRUE(machine_.Files().PutFile(path, kProgramBody)); }

  void Index(const std::vector<std::string>& paths) {
    for (const auto& path : paths) {
      Put(path);
      // The file is written before its index line is added, so every index line names a file that
      // exists.
      index_.Add(IndexLine("Proc ", path, kEmptyDigest, 30));
    }
  }

  PathList Patterns(const std::string& path) {
    // Listings and the resolved index are rebuilt on each call, so files added after an earlier
    // call are seen.
    FolderListings listings(machine_.GetFileSystem());
    ResolvedIndex resolved(index_, folders_, listings);
    return NamePatterns(path, resolved, listings, [this] { ++pumps_; });
  }

  sim::ScratchRoot root_;
  sim::SimMachine machine_{root_.Path()};
  SystemFolders folders_{machine_};
  StartupIndex index_;
  int pumps_ = 0;
};

// Set characters before the first "!" may fill the remainder, and tokens must follow in their
// listed order, so "12-34.exe" passes and "12.exe-34" fails.
TEST(RestTest, SetAndTokens) {
  struct Case {
    const char* rest;
    const char* set;
    bool passes;
  };
  const std::vector<Case> cases = {
      {"123.exe", "0123456789!.exe!", true},
      {"12a.exe", "0123456789!.exe!", false},  // a letter among the digits
      {".exe", "0123456789!.exe!", true},      // an empty remainder passes
      {"123.exe", "0123456789!.EXE!", false},  // a token with capitals never occurs
      {"123.dll", "0123456789!.exe!", false},  // the token is missing
      {"12-34.exe", "0123456789!-!.exe!", true},
      {"12.exe-34", "0123456789!-!.exe!", false},  // tokens out of order
      {"4711", "0123456789", true},                // a set without tokens
      {"47x1", "0123456789", false},
      {"", "", true},
  };
  for (const auto& c : cases) EXPECT_EQ(PassesRestTest(c.rest, c.set), c.passes) << c.rest << " / " << c.set;
}

// Rules are tried in order: "<>" beats "&" and "?", "&" beats "?", and "?" beats a name ending in
// "randomA". An "&" only in a folder part gives no form.
TEST(PatternFormTest, TheFirstRuleThatAppliesChoosesTheForm) {
  EXPECT_EQ(PatternFormOf("C:\\a\\x<>y&z?.exe"), NamePatternForm::kWildcardPrefix);
  EXPECT_EQ(PatternFormOf("C:\\a\\x&z?.exe"), NamePatternForm::kCharacterSet);
  EXPECT_EQ(PatternFormOf("C:\\a\\x?z?randomA"), NamePatternForm::kOrderedFragments);
  EXPECT_EQ(PatternFormOf("C:\\a\\randomA"), NamePatternForm::kLookAlike);
  EXPECT_EQ(PatternFormOf("C:\\a\\randoma"), NamePatternForm::kNone);
  EXPECT_EQ(PatternFormOf("C:\\a&b\\plain.exe"), NamePatternForm::kNone);
}

TEST_F(NamePatternsTest, CharacterSetTakesTheFolderListing) {
  for (const char* name : {"svc123.exe", "svc12a.exe", "svc.exe", "SVC9.EXE", "svc77.dll"}) {
    Put(std::string("C:\\Windows\\system32\\") + name);
  }
  // svc12a.exe fails on its letter and svc77.dll lacks the token, while SVC9.EXE still matches and
  // comes back in lower case.
  PathList found = Patterns("C:\\Windows\\system32\\svc&0123456789!.exe!");
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (PathList{"C:\\Windows\\system32\\svc.exe", "C:\\Windows\\system32\\svc123.exe",
                             "C:\\Windows\\system32\\svc9.exe"}));
  EXPECT_TRUE(Patterns("C:\\Windows\\system32\\svc&0123456789!.EXE!").empty());
  EXPECT_TRUE(Patterns("C:\\Windows\\system32\\none&0123456789!.exe!").empty());
}

TEST_F(NamePatternsTest, CharacterSetWithoutPrefixTakesTheIndex) {
  // note.exe fails on its letters, and the Program Files entry is reported by its file name under
  // the signature's folder.
  Index({"C:\\Windows\\system32\\4711.exe", "C:\\Program Files\\App\\12.exe", "C:\\Windows\\note.exe"});
  PathList found = Patterns("C:\\Windows\\system32\\&0123456789!.exe!");
  // Whatever folder the indexed file lies in, the path named is in the signature's folder.
  EXPECT_EQ(found, (PathList{"C:\\Windows\\system32\\12.exe", "C:\\Windows\\system32\\4711.exe"}));
}

TEST_F(NamePatternsTest, FragmentsInOrderAndInTheSameFolderOnly) {
  Index({"C:\\Windows\\system32\\winlogin32.exe", "C:\\Windows\\system32\\32winlog.exe", "C:\\Windows\\winlog32.exe"});
  // 32winlog.exe has the fragments out of order and winlog32.exe lies in another folder. Matching
  // ignores case and results come back in lower case.
  EXPECT_EQ(Patterns("C:\\Windows\\system32\\win?32?"), PathList{"c:\\windows\\system32\\winlogin32.exe"});
  EXPECT_EQ(Patterns("C:\\Windows\\system32\\WIN?LOG?32?"), PathList{"c:\\windows\\system32\\winlogin32.exe"});
  EXPECT_EQ(Patterns("C:\\Windows\\win?32?"), PathList{"c:\\windows\\winlog32.exe"});
}

TEST_F(NamePatternsTest, WildcardPrefixFindsRunningFilesOfTheFolder) {
  Index({"C:\\Windows\\Temp\\Drop-a1.exe", "C:\\Windows\\Drop-b2.exe", "C:\\Windows\\Temp\\other.exe"});
  // Drop-b2.exe shares the prefix but lies outside Temp, so only one path is found.
  EXPECT_EQ(Patterns("C:\\Windows\\Temp\\Drop-<>.exe"), PathList{"c:\\windows\\temp\\drop-a1.exe"});
  // The prefix is first looked for in the index line as written.
  EXPECT_TRUE(Patterns("C:\\Windows\\Temp\\drop-<>.exe").empty());
  // An empty prefix before "<>" matches nothing.
  EXPECT_TRUE(Patterns("C:\\Windows\\Temp\\<>.exe").empty());
}

TEST_F(NamePatternsTest, LookAlikeReportsTheImitationNeverTheGenuineFile) {
  Put("C:\\Windows\\notepad.exe");
  Put("C:\\Windows\\system32\\svchost.exe");
  Index({"C:\\Windows\\notepada.exe", "C:\\Windows\\system32\\svchosta.exe", "C:\\Windows\\system32\\data.exe",
         "C:\\Windows\\system32\\lonelya.exe"});
  // The signature's folder does not limit the search: notepada.exe and svchosta.exe have a genuine
  // file beside them, and data.exe and lonelya.exe do not.
  PathList found = Patterns("C:\\Windows\\system32\\SentrelSampleLookAlike\\randomA");
  EXPECT_EQ(found, (PathList{"c:\\windows\\notepada.exe", "c:\\windows\\system32\\svchosta.exe"}));
}

TEST_F(NamePatternsTest, NameWithoutPatternGivesNothing) {
  Index({"C:\\Windows\\system32\\plain.exe"});
  EXPECT_TRUE(Patterns("C:\\Windows\\system32\\plain.exe").empty());
}

}  // namespace
}  // namespace sentrel
