/*
 * Checks that EscapeBytes writes a backslash as two backslashes, bytes below 0x20 and from 0x7F up
 * as an uppercase \xHH, and every other byte unchanged. It also checks that UnescapeBytes gives
 * back the original bytes and refuses broken escapes.
 */
#include "core/escape.h"

#include <gtest/gtest.h>
#include <string>

namespace sentrel {
namespace {

TEST(EscapeTest, EscapesControlHighAndBackslashBytes) {
  struct Case {
    std::string plain;
    std::string escaped;
  };
  const Case kCases[] = {
      {"", ""},
      {"Plain text ~!", "Plain text ~!"},
      {"C:\\Windows", "C:\\\\Windows"},
      {"a\tb\r\n", "a\\x09b\\x0D\\x0A"},
      {std::string("\0z", 2), "\\x00z"},
      {"\x1F\x7F\x80\xFF", "\\x1F\\x7F\\x80\\xFF"},
      {"wan\x92\x92t", "wan\\x92\\x92t"},
      {"\\x41", "\\\\x41"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(EscapeBytes(c.plain), c.escaped);
    EXPECT_EQ(UnescapeBytes(c.escaped), c.plain) << c.escaped;
  }
}

TEST(EscapeTest, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  std::string escaped = EscapeBytes(all);
  for (char c : escaped) {
    // Every escaped character lies in printable ASCII, from 0x20 to 0x7E.
    EXPECT_GE(c, 0x20);
    EXPECT_LT(c, 0x7F);
  }
  EXPECT_EQ(UnescapeBytes(escaped), all);
}

TEST(EscapeTest, UnescapeRefusesMalformedSequences) {
  // Lowercase hex is accepted on input, even though the output uses uppercase.
  EXPECT_EQ(UnescapeBytes("\\xab"), "\xAB");
  for (const char* bad : {"\\", "a\\", "\\x", "\\x4", "\\xG0", "\\y41", "\\n"})
    EXPECT_EQ(UnescapeBytes(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace sentrel
