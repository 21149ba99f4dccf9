/*
 * Checks ParseTaskFile on a scheduled-task XML in three encodings: UTF-16LE with its byte-order
 * mark, plain bytes, and UTF-8 with its byte-order mark. Each must give the same two Exec actions,
 * with entities decoded. It then checks that input which is not a task, or is too large, is
 * refused, that broken actions are dropped, and that the number of actions is capped.
 */
#include "sysinfo/task_file.h"

#include "core/text.h"

#include <gtest/gtest.h>
#include <string>

namespace sentrel {
namespace {

// Prefixes the UTF-16LE byte-order mark, then writes each code unit low byte first, so 'A'
// (0x0041) becomes 0x41 followed by 0x00.
std::string Utf16Le(std::string_view text) {
  std::string bytes = "\xFF\xFE";
  for (char16_t unit : Utf16From1252(text)) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

// The ComHandler sits between the two Exec actions and must be skipped. &quot;, &amp;, &#x41; and
// &#66; must decode to "a&b" and AB. The empty <Arguments/> element must give an empty string.
constexpr const char* kTask =
    "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n"
    "<Task version=\"1.2\" xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">\r\n"
    "  <Settings><ExecutionTimeLimit>PT0S</ExecutionTimeLimit></Settings>\r\n"
    "  <Actions Context=\"Author\">\r\n"
    "    <Exec>\r\n      <Command>C:\\Program Files\\Up date\\up.exe</Command>\r\n"
    "      <Arguments>/silent &quot;a&amp;b&quot; &#x41;&#66;</Arguments>\r\n    </Exec>\r\n"
    "    <ComHandler><ClassId>{1}</ClassId></ComHandler>\r\n"
    "    <Exec><Command>%windir%\\system32\\cmd.exe</Command><Arguments/></Exec>\r\n"
    "  </Actions>\r\n</Task>\r\n";

TEST(TaskFileTest, ReadsEveryExecActionInAnyEncoding) {
  for (const std::string& bytes : {Utf16Le(kTask), std::string(kTask), "\xEF\xBB\xBF" + std::string(kTask)}) {
    std::optional<std::vector<TaskAction>> actions = ParseTaskFile(bytes);
    ASSERT_TRUE(actions);
    ASSERT_EQ(actions->size(), 2u);
    EXPECT_EQ((*actions)[0].command, "C:\\Program Files\\Up date\\up.exe");
    EXPECT_EQ((*actions)[0].arguments, "/silent \"a&b\" AB");
    EXPECT_EQ((*actions)[1].command, "%windir%\\system32\\cmd.exe");
    EXPECT_EQ((*actions)[1].arguments, "");
  }
}

TEST(TaskFileTest, RefusesWhatIsNotATaskAndCutsWhatIsBroken) {
  EXPECT_FALSE(ParseTaskFile("<html>no task</html>"));
  // The padding alone is one byte over kMaxTaskFileBytes, so the file is refused before any
  // parsing.
  EXPECT_FALSE(ParseTaskFile(std::string(kMaxTaskFileBytes + 1, ' ') + kTask)) << "too large to read";
  // An action without its end, and one without a command, give nothing.
  std::optional<std::vector<TaskAction>> broken = ParseTaskFile("<Task><Exec><Command>a.exe</Exec><Exec>x");
  ASSERT_TRUE(broken);
  EXPECT_TRUE(broken->empty());
  std::string many = "<Task>";
  for (int i = 0; i < 100; ++i) many += "<Exec><Command>x.exe</Command></Exec>";
  ASSERT_TRUE(ParseTaskFile(many));
  // A hundred valid actions still parse, but the result stops at kMaxTaskActions instead of
  // failing.
  EXPECT_EQ(ParseTaskFile(many)->size(), kMaxTaskActions);
}

}  // namespace
}  // namespace sentrel
