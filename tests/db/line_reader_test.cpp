/*
 * Tests ReadNextLine on a MemoryStream: lines end at CR LF, and the reader answers kEndOfData at
 * the end of the data. The last line of the data is never delivered, so a closing "_end" line
 * reads as that end. ReadAll drives the table cases and keeps the end marker as its last element.
 * The later tests check that the end repeats until the position is reset, and that
 * SplitAtCarriageReturns splits only at CR without cutting long lines.
 */
#include "db/line_reader.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sentrel {
namespace {

// The loop stops only once kEndOfData comes back, so every expected list ends with "_end". A
// reader that never answered the marker would make this loop run forever.
std::vector<std::string> ReadAll(const std::string& bytes) {
  MemoryStream stream(bytes);
  std::vector<std::string> lines;
  for (;;) {
    std::string line = ReadNextLine(stream);
    lines.push_back(line);
    if (line == kEndOfData) break;
  }
  return lines;
}

struct ReaderCase {
  std::string name;
  std::string bytes;
  std::vector<std::string> lines;  // as delivered, "_end" last
};

TEST(LineReaderTest, DeliversLinesUpToTheEndOfData) {
  // A line of exactly kMaxLineLength characters comes out whole. A longer one comes out as its
  // first kMaxLineLength + 1 characters, and the rest up to its CR LF is skipped. Each case
  // appends "z\r\n" so that "next" is not the last line and is delivered.
  const std::string longest(kMaxLineLength, 'x');
  const std::string tooLong(kMaxLineLength + 40, 'y');
  const std::vector<ReaderCase> cases = {
      {"header, two body lines, terminator",
       "date line\r\nfirst\r\nsecond\r\n_end\r\n",
       {"date line", "first", "second", "_end"}},
      {"empty data", "", {"_end"}},
      {"one line only is never delivered", "only\r\n", {"_end"}},
      {"empty lines are lines", "a\r\n\r\nb\r\nz\r\n", {"a", "", "b", "_end"}},
      {"LF and NUL before the CR belong to the line",
       std::string("a\nb\0c\r\nnext\r\nz\r\n", 15),
       {std::string("a\nb\0c", 5), "next", "_end"}},
      {"a last line without CR LF", "a\r\nb", {"a", "_end"}},
      {"a line of 254 characters is whole", longest + "\r\nnext\r\nz\r\n", {longest, "next", "_end"}},
      {"a longer line is cut and its rest skipped",
       tooLong + "\r\nnext\r\nz\r\n",
       {tooLong.substr(0, kMaxLineLength + 1), "next", "_end"}},
      {"a long line that ends the data", "a\r\n" + tooLong, {"a", "_end"}},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadAll(c.bytes), c.lines) << c.name;
}

// "b" is the last line, so it never comes out. Once at the end, every further call repeats
// kEndOfData, and only moving the position back to 0 lets the lines be read again.
TEST(LineReaderTest, KeepsAnsweringEndOfDataAfterTheEnd) {
  MemoryStream stream(std::string("a\r\nb\r\n"));
  EXPECT_EQ(ReadNextLine(stream), "a");
  EXPECT_EQ(ReadNextLine(stream), kEndOfData);
  EXPECT_EQ(ReadNextLine(stream), kEndOfData);
  stream.SetPosition(0);
  EXPECT_EQ(ReadNextLine(stream), "a");
}

TEST(LineReaderTest, SplittingAtCarriageReturnsKeepsWhatTheReaderCutsOrHolds) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  // Unlike the reader, this keeps a last part without CR LF ("no end"), does not cut the
  // 300-character line, and gives no parts at all for empty text.
  const Case cases[] = {
      {"date\r\nline\r\n_end\r\n", {"date", "line", "_end"}},
      {"no end", {"no end"}},
      {"a\rxb\r\n", {"a", "b"}},  // the byte after a CR is passed over, LF or not
      {"a\nb\r\n", {"a\nb"}},     // a LF alone stays in the line
      {std::string(300, 'x') + "\r\n", {std::string(300, 'x')}},
      {"", {}},
  };
  for (const Case& c : cases) {
    // The views point into c.text, so they are copied to strings only for the comparison.
    const std::vector<std::string_view> lines = SplitAtCarriageReturns(c.text);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()), c.lines);
  }
}

}  // namespace
}  // namespace sentrel
