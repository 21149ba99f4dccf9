#include "remedy/quarantine_list.h"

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
  EXPECT_EQ(parsed.entries, entries);
  EXPECT_TRUE(parsed.dropped.empty());
}

TEST(QuarantineListTest, LineEndsOfOtherEditorsAndTrailingEmptyLinesRead) {
  const std::string text =
      "D:\\tools\\x.dll\nC:\\Program Files\\Sentrel Pro\\Quarantine\\x.dll\rUnknown\r\n"
      "3/15/2011, 10:00:00 PM\n\r\n\r\n\n";
  const ParsedQuarantineList parsed = ParseQuarantineList(text);
  EXPECT_EQ(parsed.entries, std::vector<TQFileList>{kByHand});
  EXPECT_TRUE(parsed.dropped.empty());
}

// A damaged or cut list keeps every whole entry and names each record it could not take.
TEST(QuarantineListTest, DamagedRecordsAreDroppedAndNamed) {
  const std::string whole = FormatQuarantineList(std::vector<TQFileList>{kScanned});
  struct Case {
    std::string text;
    std::vector<size_t> droppedLines;
  };
  const std::vector<Case> cases = {
      // Cut inside the second record: three of its lines remain.
      {whole + "D:\\tools\\x.dll\r\nC:\\Program Files\\Sentrel Pro\\Quarantine\\x.dll\r\nUnknown", {6}},
      // Cut inside the digest of the only record.
      {whole.substr(0, whole.size() - 10), {1}},
      // A digest that is no digest, then a whole record.
      {"C:\\a\\b.exe\r\nC:\\Q\\b.exe\r\nT\r\nA\r\nnot a digest\r\n" + whole, {1}},
      // No stored path.
      {"C:\\a\\b.exe\r\n\r\nT\r\nA\r\n\r\n" + whole, {1}},
  };
  for (const auto& c : cases) {
    const ParsedQuarantineList parsed = ParseQuarantineList(c.text);
    std::vector<size_t> droppedLines;
    for (const auto& record : parsed.dropped) droppedLines.push_back(record.lineNumber);
    EXPECT_EQ(droppedLines, c.droppedLines) << c.text;
    const bool keepsWholeRecord = c.text.find(whole) != std::string::npos;
    EXPECT_EQ(parsed.entries.size(), keepsWholeRecord ? 1u : 0u) << c.text;
  }
  const ParsedQuarantineList cut = ParseQuarantineList(whole + "D:\\tools\\x.dll\r\nC:\\Q\\x.dll");
  ASSERT_EQ(cut.dropped.size(), 1u);
  EXPECT_EQ(cut.dropped[0].sourcePath, "D:\\tools\\x.dll");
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
