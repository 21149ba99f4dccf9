/*
 * Tests ParseSignatureLine, which splits a database line into a TsVirName of file name, name, MD5
 * digest and folder against a root folder. It also covers KindOf, RemoveNoProcessTokens and the
 * overload that expands folder macros. The tables pin the parser's positional rules, including the
 * results for malformed lines, so any change to its indexing shows up here.
 */
#include "db/signature_line.h"

#include "paths/folder_macros.h"
#include "platform/sim/sim_machine.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sentrel {
namespace {

// 32 lower-case hex characters, the form a "/digest/" prefix must take to fill the MD5 field.
const std::string kDigest = "0123456789abcdef0123456789abcdef";

struct LineCase {
  std::string line;
  std::string root;
  TsVirName expected;  // FileName, Name, MD5, Folder
};

TEST(SignatureLineTest, SplitsLinesIntoRecords) {
  // A "/digest/" prefix fills MD5, while "/0/" gives none. A target ending in "::" keeps only the
  // name and the digest. An unnamed file line is named "Sys32." plus the text from the backslash
  // before the first dot up to that dot: "C:\\dir.v\\file" gives "Sys32.dir", and with no dot the
  // whole target is kept. A target ending in a double backslash is a folder joined below the root,
  // so root "C:\\" and "x" give "C:\\x".
  const std::vector<LineCase> cases = {
      {"[Worm]:worm.exe", "C:\\Windows", {"worm.exe", "Worm", "", "C:\\Windows"}},
      {"/" + kDigest + "/[Worm]:worm.exe", "", {"worm.exe", "Worm", kDigest, ""}},
      {"/0/[Worm]:worm.exe", "", {"worm.exe", "Worm", "", ""}},
      {"/" + kDigest + "/[Digest]::", "C:\\Windows", {"", "Digest", kDigest, ""}},
      {"/" + kDigest + "/[Digest]:C:\\x.exe::", "C:\\Windows", {"", "Digest", kDigest, ""}},
      // Unnamed lines get a name made from the target.
      {"[]:%%WinTemp%%\\dropper.exe", "", {"%%WinTemp%%\\dropper.exe", "Sys32.dropper", "", ""}},
      {"[]:%%wt%%\\noext", "", {"%%wt%%\\noext", "Sys32.%%wt%%\\noext", "", ""}},
      {"[]:C:\\dir.v\\file", "", {"C:\\dir.v\\file", "Sys32.dir", "", ""}},
      // Folders: the part before "\\" below the root.
      {"[Dir]:Sub\\Deeper\\\\", "C:\\Windows", {"", "Dir", "", "C:\\Windows\\Sub\\Deeper"}},
      {"[]:Sub\\Deeper\\\\", "C:\\Windows", {"", "Sys32.Deeper", "", "C:\\Windows\\Sub\\Deeper"}},
      {"[Dir]:x\\\\", "C:\\", {"", "Dir", "", "C:\\x"}},
      {"[Dir]:%%cff%%\\Vendor\\\\", "", {"", "Dir", "", "%%cff%%\\Vendor"}},
      // One trailing backslash, a trailing colon, or no target names the root itself.
      {"[Dir]:Sub\\", "C:\\Windows", {"", "Dir", "", "C:\\Windows\\"}},
      {"[Dir]:C:", "C:\\Windows", {"", "Dir", "", "C:\\Windows\\"}},
      {"", "C:\\Windows", {"", "Sys32.", "", "C:\\Windows\\"}},
      {"", "", {"", "Sys32.", "", ""}},
      // The name is taken by position: a "[" later on the line gives a longer name.
      {"x[Name]:a.exe", "", {"a.exe", "Name]", "", ""}},
      {"abc]:x.exe", "", {"x.exe", "ab", "", ""}},
      {"a.exe", "R", {"a.exe", "Sys32.a", "", "R"}},
      {"[Start]", "C:\\Windows", {"[Start]", "Start", "", "C:\\Windows"}},
      // Trailing spaces of the root and of the target are dropped.
      {"[N]:f.exe   ", "C:\\Windows  ", {"f.exe", "N", "", "C:\\Windows"}},
      // A digest prefix without its closing "/" gives no digest.
      {"/abc[N]:f.exe", "", {"f.exe", "N]:f", "", ""}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseSignatureLine(c.line, c.root), c.expected) << "line \"" << c.line << "\" root \"" << c.root << "\"";
  }
}

TEST(SignatureLineTest, KindsFollowTheFilledFields) {
  // A file name makes File and a folder-only result makes Folder. A "::" target with a digest is
  // DigestOnly; without one, every field but the name is empty, which counts as Empty.
  EXPECT_EQ(KindOf(ParseSignatureLine("[W]:w.exe", "C:\\Windows")), SignatureKind::File);
  EXPECT_EQ(KindOf(ParseSignatureLine("[W]:w\\\\", "C:\\Windows")), SignatureKind::Folder);
  EXPECT_EQ(KindOf(ParseSignatureLine("/" + kDigest + "/[W]::", "C:\\Windows")), SignatureKind::DigestOnly);
  EXPECT_EQ(KindOf(ParseSignatureLine("[W]::", "C:\\Windows")), SignatureKind::Empty);
  EXPECT_EQ(KindOf(ParseSignatureLine("", "")), SignatureKind::Empty);
}

// Each "/0/" found is removed in one left-to-right pass. In "//0/0/" the token starting at index 1
// goes, and the "/" before it joins the "0/" after it into a new "/0/" that stays. A digest prefix
// is not a token, so that line is unchanged and false comes back.
TEST(SignatureLineTest, RemovesEveryNoProcessTokenInOnePass) {
  struct TokenCase {
    std::string line, after;
    bool found;
  };
  const TokenCase cases[] = {
      {"/0/[W]:w.exe", "[W]:w.exe", true},
      {"[W]:/0/w.exe/0/", "[W]:w.exe", true},
      {"//0/0/[W]:w.exe", "/0/[W]:w.exe", true},  // what one pass leaves stays
      {"/" + kDigest + "/[W]:w.exe", "/" + kDigest + "/[W]:w.exe", false},
  };
  for (const auto& c : cases) {
    std::string line = c.line;
    EXPECT_EQ(RemoveNoProcessTokens(line), c.found) << c.line;
    EXPECT_EQ(line, c.after) << c.line;
  }
}

// Macros are expanded in the file name and the folder, including a macro in the root, but an
// unnamed line's "Sys32." name is built from the target before expansion, as "Sys32.%%wt%%\\noext"
// shows.
TEST(SignatureLineTest, ExpandsMacrosInFolderAndFileNameButNotInTheName) {
  sim::ScratchRoot root;
  sim::SimMachine machine(root.Path());
  SystemFolders folders(machine);
  FolderMacros macros(folders);
  const std::string temp = "C:\\Users\\user\\AppData\\Local\\Temp";

  EXPECT_EQ(ParseSignatureLine("[]:%%WinTemp%%\\dropper.exe", "", macros),
            (TsVirName{temp + "\\dropper.exe", "Sys32.dropper", "", ""}));
  EXPECT_EQ(ParseSignatureLine("[]:%%wt%%\\noext", "", macros),
            (TsVirName{temp + "\\noext", "Sys32.%%wt%%\\noext", "", ""}));
  EXPECT_EQ(ParseSignatureLine("[Dir]:Cache\\\\", "%%rt%%\\Data", macros),
            (TsVirName{"", "Dir", "", "C:\\Windows\\Data\\Cache"}));
}

}  // namespace
}  // namespace sentrel
