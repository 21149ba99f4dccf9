#include "remedy/quarantine_list.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sentrel {
namespace {

const TQFileList kScanned{"C:\\Windows\\bad.exe", "C:\\Program Files\\Sentrel Pro\\Quarantine\\bad.exe", "Trojan.Agent",
                          "3/14/2011, 9:26:53 AM", "0123456789abcdef0123456789abcdef"};
const TQFileList kByHand{"D:\\tools\\x.dll", "C:\\Program Files\\Sentrel Pro\\Quarantine\\x.dll", "Unknown",
                         "3/15/2011, 10:00:00 PM", ""};

TEST(QuarantineListTest, FiveLinesPerEntryEachEndedByCrLf) {
  const std::vector<TQFileList> entries = {kScanned, kByHand};
  const std::string text = FormatQuarantineList(entries);
  EXPECT_EQ(text,
            "C:\\Windows\\bad.exe\r\nC:\\Program Files\\Sentrel Pro\\Quarantine\\bad.exe\r\nTrojan.Agent\r\n"
            "3/14/2011, 9:26:53 AM\r\n0123456789abcdef0123456789abcdef\r\n"
            "D:\\tools\\x.dll\r\nC:\\Program Files\\Sentrel Pro\\Quarantine\\x.dll\r\nUnknown\r\n"
            "3/15/2011, 10:00:00 PM\r\n\r\n");
  EXPECT_EQ(FormatQuarantineList({}), "");
  const ParsedQuarantineList parsed = ParseQuarantineList(text);
  EXPECT_EQ(parsed.records, entries);
  EXPECT_TRUE(parsed.unusable.empty());
}

// A field holding a line end (a signature name from the database) must not add lines: the lines after
// it would read as a record of its maker's choosing, whose restore writes over a file of the user.
TEST(QuarantineListTest, ControlCharactersInAFieldNeverMakeALine) {
  const std::string forged = "C:\\Users\\me\\report.doc\r\nC:\\Q\\bad.exe\nT\rA\r\n";
  const std::vector<TQFileList> entries = {{kScanned.sourcePath, kScanned.storedPath, "Trojan" + forged,
                                            "3/14/2011,\x01 9:26:53 AM\x7F", kScanned.digest + "\n\t"}};
  const std::string text = FormatQuarantineList(entries);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 5);
  const ParsedQuarantineList parsed = ParseQuarantineList(text);
  ASSERT_EQ(parsed.records.size(), 1u);
  EXPECT_EQ(parsed.records[0].sourcePath, kScanned.sourcePath);
  EXPECT_EQ(parsed.records[0].task, "TrojanC:\\Users\\me\\report.doc  C:\\Q\\bad.exe T A  ");
  EXPECT_EQ(parsed.records[0].added, "3/14/2011,  9:26:53 AM ");
  EXPECT_EQ(parsed.records[0].digest, kScanned.digest + "  ");
}

TEST(QuarantineListTest, LineEndsOfOtherEditorsAndTrailingEmptyLinesRead) {
  const std::string text =
      "D:\\tools\\x.dll\nC:\\Program Files\\Sentrel Pro\\Quarantine\\x.dll\rUnknown\r\n"
      "3/15/2011, 10:00:00 PM\n\r\n\r\n\n";
  const ParsedQuarantineList parsed = ParseQuarantineList(text);
  EXPECT_EQ(parsed.records, std::vector<TQFileList>{kByHand});
  EXPECT_TRUE(parsed.unusable.empty());
}

