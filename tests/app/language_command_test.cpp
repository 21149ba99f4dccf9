// sentrel-cli language: the saved choice, the list of language files, and the refusals.
#include "app/language_command.h"

#include "db/scrambler.h"
#include "lang/language_file.h"
#include "lang/language_source.h"
#include "platform/sim/sim_machine.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace sentrel {
namespace {

// Each test starts with a Languages folder holding a packed Deutsch.vlng and a Broken.vlng whose
// decoded text lacks the begin line.
class LanguageCommandTest : public testing::Test {
 protected:
  LanguageCommandTest() {
    FileSystem& files = machine_.GetFileSystem();
    const std::string folder = files.ProgramFolder() + "Languages";
    files.CreateFolder(folder);
    files.WriteFile(folder + "\\Deutsch.vlng", PackLanguageSource(LanguageTemplate()));
    files.WriteFile(folder + "\\Broken.vlng", Encode("no begin line\r\n"));
  }

  // Clears both streams first, so each check sees only that run's output.
  int Run(std::vector<std::string> args) {
    out_.str("");
    err_.str("");
    return LanguageCommand(machine_, args, out_, err_);
  }
  // The saved choice as read back from the machine; nullopt when nothing is saved.
  std::optional<std::string> Saved() { return ReadSavedLanguage(machine_); }

  sim::ScratchRoot root_;
  sim::SimMachine machine_{root_.Path()};
  std::ostringstream out_;
  std::ostringstream err_;
};

TEST_F(LanguageCommandTest, SavesTheChoiceOfAFileOrDefault) {
  struct Case {
    std::string argument;
    int code;
    std::optional<std::string> saved;
  };
  // Runs in order on one machine: after "default" is saved, every refusal leaves "Default", so a
  // refused choice keeps the earlier one. "deutsch" matches case-insensitively and without its
  // extension, and a path leaving the folder is refused.
  const Case cases[] = {
      {"Deutsch.vlng", 0, "Deutsch.vlng"},
      {"deutsch", 0, "Deutsch.vlng"},
      {"default", 0, "Default"},
      {"Missing.vlng", -2, "Default"},
      {"Broken.vlng", -2, "Default"},
      {"..\\Deutsch.vlng", -2, "Default"},
      {"--json", 2, "Default"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    EXPECT_EQ(Run({c.argument}), c.code) << err_.str();
    EXPECT_EQ(Saved(), c.saved);
  }
  // With no argument, the command prints the saved choice.
  EXPECT_EQ(Run({}), 0);
  EXPECT_EQ(out_.str(), "Default\n");
}

// A file the program would read otherwise than written is refused with the line where it
// goes wrong, found by splitting the lines as the program does (at CR LF only).
TEST_F(LanguageCommandTest, RefusesAFileTheProgramWouldReadWrongNamingTheLine) {
  const std::string source = LanguageTemplate();
  // Drops every CR, so all lines end in a bare LF.
  std::string lfOnly;
  for (char c : source) {
    if (c != '\r') lfOnly += c;
  }
  // Without the optional section and the line after the messages: the last message ends the data.
  const std::string withoutLast = source.substr(0, source.find("more():\r\n"));
  // The count of LFs in a text ending in a line end is its last line's number: 3 LFs mean the last
  // line is 3.
  const std::string lastLine = std::to_string(std::count(withoutLast.begin(), withoutLast.end(), '\n'));
  const size_t fix = source.find("\r\nFix\r\n");
  // The line "Fix" is on, counted from 1.
  const std::string fixLine = std::to_string(std::count(source.begin(), source.begin() + fix + 2, '\n') + 1);
  const std::string lineBefore = std::to_string(std::stoi(fixLine) - 1);
  const struct {
    const char* name;
    std::string decoded;
    std::string error;
  } cases[] = {
      {"no begin line", "no begin line\r\n", ": not a language file"},
      {"cut after Fix", source.substr(0, fix + 7),
       ": line " + fixLine + ": the file ends too early: from main window Button2 on"},
      {"no line after the last text", withoutLast,
       ": line " + lastLine + ": the file ends too early: from message 179 on"},
      {"LF line ends", lfOnly, ": not a language file"},
      {"one LF inside the texts", source.substr(0, fix) + "\nFix" + source.substr(fix + 5),
       ": line " + lineBefore + ": main window "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FileSystem& files = machine_.GetFileSystem();
    files.WriteFile(files.ProgramFolder() + "Languages\\Odd.vlng", Encode(c.decoded));
    EXPECT_EQ(Run({"Odd.vlng"}), -2);
    EXPECT_NE(err_.str().find(c.error), std::string::npos) << err_.str();
    // Each refusal saves nothing, so this fresh machine still has no saved choice.
    EXPECT_EQ(Saved(), std::nullopt);
  }
}

TEST_F(LanguageCommandTest, ListsTheFilesAndMarksTheChoice) {
  EXPECT_EQ(Run({"--list"}), 0);
  // Default comes first, then the files in name order, with "* " before the saved choice.
  // Broken.vlng is listed even though it cannot be chosen.
  EXPECT_EQ(out_.str(), "* Default\n  Broken.vlng\n  Deutsch.vlng\n");
  ASSERT_EQ(Run({"Deutsch.vlng"}), 0);
  EXPECT_EQ(Run({"--list"}), 0);
  EXPECT_EQ(out_.str(), "  Default\n  Broken.vlng\n* Deutsch.vlng\n");
}

}  // namespace
}  // namespace sentrel
