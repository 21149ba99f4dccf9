/*
 * Tests PublishUpdateTree, which turns a series of database texts, oldest first, into the update
 * files: list.htm, the packed newest text in files2.htm, one partial piece per step that only adds
 * lines, and senxt.htm when a program is given. The helpers build those texts from the fixture's
 * SourceText, giving each source a file name so that error messages can name it. Every produced
 * piece is checked by merging it onto the version before it.
 */
#include "update/update_publish.h"

#include "db/database_source.h"
#include "db/scrambler.h"
#include "update/update_check.h"
#include "update/update_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sentrel {
namespace {

using test_support::DateLine;
using test_support::SourceText;

PublishOptions Options() {
  PublishOptions options;
  options.programVersion = std::string(kProgramVersionString);
  return options;
}

// Sources are named v0.txt, v1.txt and so on, in order, which is why the expected errors start
// with such a name.
std::vector<PublishSource> Named(const std::vector<std::string>& texts) {
  std::vector<PublishSource> sources;
  for (size_t i = 0; i < texts.size(); ++i) sources.push_back({"v" + std::to_string(i) + ".txt", texts[i]});
  return sources;
}

// A source whose line `index` of the body is changed: not a step that only adds lines.
std::string Changed(int number, int lines) {
  std::string text = SourceText(number, lines);
  // The fixture text must contain "dropper0"; otherwise find gives npos and replace throws
  // std::out_of_range.
  const size_t at = text.find("dropper0");
  text.replace(at, 8, "changed0");
  return text;
}

std::string Unnumbered() {
  std::string text = SourceText(40, 20);
  // Dashes of the same length replace the whole date line, so the text keeps its size but loses
  // its ", Upd " number.
  text.replace(0, kHeaderLineLength, std::string(kHeaderLineLength, '-'));
  return text;
}

// A step without a partial update and a part of the reason given for it.
struct Skip {
  int number;
  const char* reason;
};

// One run of the table: the sources oldest first, the expected piece numbers in order, the
// expected lowest partial as text (empty when there is none), and the expected skips in order.
struct TreeCase {
  const char* name;
  std::vector<std::string> sources;
  std::vector<int> pieces;
  std::string lowest;
  std::vector<Skip> skipped;
};

// In "a changed line in the middle", step 42 changes a line and gets no piece, so 41 is skipped
// too; 43 only adds lines onto 42, giving piece 43 and a lowest partial of "42".
TEST(PublishUpdateTree, WritesAPieceForEveryStepThatOnlyAddsLines) {
  const std::vector<TreeCase> cases = {
      {"only additions",
       {SourceText(40, 20), SourceText(41, 30), SourceText(42, 40), SourceText(43, 50)},
       {41, 42, 43},
       "40",
       {}},
      {"a changed line in the middle",
       {SourceText(40, 20), SourceText(41, 30), Changed(42, 40), Changed(43, 50)},
       {43},
       "42",
       {{41, "step 42 after it has none"}, {42, "changes or removes lines"}}},
      {"the last step changes",
       {SourceText(40, 20), SourceText(41, 30), Changed(42, 40)},
       {},
       "",
       {{41, "step 42 after it has none"}, {42, "changes or removes lines"}}},
      {"a gap in the numbers",
       {SourceText(40, 20), SourceText(42, 30), SourceText(43, 40)},
       {43},
       "42",
       {{42, "does not follow the 40 before it"}}},
      {"a step too small to send",
       {SourceText(40, 20), SourceText(41, 20), SourceText(42, 40)},
       {42},
       "41",
       {{41, "would be 41 bytes, and the program takes none under 100"}}},
      {"one source", {SourceText(40, 20)}, {}, "", {}},
      {"one source without a number", {Unnumbered()}, {}, "", {}},
  };
  for (const TreeCase& c : cases) {
    SCOPED_TRACE(c.name);
    PublishResult result = PublishUpdateTree(Named(c.sources), Options());
    ASSERT_TRUE(result.files) << result.error;
    EXPECT_EQ(result.partialNumbers, c.pieces);
    EXPECT_EQ(result.lowestPartial, c.lowest);
    ASSERT_EQ(result.skipped.size(), c.skipped.size());
    for (size_t i = 0; i < c.skipped.size(); ++i) {
      EXPECT_EQ(result.skipped[i].number, c.skipped[i].number);
      // The expected reason only has to appear somewhere in the actual reason.
      EXPECT_NE(result.skipped[i].reason.find(c.skipped[i].reason), std::string::npos) << result.skipped[i].reason;
    }
    const auto& files = *result.files;
    const std::string newest = c.sources.back();
    // list.htm holds CRLF lines: the product name, the newest date line, the program version, the
    // date line again, the upload offer flag (0 here) and the lowest partial.
    EXPECT_EQ(files.at("updr2/list.htm"), "Sentrel Pro\r\n" + newest.substr(0, kHeaderLineLength) + "\r\n" +
                                              std::string(kProgramVersionString) + "\r\n" +
                                              newest.substr(0, kHeaderLineLength) + "\r\n0\r\n" + c.lowest + "\r\n");
    EXPECT_EQ(UnpackDatabaseFile(files.at("updr2/files2.htm")).text, newest);
    EXPECT_FALSE(files.contains("updr2/senxt.htm"));
    // Every piece merged onto the version before it gives its own version.
    for (int n : c.pieces) {
      const std::string piece = Decode(files.at("updr2/upd/" + std::to_string(n) + ".htm"));
      size_t i = 0;
      while (PartialUpdateNumber(c.sources[i].substr(0, kHeaderLineLength)) != n) ++i;
      MemoryStream database(c.sources[i - 1]);
      MergePartialUpdate(database, piece);
      EXPECT_EQ(database.Bytes(), c.sources[i]) << n;
      EXPECT_GE(piece.size(), 100u);
    }
    size_t pieceFiles = 0;
    // Counting the files under updr2/upd/ makes sure no piece is written beyond those that were
    // expected.
    for (const auto& [path, bytes] : files) pieceFiles += path.starts_with("updr2/upd/");
    EXPECT_EQ(pieceFiles, c.pieces.size());
  }
}

TEST(PublishUpdateTree, TheListCarriesTheOptions) {
  PublishOptions options;
  options.programVersion = "Sentrel Pro v8";
  options.uploadOffer = true;
  options.program = std::string("MZ new program");
  PublishResult result = PublishUpdateTree(Named({SourceText(40, 20)}), options);
  ASSERT_TRUE(result.files);
  EXPECT_EQ(result.files->at("updr2/list.htm"),
            "Sentrel Pro\r\n" + DateLine(40) + "\r\nSentrel Pro v8\r\n" + DateLine(40) + "\r\n1\r\n\r\n");
  // senxt.htm carries the program bytes exactly as they were given.
  EXPECT_EQ(result.files->at("updr2/senxt.htm"), "MZ new program");
}

TEST(PublishUpdateTree, RefusesSourcesWithoutIncreasingNumbers) {
  const std::string unnumbered = Unnumbered();
  struct Case {
    const char* name;
    std::vector<std::string> sources;
    std::string error;
  };
  // An unnumbered text passes when it is the only source but is refused in a series; an error only
  // has to start with the expected text.
  const std::vector<Case> cases = {
      {"same number twice", {SourceText(40, 20), SourceText(40, 30)}, "v1.txt: its date line's \", Upd \" number 40"},
      {"falling", {SourceText(41, 20), SourceText(40, 30)}, "v1.txt: its date line's \", Upd \" number 40"},
      {"no number in a series", {unnumbered, SourceText(41, 30)}, "v0.txt: its date line carries no \", Upd \" number"},
      {"not a database",
       {SourceText(40, 20), "hello\r\n"},
       "v1.txt: the text needs at least a date line and a closing line"},
  };
  for (const Case& c : cases) {
    PublishResult result = PublishUpdateTree(Named(c.sources), Options());
    EXPECT_FALSE(result.files) << c.name;
    EXPECT_TRUE(result.error.starts_with(c.error)) << c.name << ": " << result.error;
  }
}

}  // namespace
}  // namespace sentrel