// A damaged, cut or hand-trimmed list keeps every record it holds, however odd, so that writing it back
// loses none; the records that name no source or no stored copy are named by their first line.
TEST(QuarantineListTest, DamagedRecordsAreKeptAndUnusableOnesNamed) {
  const std::string whole = FormatQuarantineList(std::vector<TQFileList>{kScanned});
  const std::string q = "C:\\Program Files\\Sentrel Pro\\Quarantine\\";
  struct Case {
    std::string text;
    std::vector<TQFileList> records;
    std::vector<size_t> unusableLines;
  };
  const std::vector<Case> cases = {
      // An editor trimmed the trailing empty line: the last record lost its empty digest line.
      {whole + "D:\\tools\\x.dll\r\n" + q + "x.dll\r\nUnknown\r\n3/15/2011, 10:00:00 PM", {kScanned, kByHand}, {}},
      // Cut inside the second record: three of its lines remain.
      {whole + "D:\\tools\\x.dll\r\n" + q + "x.dll\r\nUnknown",
       {kScanned, {"D:\\tools\\x.dll", q + "x.dll", "Unknown", "", ""}},
       {}},
      // A digest with a trailing blank, and one cut short.
      {"C:\\a\\b.exe\r\nC:\\Q\\b.exe\r\nT\r\nA\r\n0123456789abcdef0123456789abcdef \r\n" +
           whole.substr(0, whole.size() - 10),
       {{"C:\\a\\b.exe", "C:\\Q\\b.exe", "T", "A", "0123456789abcdef0123456789abcdef "},
        {kScanned.sourcePath, kScanned.storedPath, kScanned.task, kScanned.added, kScanned.digest.substr(0, 24)}},
       {}},
      // No stored path, then a whole record: the first cannot be used but is kept in its place.
      {"C:\\a\\b.exe\r\n\r\nT\r\nA\r\n\r\n" + whole, {{"C:\\a\\b.exe", "", "T", "A", ""}, kScanned}, {1}},
      // Five empty lines inside the file are a record too; the empty lines at its end are none.
      {whole + "\r\n\r\n\r\n\r\n\r\n" + whole + "\r\n\r\n", {kScanned, {}, kScanned}, {6}},
  };
  for (const auto& c : cases) {
    const ParsedQuarantineList parsed = ParseQuarantineList(c.text);
    EXPECT_EQ(parsed.records, c.records) << c.text;
    std::vector<size_t> unusableLines;
    for (const auto& record : parsed.unusable) unusableLines.push_back(record.lineNumber);
    EXPECT_EQ(unusableLines, c.unusableLines) << c.text;
    EXPECT_EQ(ParseQuarantineList(FormatQuarantineList(parsed.records)).records, c.records) << c.text;
  }
  const ParsedQuarantineList noStored = ParseQuarantineList("D:\\tools\\x.dll\r\n\r\nUnknown\r\n");
  ASSERT_EQ(noStored.unusable.size(), 1u);
  EXPECT_EQ(noStored.unusable[0].sourcePath, "D:\\tools\\x.dll");
}

TEST(QuarantineListTest, PlainFullPaths) {
  struct Case {
    const char* path;
    bool plainFile;
    bool plainFolder;
  };
  const Case cases[] = {
      {"C:\\Windows\\bad.exe", true, true},
      {"c:\\a b\\\xe9t\xe9.exe", true, true},
      {"\\\\server\\share\\x.exe", true, true},
      {"C:\\", false, true},
      {"C:\\Windows\\", false, true},
      {"C:", false, true},
      {"bad.exe", false, false},
      {"\\Windows\\bad.exe", false, false},
      {"C:bad.exe", false, false},
      {"C:\\Windows\\..\\bad.exe", false, false},
      {"C:\\Windows\\.\\bad.exe", false, false},
      {"C:\\Windows\\...\\bad.exe", false, false},
      {"C:\\Windows\\.. \\bad.exe", false, false},
      {"C:\\Windows\\\\bad.exe", false, false},
      {"C:\\Windows/../bad.exe", false, false},
      {"C:\\Windows\\bad.exe:stream", false, false},
      {"C:\\Windows\\b*d.exe", false, false},
      {"\\\\?\\C:\\bad.exe", false, false},
      {"\\\\.\\C:\\bad.exe", false, false},
      {"\\\\server\\..\\x.exe", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsPlainFullPath(c.path), c.plainFile) << c.path;
    EXPECT_EQ(IsPlainFolderPath(c.path), c.plainFolder) << c.path;
  }
}

}  // namespace
}  // namespace sentrel
