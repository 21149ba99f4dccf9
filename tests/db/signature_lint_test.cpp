/*
 * Tests LintDatabaseSource, which checks a database source and reports, by line number and
 * message, each line the scanner reads differently from how it looks. The cases cover overlong
 * lines, names taken by position, ignored markers, targets that name only the root, malformed
 * digests and name ranges that stand for too many names. Each case wraps one body between a fixed
 * date line and a closing line and expects exactly one problem.
 */
#include "db/signature_lint.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace sentrel {
namespace {

const std::string kHeader = "Sample database 2024-06-01, Upd 1\r\n";
const std::string kClosing = "_end\r\n";

struct LintCase {
  std::string body;         // the lines between the date line and the closing line
  size_t lineNumber;        // where the one problem is reported (the date line is line 1)
  std::string messagePart;  // a part of its message
};

TEST(SignatureLintTest, ReportsWhatTheScannerReadsDifferently) {
  const std::string digest = "0123456789abcdef0123456789abcdef";
  const std::vector<LintCase> cases = {
      {"[Long]:" + std::string(250, 'x') + ".exe\r\n", 2, "only its first 255"},
      {"[Start]\r\nx[Name]:a.exe\r\n", 3, "name \"Name]\""},
      {"[Start]\r\nName]:a.exe\r\n", 3, "not at the start"},
      {"[Win32Root]\r\n[Start]\r\n", 3, "[Start] directly after [Win32Root]"},
      {"[System32Root]\r\n[System32Root]\r\n", 3, "directly after"},
      {"[Win32Root]\r\n[N]:Sub\\\r\n", 3, "root folder itself"},
      {"[Win32Root]\r\n\r\n", 3, "root folder itself"},
      {"[Start]\r\n[N]:\\\r\n", 3, "matches nothing"},
      {"/ABC/[D]::\r\n", 2, "32 lower-case hex"},
      {"/" + digest.substr(1) + "/[D]:x.exe\r\n", 2, "32 lower-case hex"},
      {"/[D]:x.exe\r\n", 2, "no closing"},
      {"[D]::\r\n", 2, "without a digest"},
      {"/" + digest + "/[D]:C:\\x.exe::\r\n", 2, "target is ignored"},
      {"[Start]text\r\n[N]:%%wt%%\\x.exe\r\n", 2, "ignored"},
      {"[Start]\r\n[N]x.exe\r\n", 3, "no \":\""},
      {"[Start]\r\n[N:x]:y.exe\r\n", 3, "holds \":\""},
      {"[N]:a.exe\r\n[Win32Root]\r\n", 3, "must be followed by a signature line"},
      {"[System32Root]\r\n[R]:x??a1?b100002?.dll\r\n", 3, "stands for 100001 names, more than the 100000"},
      {"[Start]\r\n[R]:%%sf%%\\w??1?2147483647?.exe\r\n", 3, "stands for 2147483646 names"},
  };
  for (const auto& c : cases) {
    const auto problems = LintDatabaseSource(kHeader + c.body + kClosing);
    // On failure the first message is printed, so an unexpected problem can be seen.
    ASSERT_EQ(problems.size(), 1u) << c.body << (problems.empty() ? "" : "\nfirst: " + problems[0].message);
    EXPECT_EQ(problems[0].lineNumber, c.lineNumber) << c.body;
    EXPECT_NE(problems[0].message.find(c.messagePart), std::string::npos) << c.body << "\n" << problems[0].message;
  }
}

TEST(SignatureLintTest, LinesThatReadAsTheyLookPass) {
  const std::string body =
      "[Start]\r\n"
      "[Win32Root]\\Temp\r\n"  // honoured: later in the marker order
      "[N]:x.exe\r\n"
      "/0/[N]:%%wt%%\\x.exe\r\n"
      "/0123456789abcdef0123456789abcdef/[D]::\r\n"
      "[]:%%csf%%\\y.lnk\r\n"
      "[F]:%%cff%%\\Vendor\\\\\r\n"
      "[System32Root]\r\n"
      "[R]:x??a1?c3?.dll\r\n"
      "[R]:x??a1?b100001?.dll\r\n" +  // 100000 names: wide, but still a range
      std::string("[L]:") +
      std::string(250, 'l') + "\r\n";
  EXPECT_TRUE(LintDatabaseSource(kHeader + body + kClosing).empty());
}

TEST(SignatureLintTest, TheSampleSourceIsClean) {
  std::ifstream in(SENTREL_SAMPLE_SOURCE, std::ios::binary);
  const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(source.empty());
  // Each problem in the sample source becomes its own failure with its line number.
  for (const auto& problem : LintDatabaseSource(source)) ADD_FAILURE() << problem.lineNumber << ": " << problem.message;
}

}  // namespace
}  // namespace sentrel
