/*
 * Checks MessageTable's built-in texts and the ways entries can change. A new table starts with
 * the built-in texts, which BuiltIn also returns. Replace changes one entry of one table, and only
 * where IsReplaceable allows it. Indexes outside 0 to kCount - 1 read as empty, and MessageId
 * values equal their entries' indexes.
 */
#include "core/message_table.h"

#include <gtest/gtest.h>
#include <string>

namespace sentrel {
namespace {

struct BuiltInCase {
  int index;
  std::string text;
};

// A sample chosen for what a transcription gets wrong: blanks at the edges, quotes
// inside, the code page 1252 bytes, the empty entries and the first and last entries.
const BuiltInCase kBuiltInCases[] = {
    {0, "Sending log..."},
    {11, "Infected with "},
    {17, " Dangerous files have been found on your computer."},
    {18, "Click on \"Fix\" button to fix selected tasks."},
    {35, "Clean...[%f sec]"},
    {47, "If you wish Click on \"Quick Scan\" button to start scan again."},
    {61, "Sentrel Pro v4 only supports Microsoft Windows XP, Vista and Win7 platform."},
    {73, "Running processes: ("},
    {75, ""},
    {98, " dangerous files in your computer, click \"Fix\" button to fix this tasks!"},
    {104, "Your database is out of date, do you wan\x92\x92t to upgrade it?"},
    {130, ""},
    {133, ""},
    {147,
     "Some dangerous files has been found on your computer. For safely reasons please click on <Scan> button for full "
     "scan process of all drives And files in you computer. Note: This might take couple of minutes."},
    {169, ""},
    {174, " on "},
    {179, "Build log about"},
    {180, "Startup "},
    {192, " (No file)"},
    {198, "Services: ("},
};

TEST(MessageTableTest, HoldsTheBuiltInTexts) {
  MessageTable table;
  for (const BuiltInCase& c : kBuiltInCases) {
    // A fresh table and BuiltIn must agree on every sampled entry.
    EXPECT_EQ(table.Get(c.index), c.text) << "entry " << c.index;
    EXPECT_EQ(MessageTable::BuiltIn(c.index), c.text) << "entry " << c.index;
  }
}

TEST(MessageTableTest, Entry104HoldsTwoRightSingleQuotationMarks) {
  // Entry 104 is the one built-in text with bytes outside ASCII; every other entry is checked to
  // have none.
  const std::string& text = MessageTable::BuiltIn(104);
  EXPECT_NE(text.find("wan\x92\x92t"), std::string::npos);
  for (int i = 0; i < MessageTable::kCount; ++i) {
    if (i == 104) continue;
    for (char c : MessageTable::BuiltIn(i))
      EXPECT_LT(static_cast<unsigned char>(c), 0x80) << "entry " << i << " has a byte outside ASCII";
  }
}

TEST(MessageTableTest, SharedTextsStayEntriesOfTheirOwn) {
  // Pairs of entries with equal built-in texts; entry 186 shares its text with three others.
  const int kSameText[][2] = {{1, 125},   {3, 126},   {129, 136}, {74, 82},   {186, 188},
                              {186, 190}, {186, 195}, {191, 196}, {192, 197}, {193, 198}};
  MessageTable table;
  for (const auto& pair : kSameText) EXPECT_EQ(table.Get(pair[0]), table.Get(pair[1])) << pair[0] << " " << pair[1];
  EXPECT_EQ(table.Get(186), "Win.ini Startup: (");

  // Replacing entry 1 leaves entry 125 and the built-in text as they were, so equal texts are
  // stored per entry.
  ASSERT_TRUE(table.Replace(1, "Replaced"));
  EXPECT_EQ(table.Get(1), "Replaced");
  EXPECT_EQ(table.Get(125), "Cannot send log file!");
  EXPECT_EQ(MessageTable::BuiltIn(1), "Cannot send log file!");
}

TEST(MessageTableTest, OnlyTheEntriesLanguageFilesCarryCanBeReplaced) {
  struct ReplaceCase {
    int index;
    bool replaceable;
  };
  // A mix of replaceable and fixed entries, with -1 and 100000 outside the table; for example, 168
  // and 170 can change while 169 between them cannot.
  const ReplaceCase kCases[] = {{-1, false},  {0, true},   {75, true},   {168, true},  {169, false},
                                {170, true},  {179, true}, {180, false}, {182, false}, {183, true},
                                {190, false}, {194, true}, {198, false}, {199, true},  {205, true},
                                {206, true},  {232, true}, {238, true},  {239, false}, {100000, false}};
  for (const ReplaceCase& c : kCases) {
    MessageTable table;
    // Read before Replace, so a refused replace is checked against the text the entry had, which
    // is empty for an index outside the table.
    const std::string before = table.Get(c.index);
    EXPECT_EQ(MessageTable::IsReplaceable(c.index), c.replaceable) << "entry " << c.index;
    EXPECT_EQ(table.Replace(c.index, "new text"), c.replaceable) << "entry " << c.index;
    EXPECT_EQ(table.Get(c.index), c.replaceable ? "new text" : before) << "entry " << c.index;
  }
}

TEST(MessageTableTest, IndexesOutsideTheTableReadAsEmpty) {
  MessageTable table;
  // There are 239 entries, so 238 is the last index and 239 the first one outside the table.
  EXPECT_EQ(MessageTable::kCount, 239);
  // 1 << 30 checks that a far-off index also reads as empty.
  for (int index : {-1, 239, 1 << 30}) {
    EXPECT_EQ(table.Get(index), "") << index;
    EXPECT_EQ(MessageTable::BuiltIn(index), "") << index;
  }
  EXPECT_FALSE(table.Get(238).empty());
}

// The ids name the entries by their place in the table, the place language files follow.
TEST(MessageTableTest, IdsNameTheirEntries) {
  struct Case {
    MessageId id;
    int index;
    const char* text;
  };
  const Case cases[] = {
      {MessageId::kSendingLog, 0, "Sending log..."},
      {MessageId::kInformationCaption, 23, "Information"},
      {MessageId::kLastUpdate, 62, "Last Update: "},
      {MessageId::kRunningProcesses, 73, "Running processes: ("},
      {MessageId::kWelcome, 178, "Welcome"},
      {MessageId::kUnusedServicesHeading, 198, "Services: ("},
      {MessageId::kUndoLastFixCaption, 199, "Undo last fix"},
      {MessageId::kUndoNotSaved, 205, "The journal of the last fix cannot be written; nothing was put back."},
      {MessageId::kReportManagerTitle, 206, "Report Manager"},
      {MessageId::kReportCannotDeleteFile, 230, "Cannot delete file "},
      {MessageId::kPreviousReportKept, 232, "The report written before is kept as it was."},
      {MessageId::kUndoEntryUnfinished, MessageTable::kCount - 1,
       " It did not end; what it removed before it stopped is put back."},
  };
  // A const table, which shows that reading by MessageId needs no non-const access.
  const MessageTable table;
  for (const Case& c : cases) {
    // Each id's value is its entry's index; kUndoEntryUnfinished is the last entry, kCount - 1.
    EXPECT_EQ(static_cast<int>(c.id), c.index);
    // Get and BuiltIn take a MessageId as well as a plain index.
    EXPECT_EQ(table.Get(c.id), c.text) << c.index;
    EXPECT_EQ(MessageTable::BuiltIn(c.id), c.text) << c.index;
  }
}

}  // namespace
}  // namespace sentrel
