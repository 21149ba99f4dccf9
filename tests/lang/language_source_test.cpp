// The maintainer's language sources: the English template, the check of a translation,
// and the packed file.
#include "lang/language_source.h"

#include "core/message_table.h"
#include "db/scrambler.h"
#include "lang/language_layout.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace sentrel {
namespace {

std::string Replaced(std::string text, std::string_view from, std::string_view to) {
  const size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

std::string WithoutLastLine(const std::string& text) {
  const size_t end = text.rfind("\r\n", text.size() - 3);
  return text.substr(0, end + 2);
}

std::string LfOnly(std::string text) {
  std::string out;
  for (char c : text) {
    if (c != '\r') out += c;
  }
  return out;
}

TEST(LanguageSourceTest, TheTemplateNamesEveryLineAndPassesTheCheck) {
  const std::string source = LanguageTemplate();
  const LanguageSourceCheck check = CheckLanguageSource(source);
  EXPECT_TRUE(check.problems.empty());
  ASSERT_EQ(check.lines.size(), 263u);
  EXPECT_EQ(check.lines.front().place, "main window Button17");
  EXPECT_EQ(check.lines.front().text, "Close");
  EXPECT_EQ(check.lines[83].place, "Log Optimizer xpButton2");
  EXPECT_EQ(check.lines[84].place, "message 0");
  EXPECT_EQ(check.lines[84 + 21].place, "message 128");
  EXPECT_EQ(check.lines.back().place, "message 179");
  EXPECT_EQ(check.lines.back().text, MessageTable::BuiltIn(179));
  for (const LanguageSourceLine& line : check.lines) EXPECT_EQ(line.text, line.builtIn) << line.place;
}

TEST(LanguageSourceTest, TheCheckFlagsWhatTheProgramWouldReadOtherwise) {
  const std::string source = LanguageTemplate();
  struct Case {
    const char* name;
    std::string source;
    std::string problem;  // empty: none
  };
  const Case cases[] = {
      {"template", source, ""},
      {"LF line ends", LfOnly(source), ""},
      {"no begin line", Replaced(source, "\r\nbegin():\r\n", "\r\nbegin:\r\n"), "no \"begin():\" line"},
      {"last text without a line after it", WithoutLastLine(source), "from message 179 on"},
      // The line of Button2 ends the data, so it reads as "_end" like all after it.
      {"early end", source.substr(0, source.find("\r\nFix\r\n") + 7), "from main window Button2 on"},
      {"line too long", Replaced(source, "\r\nQuick scan\r\n", "\r\n" + std::string(255, 'x') + "\r\n"),
       "main window Button1: 255 characters"},
      {"longest line", Replaced(source, "\r\nQuick scan\r\n", "\r\n" + std::string(254, 'x') + "\r\n"), ""},
      {"lost &&", Replaced(source, "Worms && Viruses list:", "W\xfcrmer & Viren:"), "Label1: the caption lost its"},
      {"lost %f", Replaced(source, "Clean...[%f sec]", "Bereinigt"), "message 35: the text lost its \"%f\""},
      {"&& kept", Replaced(source, "Worms && Viruses list:", "W\xfcrmer && Viren:"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LanguageSourceCheck check = CheckLanguageSource(c.source);
    if (c.problem.empty()) {
      EXPECT_TRUE(check.problems.empty()) << check.problems.front().message;
      continue;
    }
    ASSERT_EQ(check.problems.size(), 1u);
    EXPECT_NE(check.problems[0].message.find(c.problem), std::string::npos) << check.problems[0].message;
  }
}

TEST(LanguageSourceTest, PackingGivesTheScrambledTextWithCrLfLineEnds) {
  const std::string source = LanguageTemplate();
  EXPECT_EQ(PackLanguageSource(LfOnly(source)), Encode(source));
  EXPECT_EQ(UnpackLanguageFile(PackLanguageSource(source)), source);
  EXPECT_EQ(NormalizeLanguageSource("a\nb"), "a\r\nb\r\n");
  EXPECT_TRUE(HasLanguageBeginLine(source));
  EXPECT_FALSE(HasLanguageBeginLine(Encode(source)));
}

}  // namespace
}  // namespace sentrel
