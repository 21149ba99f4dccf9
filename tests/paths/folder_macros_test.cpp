/*
 * Checks FolderMacros::Expand, which replaces %%name%% macros with folders and the user name taken
 * from SystemFolders. The fixture gives sixteen shell folder numbers distinct folders, C:\ShellN,
 * and sets the temp folder and the user name. The tests check the long and short form of each
 * macro, which texts are left alone, the empty value given for a shell folder that cannot be read,
 * and agreement over random texts with a plain reference that replaces the macros one at a time in
 * FolderMacroSequence order.
 */
#include "paths/folder_macros.h"

#include "platform/sim/sim_machine.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace sentrel {
namespace {

// A machine whose every folder has a name of its own, so a macro that reaches the
// wrong folder shows.
class FolderMacrosTest : public testing::Test {
 protected:
  // The body runs after folders_ and macros_ are already built, so these settings show in the
  // results only because they are read at expansion time, not at construction.
  FolderMacrosTest() {
    for (int number : {5, 6, 7, 11, 16, 21, 22, 23, 24, 25, 26, 32, 33, 34, 35, 40}) {
      machine_.ShellTable().SetSpecialFolder(number, "C:\\Shell" + std::to_string(number));
    }
    // The folder is set with a trailing backslash, but the cases expect C:\Temp, so the macro
    // value comes without it.
    machine_.Files().SetTempFolder("C:\\Temp\\");
    machine_.System().SetUserName("alice");
  }

  // Members are built in declaration order: the machine needs the scratch root, SystemFolders
  // needs the machine, and FolderMacros needs SystemFolders, so reordering these lines would use
  // an object before it exists.
  sim::ScratchRoot root_;
  sim::SimMachine machine_{root_.Path()};
  SystemFolders folders_{machine_};
  FolderMacros macros_{folders_};
};

TEST_F(FolderMacrosTest, EveryMacroStandsForItsFolder) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"%%WinTemp%%", "C:\\Temp"},
      {"%%wt%%", "C:\\Temp"},
      {"%%PersonalFolder%%", "C:\\Shell5"},
      {"%%pf%%", "C:\\Shell5"},
      {"%%user%%", "alice"},
      {"%%User%%", "alice"},
      {"%%FavoritesFolder%%", "C:\\Shell6"},
      {"%%ff%%", "C:\\Shell6"},
      {"%%StartupFolder%%", "C:\\Shell7"},
      {"%%sf%%", "C:\\Shell7"},
      {"%%StartmenuFolder%%", "C:\\Shell11"},
      {"%%stf%%", "C:\\Shell11"},
      {"%%DesktopFolder%%", "C:\\Shell16"},
      {"%%df%%", "C:\\Shell16"},
      {"%%CommonStartmenuFolder%%", "C:\\Shell22"},
      {"%%csf%%", "C:\\Shell22"},  // the common Start menu, not the common Startup folder
      {"%%CommonProgramsFolder%%", "C:\\Shell23"},
      {"%%cpf%%", "C:\\Shell23"},
      {"%%CommonStartupFolder%%", "C:\\Shell24"},
      {"%%CommonDesktopdirectoryFolder%%", "C:\\Shell25"},
      {"%%cdf%%", "C:\\Shell25"},
      {"%%CommonAppdataFolder%%", "C:\\Shell35"},
      {"%%caf%%", "C:\\Shell35"},
      {"%%AppdataFolder%%", "C:\\Shell26"},
      {"%%af%%", "C:\\Shell26"},
      {"%%TemplatesFolder%%", "C:\\Shell21"},
      {"%%tf%%", "C:\\Shell21"},
      {"%%InternetCacheFolder%%", "C:\\Shell32"},
      {"%%icf%%", "C:\\Shell32"},
      {"%%CookiesFolder%%", "C:\\Shell33"},
      {"%%ckf%%", "C:\\Shell33"},
      {"%%HistoryFolder%%", "C:\\Shell34"},
      {"%%hf%%", "C:\\Shell34"},
      {"%%ProfileFolder%%", "C:\\Shell40"},
      {"%%prf%%", "C:\\Shell40"},
      {"%%CommonFilesFolder%%", "C:\\Program Files\\Common Files"},
      {"%%cff%%", "C:\\Program Files\\Common Files"},
      {"%%MyDocuments%%", "C:\\Shell5"},
      {"%%md%%", "C:\\Shell5"},
      {"%%root%%", "C:\\Windows"},
      {"%%rt%%", "C:\\Windows"},
  };
  for (const auto& [macro, folder] : cases) {
    // Each macro is tested inside a path. For example, "%%wt%%\\x.exe" must become
    // "C:\\Temp\\x.exe".
    EXPECT_EQ(macros_.Expand(macro + "\\x.exe"), folder + "\\x.exe") << macro;
  }
}

