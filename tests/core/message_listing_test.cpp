/*
 * Checks that WriteMessageListing writes one line per table entry, made of the index, a tab and
 * the escaped entry. Unescaping each line must give back the entry's exact bytes, a replaced entry
 * included.
 */
#include "core/message_listing.h"

#include "core/escape.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace sentrel {
namespace {

// Splits on newlines only; a carriage return inside an entry would stay within its line, so the
// listing must escape it.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

TEST(MessageListingTest, OneEscapedLinePerEntry) {
  MessageTable table;
  // A carriage return and a backslash show that replaced text is escaped just like built-in text.
  ASSERT_TRUE(table.Replace(5, "two\rlines \\ here"));
  std::ostringstream out;
  WriteMessageListing(table, out);

  std::vector<std::string> lines = Lines(out.str());
  ASSERT_EQ(lines.size(), static_cast<size_t>(MessageTable::kCount));
  EXPECT_EQ(lines[0], "0\tSending log...");
  EXPECT_EQ(lines[5], "5\ttwo\\x0Dlines \\\\ here");
  EXPECT_EQ(lines[11], "11\tInfected with ");
  EXPECT_EQ(lines[104], "104\tYour database is out of date, do you wan\\x92\\x92t to upgrade it?");
  // An empty entry still gets its line, which ends at the tab.
  EXPECT_EQ(lines[169], "169\t");
  EXPECT_EQ(lines[198], "198\tServices: (");
  EXPECT_EQ(lines[199], "199\tUndo last fix");

  // The listing gives back every entry's exact bytes.
  for (int i = 0; i < MessageTable::kCount; ++i) {
    const std::string prefix = std::to_string(i) + "\t";
    ASSERT_EQ(lines[i].compare(0, prefix.size(), prefix), 0) << lines[i];
    EXPECT_EQ(UnescapeBytes(lines[i].substr(prefix.size())), table.Get(i)) << "entry " << i;
  }
}

}  // namespace
}  // namespace sentrel
