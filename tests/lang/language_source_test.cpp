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

// Only the first occurrence is replaced; if from is not found, the text comes back unchanged and
// the case would only test the template.
std::string Replaced(std::string text, std::string_view from, std::string_view to) {
  const size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

std::string WithoutLastLine(const std::string& text) {
  // Starting the search at size - 3 skips the final CRLF: for "a\r\nb\r\n" (size 6) the search
  // from 3 finds the CRLF at 1 and keeps "a\r\n"; the text is assumed to end in CRLF.
  const size_t end = text.rfind("\r\n", text.size() - 3);
  return text.substr(0, end + 2);
}

// Drops every CR, lone ones included, turning CRLF ends into LF ends.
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
  // One line for each of the 263 layout lines and one for each text of the optional section.
  ASSERT_EQ(check.lines.size(), 263u + LanguageMoreMessageOrder().size());
  EXPECT_EQ(check.lines.front().place, "main window Button17");
  EXPECT_EQ(check.lines.front().text, "Close");
  EXPECT_EQ(check.lines[83].place, "Log Optimizer xpButton2");
  EXPECT_EQ(check.lines[84].place, "message 0");
  // The message order is not consecutive: the 22nd message line is message 128.
  EXPECT_EQ(check.lines[84 + 21].place, "message 128");
  EXPECT_EQ(check.lines[262].place, "message 179");
  EXPECT_EQ(check.lines[262].text, MessageTable::BuiltIn(179));
  EXPECT_EQ(check.lines[263].place, "message 183");
  EXPECT_EQ(check.lines.back().place, "message 238");
  // The template's text for every line equals the built-in text it names.
  for (const LanguageSourceLine& line : check.lines) EXPECT_EQ(line.text, line.builtIn) << line.place;
}

TEST(LanguageSourceTest, TheCheckFlagsWhatTheProgramWouldReadOtherwise) {
  const std::string source = LanguageTemplate();
  struct Case {
    const char* name;
    std::string source;
    // Each case expects either no problem or exactly one whose message contains this text.
    std::string problem;  // empty: none
  };
  const Case cases[] = {
      {"template", source, ""},
      {"LF line ends", LfOnly(source), ""},
      {"no begin line", Replaced(source, "\r\nbegin():\r\n", "\r\nbegin:\r\n"), "no \"begin():\" line"},
      {"last text without a line after it", source.substr(0, source.find("more():\r\n")), "from message 179 on"},
      {"without the optional section", source.substr(0, source.find("more():\r\n")) + "end\r\n", ""},
      {"optional section ended early", WithoutLastLine(source), ""},
      {"optional text lost its blank", Replaced(source, " of the fix's items", "of the fix's items"),
       "message 204: the text lost its leading blank"},
      // The line of Button2 ends the data, so it reads as "_end" like all after it.
      {"early end", source.substr(0, source.find("\r\nFix\r\n") + 7), "from main window Button2 on"},
      {"line too long", Replaced(source, "\r\nQuick scan\r\n", "\r\n" + std::string(255, 'x') + "\r\n"),
       "main window Button1: 255 characters"},
      {"longest line", Replaced(source, "\r\nQuick scan\r\n", "\r\n" + std::string(254, 'x') + "\r\n"), ""},
      {"lost &&", Replaced(source, "Worms && Viruses list:", "W\xfcrmer & Viren:"), "Label1: the caption lost its"},
      {"lost %f", Replaced(source, "Clean...[%f sec]", "Bereinigt"), "message 35: the text lost its \"%f\""},
      {"&& kept", Replaced(source, "Worms && Viruses list:", "W\xfcrmer && Viren:"), ""},
      {"placeholder changed", Replaced(source, "Clean...[%f sec]", "Bereinigt [%f %s]"),
       "message 35: the text's placeholders differ"},
      {"percent sign kept as written", Replaced(source, "cleaned 100%!", "bereinigt 100%!"), ""},
      {"lone CR", Replaced(source, "\r\nQuick scan\r\n", "\r\nQuick\rscan\r\n"),
       "main window Button1: a CR without its LF"},
      {"leading blank lost",
       Replaced(source, "\r\n full information log file.\r\n", "\r\nfull information log file.\r\n"),
       "message 172: the text lost its leading blank"},
      {"trailing blank lost", Replaced(source, "\r\nGenerated at: \r\n", "\r\nErstellt am:\r\n"),
       "message 173: the text lost its trailing blank"},
      {"closing colon lost", Replaced(source, "\r\nGenerated at: \r\n", "\r\nErstellt am \r\n"),
       "message 173: the text lost its closing \":\""},
      {"closing parenthesis lost", Replaced(source, "\r\nRunning processes: (\r\n", "\r\nLaufende Prozesse: \r\n"),
       "message 73: the text lost its closing \"(\""},
      {"joins kept", Replaced(source, "\r\nRunning processes: (\r\n", "\r\nLaufende Prozesse: (\r\n"), ""},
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
  // Packing turns LF ends into CRLF before encoding, so the LF-only source packs the same as the
  // CRLF template.
  EXPECT_EQ(PackLanguageSource(LfOnly(source)), Encode(source));
  EXPECT_EQ(UnpackLanguageFile(PackLanguageSource(source)), source);
  // Normalizing also ends the last line with CRLF.
  EXPECT_EQ(NormalizeLanguageSource("a\nb"), "a\r\nb\r\n");
  EXPECT_TRUE(HasLanguageBeginLine(source));
  // The begin line is only found in the plain text, not in its encoded form.
  EXPECT_FALSE(HasLanguageBeginLine(Encode(source)));
}

}  // namespace
}  // namespace sentrel