TEST_F(FolderMacrosTest, OnlyExactMacrosAreReplaced) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"C:\\%wt%\\x.exe", "C:\\%wt%\\x.exe"},        // no "%%": unchanged
      {"%%WINTEMP%%\\x.exe", "%%WINTEMP%%\\x.exe"},  // case matters
      {"%%USER%%\\x", "%%USER%%\\x"},
      {"%%user%%\\name", "alice\\name"},                       // a name, not a folder
      {"%%sf%%\\a;%%sf%%\\b", "C:\\Shell7\\a;C:\\Shell7\\b"},  // every occurrence
      {"%%%%sf%%%%", "%%C:\\Shell7%%"},
      {"%%unknown%%\\x", "%%unknown%%\\x"},
      {"", ""},
  };
  // "%%%%sf%%%%" shows that the search finds %%sf%% inside a longer run of percent signs and
  // leaves the outer pairs as they are.
  for (const auto& [text, expanded] : cases) EXPECT_EQ(macros_.Expand(text), expanded) << text;
}

TEST_F(FolderMacrosTest, AFolderTheShellCannotResolveIsReplacedByNothing) {
  machine_.ShellTable().RemoveSpecialFolder(33);
  // The folder is removed after folders_ exists, and the macro still gives nothing, so only
  // "\\x.txt" is left.
  EXPECT_EQ(macros_.Expand("%%ckf%%\\x.txt"), "\\x.txt");
}

// The plain reading of the rule: every macro of the sequence replaced in turn.
std::string ExpandMacroByMacro(std::string text, const std::function<std::string(int)>& folderOf) {
  // Text without "%%" is returned as it is, and folderOf is never called for it.
  if (text.find("%%") == std::string::npos) return text;
  // Every occurrence of one macro is replaced before the next macro is tried. Text inserted for
  // one macro is therefore seen by later macros in the sequence, but never by earlier ones.
  for (const FolderMacro& macro : FolderMacroSequence()) {
    const std::string value = folderOf(macro.source);
    std::string result;
    size_t from = 0;
    // The search resumes after the matched macro in the old text, so a value is never searched
    // again by the same macro. For example, with "a%%sf%%b", the match is at 1, result becomes "a"
    // plus the folder, from becomes 7, and the tail "b" is added after the loop.
    for (size_t at = text.find(macro.text); at != std::string::npos; at = text.find(macro.text, from)) {
      result.append(text, from, at - from).append(value);
      from = at + macro.text.size();
    }
    // The text after the last match is appended, and the result becomes the input for the next
    // macro.
    text = result.append(text, from, std::string::npos);
  }
  return text;
}

// The values chosen here hold macro text or percent signs, so the order and the scanning rules of
// Expand decide the result.
TEST_F(FolderMacrosTest, GivesWhatReplacingMacroByMacroGives) {
  // Folders and a user name that themselves hold macro text, or that join with their
  // neighbours into new macros, are where a shortcut would go wrong.
  machine_.Files().SetTempFolder("C:\\%%rt%%\\");
  machine_.System().SetUserName("sf");
  machine_.ShellTable().SetSpecialFolder(5, "%%");
  machine_.ShellTable().SetSpecialFolder(26, "%%user%%");
  SystemFolders folders(machine_);
  FolderMacros macros(folders);
  // This function mirrors what the machine holds. The default case dereferences the shell table's
  // value, relying on every other source in the sequence having been set by the fixture.
  auto folderOf = [&](int source) -> std::string {
    switch (source) {
      case macro_source::kTempFolder:
        return "C:\\%%rt%%";
      case macro_source::kUserName:
        return "sf";
      case macro_source::kCommonFilesFolder:
        return "C:\\Program Files\\Common Files";
      case macro_source::kWindowsFolder:
        return "C:\\Windows";
      default:
        return *machine_.ShellTable().SpecialFolder(source);
    }
  };

  // The pieces are fragments of macro names and runs of one to three percent signs, so random
  // joins make whole macros, partial ones and overlapping ones.
  const std::vector<std::string> pieces = {"%%", "%",    "%%%", "sf",  "pf", "user", "User",          "wt", "WinTemp",
                                           "rt", "root", "af",  "csf", "\\", "x",    "AppdataFolder", "md"};
  // A fixed seed makes the 20000 rounds the same on every run, and each round joins 1 to 8 pieces.
  std::mt19937 random(11);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    const int count = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < count; ++i) text += pieces[random() % pieces.size()];
    // ASSERT stops at the first mismatch and prints the text that caused it.
    ASSERT_EQ(macros.Expand(text), ExpandMacroByMacro(text, folderOf)) << text;
  }
}

}  // namespace
}  // namespace sentrel
