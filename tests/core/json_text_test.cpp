#include "core/json_text.h"

#include <gtest/gtest.h>

namespace sentrel {
namespace {

TEST(JsonTextTest, QuotesEscapesAndConvertsToUtf8) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "\"\""},
      {"C:\\Windows\\x.exe", "\"C:\\\\Windows\\\\x.exe\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"a\tb\r\nc", "\"a\\tb\\r\\nc\""},
      {std::string("\x01\x1f", 2), "\"\\u0001\\u001f\""},
      {"caf\xE9", "\"caf\xC3\xA9\""},
      {"\x80 \x9F", "\"\xE2\x82\xAC \xC5\xB8\""},  // the euro sign and Y with diaeresis of code page 1252
  };
  for (const auto& [text, json] : cases) EXPECT_EQ(JsonString(text), json) << text;
}

}  // namespace
}  // namespace sentrel
