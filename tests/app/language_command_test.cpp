// sentrel-cli language: the saved choice, the list of language files, and the refusals.
#include "app/language_command.h"

#include "db/scrambler.h"
#include "lang/language_file.h"
#include "lang/language_source.h"
#include "platform/sim/sim_machine.h"

#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace sentrel {
namespace {

class LanguageCommandTest : public testing::Test {
 protected:
  LanguageCommandTest() {
    FileSystem& files = machine_.GetFileSystem();
    const std::string folder = files.ProgramFolder() + "Languages";
    files.CreateFolder(folder);
    files.WriteFile(folder + "\\Deutsch.vlng", PackLanguageSource(LanguageTemplate()));
    files.WriteFile(folder + "\\Broken.vlng", Encode("no begin line\r\n"));
  }

  int Run(std::vector<std::string> args) {
    out_.str("");
    err_.str("");
    return LanguageCommand(machine_, args, out_, err_);
  }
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
  EXPECT_EQ(Run({}), 0);
  EXPECT_EQ(out_.str(), "Default\n");
}

TEST_F(LanguageCommandTest, ListsTheFilesAndMarksTheChoice) {
  EXPECT_EQ(Run({"--list"}), 0);
  EXPECT_EQ(out_.str(), "* Default\n  Broken.vlng\n  Deutsch.vlng\n");
  ASSERT_EQ(Run({"Deutsch.vlng"}), 0);
  EXPECT_EQ(Run({"--list"}), 0);
  EXPECT_EQ(out_.str(), "  Default\n  Broken.vlng\n* Deutsch.vlng\n");
}

}  // namespace
}  // namespace sentrel
