/*
 * Checks ReadJson. It builds a JsonValue tree from strict JSON, keeps numbers as their text and
 * turns strings into code page 1252. It refuses anything JSON does not allow, with an error, and
 * keeps to the counts in JsonLimits.
 */
#include "core/json_reader.h"

#include <gtest/gtest.h>
#include <string>

namespace sentrel {
namespace {

TEST(JsonReaderTest, ReadsValuesAndTurnsStringsInto1252) {
  JsonReadResult read = ReadJson(
      " {\"a\": [1, -2.5e3, true, false, null], \"s\": \"caf\xC3\xA9 \\u20ac \\\"q\\\" \\ud83d\\ude00 "
      "\xF0\x9F\x98\x80\"}\r\n");
  ASSERT_TRUE(read.value) << read.error;
  const JsonValue* list = read.value->Find("a");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->items.size(), 5u);
  // Numbers are kept as the text they were written in, exponent included.
  EXPECT_EQ(list->items[0].text, "1");
  EXPECT_EQ(list->items[1].text, "-2.5e3");
  EXPECT_TRUE(list->items[2].boolean);
  EXPECT_EQ(list->items[4].type, JsonValue::Type::kNull);
  // Outside the basic plane nothing maps to code page 1252.
  EXPECT_EQ(read.value->Find("s")->text, "caf\xE9 \x80 \"q\" ? ?");
  EXPECT_EQ(read.value->Find("missing"), nullptr);
}

TEST(JsonReaderTest, RefusesWhatJsonDoesNotAllow) {
  // The refusals include a trailing comma, a duplicate key, leading zeros, overlong and surrogate
  // UTF-8 sequences, lone surrogate escapes, a byte order mark, text after the value and a
  // comment.
  const char* cases[] = {
      "",
      "{",
      "{\"a\": 1,}",
      "[1 2]",
      "{\"a\" 1}",
      "{a: 1}",
      "{\"a\": 1, \"a\": 2}",
      "[01]",
      "[1.]",
      "[+1]",
      "[1e]",
      "[tru]",
      "\"open",
      "\"tab\there\"",
      "\"\\x\"",
      "\"\\u12g4\"",
      "\"\\ud800\"",
      "\"\\udc00\"",
      "\"\xC3\"",
      "\"\xC0\xAF\"",
      "\"\xED\xA0\x80\"",
      "\"\xFF\"",
      "\xEF\xBB\xBF{}",
      "{} {}",
      "// comment\n{}",
  };
  for (const char* text : cases) {
    JsonReadResult read = ReadJson(text);
    EXPECT_FALSE(read.value) << text;
    EXPECT_FALSE(read.error.empty()) << text;
  }
}

TEST(JsonReaderTest, KeepsToItsLimits) {
  JsonLimits limits;
  limits.maxDepth = 3;
  limits.maxValues = 5;
  limits.maxStringLength = 4;
  limits.maxLength = 40;
  // maxDepth 3 takes three nested arrays but not four.
  EXPECT_TRUE(ReadJson("[[[1]]]", limits).value);
  EXPECT_FALSE(ReadJson("[[[[1]]]]", limits).value);
  // The array counts as a value too: four numbers make five values, and five numbers make six.
  EXPECT_TRUE(ReadJson("[1,2,3,4]", limits).value);
  EXPECT_FALSE(ReadJson("[1,2,3,4,5]", limits).value);
  EXPECT_TRUE(ReadJson("\"abcd\"", limits).value);
  EXPECT_FALSE(ReadJson("\"abcde\"", limits).value);
  // 42 bytes of input exceed maxLength 40.
  EXPECT_FALSE(ReadJson(std::string(41, ' ') + "1", limits).value);
  // The default depth keeps a hostile nesting from reaching the stack's end.
  EXPECT_FALSE(ReadJson(std::string(100000, '[')).value);
}

}  // namespace
}  // namespace sentrel
