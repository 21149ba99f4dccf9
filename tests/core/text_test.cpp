/*
 * Checks the code page 1252 text helpers: case mapping, case-insensitive comparison, conversion to
 * and from UTF-16, splitting Windows paths, in-place replacement and line splitting. Most tests
 * run a table of cases and stream the input into the failure message, so a failing row names
 * itself.
 */
#include "core/text.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace sentrel {
namespace {

TEST(Text1252, LowerCasingCoversTheCodePageLetters) {
  struct Case {
    std::string in, out;
  };
  // Each row maps an input to its expected lower-case form. Digits, punctuation and the bytes
  // marked as staying must come back unchanged.
  const Case cases[] = {
      {"C:\\WINDOWS\\Explorer.EXE", "c:\\windows\\explorer.exe"},
      {"\xC0\xC9\xDE", "\xE0\xE9\xFE"},  // accented capitals
      {"\xD7\xDF", "\xD7\xDF"},          // the multiplication sign and sharp s stay
      {"\x8A\x8C\x8E\x9F", "\x9A\x9C\x9E\xFF"},
      {"123 _-!", "123 _-!"},
  };
  for (const auto& c : cases) EXPECT_EQ(ToLower1252(c.in), c.out) << c.in;
  // The literals are split so that a hex escape cannot swallow the letters after it, because
  // "\xFFabc" would read a, b and c as more hex digits of one escape.
  EXPECT_EQ(ToUpper1252("\xE0\xFF"
                        "abc"),
            "\xC0\x9F"
            "ABC");
}

TEST(Text1252, ComparisonIgnoresCase) {
  // EqualsNoCase folds the high code-page letters too. EqualsAsciiNoCase below folds only A to Z,
  // so the same pair of high bytes compares unequal there.
  EXPECT_TRUE(EqualsNoCase("Caf\xC9.EXE", "caf\xE9.exe"));
  EXPECT_FALSE(EqualsNoCase("a.exe", "a.ex"));
  // CompareNoCase returns a sign as strcmp does. 'c' against 'D' decides the first case, and a
  // longer string with an equal prefix sorts after the shorter one.
  EXPECT_LT(CompareNoCase("abc", "ABD"), 0);
  EXPECT_GT(CompareNoCase("abcd", "ABC"), 0);
  EXPECT_EQ(CompareNoCase("ABC", "abc"), 0);
  EXPECT_TRUE(ContainsNoCase("C:\\Program Files\\X", "program files"));
  EXPECT_TRUE(EqualsAsciiNoCase("SVCHOST.exe", "svchost.EXE"));
  EXPECT_FALSE(EqualsAsciiNoCase("\xC9.exe", "\xE9.exe"));
}

TEST(Text1252, Utf16RoundTripsEveryByte) {
  std::string all;
  // Bytes 1 to 255, every value except 0, must survive the trip to UTF-16 and back.
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(Text1252FromUtf16(Utf16From1252(all)), all);
  // A byte in the 0x80 to 0x9F range maps to a code unit far from its own value, as the expected
  // string shows, so a plain widening cast would fail here.
  EXPECT_EQ(Utf16From1252("\x80\x92"), std::u16string(u"\u20AC\u2019"));
  // A character with no code-page byte becomes a question mark rather than an error.
  EXPECT_EQ(Text1252FromUtf16(u"\u4E2D"), "?");
}

TEST(Text1252, PathParts) {
  EXPECT_EQ(FileNamePart("C:\\Windows\\x.exe"), "x.exe");
  // A drive prefix without a backslash is cut off as well, and a bare name is its own file name.
  EXPECT_EQ(FileNamePart("C:x.exe"), "x.exe");
  EXPECT_EQ(FileNamePart("x.exe"), "x.exe");
  EXPECT_EQ(FolderPart("C:\\Windows\\x.exe"), "C:\\Windows");
  // FolderPart drops the final backslash, and a name with no folder gives an empty string.
  EXPECT_EQ(FolderPart("x.exe"), "");
}

TEST(Text1252, ReplaceAllGoesLeftToRightWithoutRescanning) {
  struct Case {
    const char* text;
    const char* what;
    const char* with;
    const char* result;
  };
  // Scanning resumes after each inserted replacement. "aaa" with "aa" to "a" turns the first two
  // a's into one, then continues at the third, giving "aa". A replacement that contains the
  // pattern, as in "abab", cannot loop.
  const Case cases[] = {
      {"%windir%\\x;%windir%", "%windir%", "C:\\Windows", "C:\\Windows\\x;C:\\Windows"},
      {"aaa", "aa", "a", "aa"},  // the replacement is not looked at again
      {"abab", "ab", "abab", "abababab"},
      {"-np-x.exe-np-", "-np-", "", "x.exe"},
      {"text", "", "x", "text"},  // an empty what replaces nothing
      {"", "a", "b", ""},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    ReplaceAll(text, c.what, c.with);
    EXPECT_EQ(text, c.result) << c.text << " / " << c.what;
  }
}

TEST(Text1252, TextLinesKeepTheirOwnEnds) {
  struct Case {
    const char* text;
    std::vector<std::pair<std::string, std::string>> lines;  // text and end of each line
  };
  // CR LF, LF and a lone CR each end a line, and a last line without an end gets an empty end.
  // Text that ends in a line end yields no trailing empty line, and empty text yields no lines.
  const Case cases[] = {
      {"a\r\nb\nc\rd", {{"a", "\r\n"}, {"b", "\n"}, {"c", "\r"}, {"d", ""}}},
      {"\n\r\r\n", {{"", "\n"}, {"", "\r"}, {"", "\r\n"}}},
      {"last\r\n", {{"last", "\r\n"}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<std::string, std::string>> lines;
    std::string joined;
    for (const TextLine& line : SplitTextLines(c.text)) {
      lines.emplace_back(line.text, line.end);
      joined.append(line.text).append(line.end);
    }
    EXPECT_EQ(lines, c.lines) << c.text;
    // Appending each line's text and end must rebuild the input exactly, so the split neither
    // loses nor adds a byte.
    EXPECT_EQ(joined, c.text);
  }
}

}  // namespace
}  // namespace sentrel
