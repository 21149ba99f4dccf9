/*
 * Tests the reading and switching of startup lines in INI files. The parser picks load, run,
 * runonce and devicehigh lines from any section, trims and lowercases them, and marks a line with
 * one leading semicolon as inactive. SwitchedIniLine and ChangeIniLine add or drop only that
 * semicolon on disk. Each other byte is kept, a scratch .partial file is used and removed, and a
 * status reports a missing file, a missing line or a failed replace.
 */
#include "sysinfo/ini_startup_lines.h"

#include "platform/sim/sim_machine.h"

#include <gtest/gtest.h>

namespace sentrel {
namespace {

// Flattens parsed lines to a "+" or "-" sign plus their normalised text, so a whole list compares
// in one EXPECT_EQ.
std::vector<std::string> Texts(const std::vector<IniStartupLine>& lines) {
  std::vector<std::string> texts;
  for (const auto& line : lines) texts.push_back((line.active ? "+" : "-") + line.text);
  return texts;
}

TEST(IniStartupLinesTest, ListsStartupLinesWhereverTheyStand) {
  // Mixes CRLF, bare LF and bare CR line ends with sections, comments and case. As expected below,
  // LOAD is trimmed and lowercased, shell is not listed, a double semicolon or a plain comment
  // gives nothing, and the last line needs no line end.
  const std::string content =
      "[boot]\r\n  LOAD=C:\\X.EXE  \r\nshell=explorer.exe\r\n;RUN=y.exe\r\n[386Enh]\n"
      "devicehigh=a.386\r; note\r\nRunOnce=z\r\n;;load=twice\r\nrun=last";
  EXPECT_EQ(
      Texts(ParseIniStartupLines(content)),
      (std::vector<std::string>{"+load=c:\\x.exe", "-;run=y.exe", "+devicehigh=a.386", "+runonce=z", "+run=last"}));
  EXPECT_TRUE(ParseIniStartupLines("").empty());
}

TEST(IniStartupLinesTest, SwitchingAddsOrRemovesOnlyTheSemicolon) {
  // The original line keeps its indentation, trailing space and case, with only the semicolon
  // inserted or removed; when the target differs in more than the semicolon, as in the third case,
  // the target text is returned as given.
  EXPECT_EQ(SwitchedIniLine("  LOAD=C:\\X.EXE ", "load=c:\\x.exe", ";load=c:\\x.exe"), "  ;LOAD=C:\\X.EXE ");
  EXPECT_EQ(SwitchedIniLine("\t;Run=Y.exe", ";run=y.exe", "run=y.exe"), "\tRun=Y.exe");
  EXPECT_EQ(SwitchedIniLine("load=a", "load=a", "load=b"), "load=b");
}

class IniChangeTest : public testing::Test {
 protected:
  IniChangeTest() : machine_(root_.Path()) {}

  void PutIni(const std::string& content) { ASSERT_TRUE(machine_.Files().PutFile(path_, content)); }
  std::string ReadIni() { return machine_.GetFileSystem().ReadFile(path_).value_or("<missing>"); }

  sim::ScratchRoot root_;
  sim::SimMachine machine_;
  const std::string path_ = "C:\\Windows\\System.ini";
};

TEST_F(IniChangeTest, ChangesOnlyTheSwitchedLinesAndKeepsEveryOtherByte) {
  // A 100000-byte line with no key must pass through untouched. All three load lines, in any
  // section and case, are switched, while Shell and every line end stay byte for byte.
  const std::string longLine(100000, 'k');
  PutIni("[boot]\r\nShell=Explorer.exe\r\n LOAD=C:\\X.EXE\r\n" + longLine +
         "\nload=c:\\x.exe\r\n[x]\r\nLoad=C:\\x.exe");

  IniChangeResult result = ChangeIniLine(machine_.GetFileSystem(), "System.ini", "load=c:\\x.exe", ";load=c:\\x.exe");

  EXPECT_EQ(result.status, IniChangeStatus::kChanged);
  EXPECT_EQ(result.path, path_);
  EXPECT_EQ(ReadIni(), "[boot]\r\nShell=Explorer.exe\r\n ;LOAD=C:\\X.EXE\r\n" + longLine +
                           "\n;load=c:\\x.exe\r\n[x]\r\n;Load=C:\\x.exe");
  EXPECT_TRUE(machine_.GetFileSystem().Find(path_ + ".*.partial").empty());

  // Switching back restores exactly the original bytes, which shows the change can be undone.
  ASSERT_EQ(ChangeIniLine(machine_.GetFileSystem(), "System.ini", ";load=c:\\x.exe", "load=c:\\x.exe").status,
            IniChangeStatus::kChanged);
  EXPECT_EQ(ReadIni(), "[boot]\r\nShell=Explorer.exe\r\n LOAD=C:\\X.EXE\r\n" + longLine +
                           "\nload=c:\\x.exe\r\n[x]\r\nLoad=C:\\x.exe");
}

TEST_F(IniChangeTest, AFileThatCannotBeReplacedStaysWholeAndNoScratchFileIsLeft) {
  const std::string content = "[boot]\r\nload=a.exe\r\n";
  PutIni(content);
  // The read-only attribute makes the final replace fail, so the status must be kCannotReplace,
  // the content stays whole and no scratch file remains.
  ASSERT_TRUE(machine_.GetFileSystem().SetAttributes(path_, file_attribute::kReadOnly));

  IniChangeResult result = ChangeIniLine(machine_.GetFileSystem(), "System.ini", "load=a.exe", ";load=a.exe");

  EXPECT_EQ(result.status, IniChangeStatus::kCannotReplace);
  EXPECT_EQ(ReadIni(), content);
  EXPECT_TRUE(machine_.GetFileSystem().Find(path_ + ".*.partial").empty());
}

TEST_F(IniChangeTest, NothingIsWrittenWhenNoLineMatchesOrTheFileIsMissing) {
  // With no file the status is kCannotRead and no file is created; with a file that lacks the line
  // it is kLineNotFound and the content is left as it was.
  EXPECT_EQ(ChangeIniLine(machine_.GetFileSystem(), "System.ini", "load=a", ";load=a").status,
            IniChangeStatus::kCannotRead);
  EXPECT_FALSE(machine_.GetFileSystem().Attributes(path_).has_value());
  PutIni("load=b\r\n");
  EXPECT_EQ(ChangeIniLine(machine_.GetFileSystem(), "System.ini", "load=a", ";load=a").status,
            IniChangeStatus::kLineNotFound);
  EXPECT_EQ(ReadIni(), "load=b\r\n");
}

}  // namespace
}  // namespace sentrel
