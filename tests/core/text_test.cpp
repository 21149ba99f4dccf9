#include "core/text.h"

#include <gtest/gtest.h>

namespace sentrel {
namespace {

TEST(Text1252, LowerCasingCoversTheCodePageLetters) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"C:\\WINDOWS\\Explorer.EXE", "c:\\windows\\explorer.exe"},
      {"\xC0\xC9\xDE", "\xE0\xE9\xFE"},  // accented capitals
      {"\xD7\xDF", "\xD7\xDF"},          // the multiplication sign and sharp s stay
      {"\x8A\x8C\x8E\x9F", "\x9A\x9C\x9E\xFF"},
      {"123 _-!", "123 _-!"},
  };
  for (const auto& c : cases) EXPECT_EQ(ToLower1252(c.in), c.out) << c.in;
  EXPECT_EQ(ToUpper1252("\xE0\xFF" "abc"), "\xC0\x9F" "ABC");
}

TEST(Text1252, ComparisonIgnoresCase) {
  EXPECT_TRUE(EqualsNoCase("Caf\xC9.EXE", "caf\xE9.exe"));
  EXPECT_FALSE(EqualsNoCase("a.exe", "a.ex"));
  EXPECT_LT(CompareNoCase("abc", "ABD"), 0);
  EXPECT_GT(CompareNoCase("abcd", "ABC"), 0);
  EXPECT_EQ(CompareNoCase("ABC", "abc"), 0);
  EXPECT_TRUE(ContainsNoCase("C:\\Program Files\\X", "program files"));
  EXPECT_TRUE(EqualsAsciiNoCase("SVCHOST.exe", "svchost.EXE"));
  EXPECT_FALSE(EqualsAsciiNoCase("\xC9.exe", "\xE9.exe"));
}

TEST(Text1252, Utf16RoundTripsEveryByte) {
  std::string all;
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(Text1252FromUtf16(Utf16From1252(all)), all);
  EXPECT_EQ(Utf16From1252("\x80\x92"), std::u16string(u"\u20AC\u2019"));
  EXPECT_EQ(Text1252FromUtf16(u"\u4E2D"), "?");
}

TEST(Text1252, PathParts) {
  EXPECT_EQ(FileNamePart("C:\\Windows\\x.exe"), "x.exe");
  EXPECT_EQ(FileNamePart("C:x.exe"), "x.exe");
  EXPECT_EQ(FileNamePart("x.exe"), "x.exe");
  EXPECT_EQ(FolderPart("C:\\Windows\\x.exe"), "C:\\Windows");
  EXPECT_EQ(FolderPart("x.exe"), "");
}

}  // namespace
}  // namespace sentrel
