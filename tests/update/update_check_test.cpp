/*
 * Drives the update check from start to end on the fixture's simulated machine. A database is
 * installed in the program folder and a tree published from numbered database versions is served.
 * A scripted prompter gives the answers to the boxes in order, and a recording view keeps what the
 * check showed. Each test calls RunCheck, which pumps messages until the list download has
 * finished, then reads the result code, box texts, paths fetched after the list, files left on
 * disk and the view's calls. Table-driven tests reinstall the database and reset the prompter for
 * each case, and count requests only from the log size taken before the check, because the
 * simulated network's request log grows across cases.
 */
#include "update/update_check.h"

#include "db/scrambler.h"
#include "update/update_fixture.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace sentrel {
namespace {

using test_support::DateLine;
using test_support::SourceText;

class UpdateCheckTest : public test_support::UpdateFixture {
 protected:
  // Message text as the context gives it; box texts are compared against these rather than against
  // fixed strings.
  std::string Msg(MessageId id) { return context_.Message(id); }
  // Reads files.dat as it now is on disk and loads it as the program would, so a test sees what a
  // later start would load rather than what is in memory. It gives "(none)" when the file is
  // absent, which then fails any comparison with a source text.
  std::string DatabaseFileText() {
    auto bytes = machine_.Files().ReadFile(ProgramFile("files.dat"));
    if (!bytes) return "(none)";
    SignatureDatabase database;
    database.LoadFileBytes(*bytes);
    return std::string(database.Text());
  }
  // A file counts as present when its length can be read.
  bool Exists(const std::string& name) { return machine_.Files().FileLength(ProgramFile(name)).has_value(); }
};

// Builds a list in the six-line form the check reads: product, database date line, program
// version, a fourth line whose content no test here depends on, the upload offer and the lowest
// partial update number, each ending in CR LF.
std::string List(const std::string& product, const std::string& date, const std::string& version,
                 const std::string& upload, const std::string& lowest) {
  return product + "\r\n" + date + "\r\n" + version + "\r\nanything\r\n" + upload + "\r\n" + lowest + "\r\n";
}

// One row of the list table; the check is run once per row on a freshly installed database.
struct ListCase {
  const char* name;
  int local;         // the partial update number of the installed database; -1 for none in its date line
  std::string list;  // served as updr2/list.htm
  std::vector<MessageAnswer> answers;
  UpdateResult code;
  std::vector<MessageId> boxes;  // the boxes shown, by the message their text starts with
  // Paths requested after the list, signatures left out, in request order.
  std::vector<std::string> fetched;
  // Whether list.htm is still in the program folder after the check.
  bool listKept;
  // The upload offer flag the check should leave; the test first sets the opposite.
  bool uploadOffer;
};

// Every way the list can steer the check: wrong product (differing in one letter's case), empty
// list, nothing newer, newer program with each answer, database declined, the chain of partial
// updates, each reason for falling back to the whole database, and a server behind the local
// database. For "partial chain", local 40, server 43 and lowest 30 give pieces 41, 42 and 43; with
// lowest 41, above local 40, the chain cannot start, so files2.htm is fetched instead.
TEST_F(UpdateCheckTest, ListProcessingTakesEveryBranch) {
  const std::string v(kProgramVersionString);
  const std::string newer = "Sentrel Pro v8";
  const std::vector<ListCase> cases = {
      {"not our product",
       40,
       List("Sentrel pro", DateLine(43), v, "1", "30"),
       {},
       UpdateResult::kUnusable,
       {},
       {},
       false,
       false},
      {"empty list", 40, "", {}, UpdateResult::kUnusable, {}, {}, true, false},
      {"nothing newer",
       43,
       List("Sentrel Pro", DateLine(43), v, "1", "30"),
       {},
       UpdateResult::kCurrent,
       {},
       {},
       false,
       true},
      {"newer program, upgrade",
       40,
       List("Sentrel Pro", DateLine(43), newer, "0", "30"),
       {MessageAnswer::kYes},
       UpdateResult::kNewer,
       {MessageId::kVersionOutOfDate},
       {},
       true,
       false},
      {"newer program declined, same database",
       43,
       List("Sentrel Pro", DateLine(43), newer, "0", "30"),
       {MessageAnswer::kNo},
       UpdateResult::kNewer,
       {MessageId::kVersionOutOfDate},
       {},
       false,
       false},
      {"newer program declined, older database",
       40,
       List("Sentrel Pro", DateLine(43), newer, "0", "30"),
       {MessageAnswer::kNo},
       UpdateResult::kNewer,
       {MessageId::kVersionOutOfDate, MessageId::kUpgradeProgramFirst},
       {},
       true,
       false},
      {"database declined",
       40,
       List("Sentrel Pro", DateLine(43), v, "0", "30"),
       {MessageAnswer::kNo},
       UpdateResult::kNewer,
       {MessageId::kDatabaseOutOfDate},
       {},
       false,
       false},
      {"partial chain",
       40,
       List("Sentrel Pro", DateLine(43), v, "0", "30"),
       {MessageAnswer::kYes},
       UpdateResult::kNewer,
       {MessageId::kDatabaseOutOfDate, MessageId::kDatabaseUpdatedLast},
       {"updr2/upd/41.htm", "updr2/upd/42.htm", "updr2/upd/43.htm"},
       false,
       false},
      {"lowest partial above the local number",
       40,
       List("Sentrel Pro", DateLine(43), v, "0", "41"),
       {MessageAnswer::kYes},
       UpdateResult::kNewer,
       {MessageId::kDatabaseOutOfDate, MessageId::kDatabaseUpdatedLast},
       {"updr2/files2.htm"},
       false,
       false},
      {"empty line 6",
       40,
       List("Sentrel Pro", DateLine(43), v, "0", ""),
       {MessageAnswer::kYes},
       UpdateResult::kNewer,
       {MessageId::kDatabaseOutOfDate, MessageId::kDatabaseUpdatedLast},
       {"updr2/files2.htm"},
       false,
       false},
      {"line 6 not a number",
       40,
       List("Sentrel Pro", DateLine(43), v, "0", "x"),
       {MessageAnswer::kYes},
       UpdateResult::kNewer,
       {MessageId::kDatabaseOutOfDate, MessageId::kDatabaseUpdatedLast},
       {"updr2/files2.htm"},
       false,
       false},
      {"line 6 with a sign",
       40,
       List("Sentrel Pro", DateLine(43), v, "0", "-30"),
       {MessageAnswer::kYes},
       UpdateResult::kNewer,
       {MessageId::kDatabaseOutOfDate, MessageId::kDatabaseUpdatedLast},
       {"updr2/files2.htm"},
       false,
       false},
      {"local date line without a number",
       -1,
       List("Sentrel Pro", DateLine(43), v, "0", "30"),
       {MessageAnswer::kYes},
       UpdateResult::kNewer,
       {MessageId::kDatabaseOutOfDate, MessageId::kDatabaseUpdatedLast},
       {"updr2/files2.htm"},
       false,
       false},
      // An older database is never offered: a replayed list cannot take the database back.
      {"server behind the local database",
       43,
       List("Sentrel Pro", DateLine(41), v, "0", "30"),
       {},
       UpdateResult::kCurrent,
       {},
       {},
       false,
       false},
  };
  std::vector<std::string> sources;
  // Versions 40 to 43 with 50, 60, 70 and 80 signature lines; each row installs one of them and
  // the tree is published from all four.
  for (int n = 40; n <= 43; ++n) sources.push_back(SourceText(n, 50 + 10 * (n - 40)));
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Takes down the previous row's list before this row's list is served.
    machine_.Web().StopServing(Url("updr2/list.htm"));
    prompter_ = ScriptedPrompter();
    view_ = test_support::RecordingView();
    // Starts the flag at the opposite of what the row expects, so it matches only if the check
    // itself sets it.
    context_.uploadOfferFlag = !c.uploadOffer;
    // A local number n picks sources[n - 40]; -1 picks version 40 and then overwrites its whole
    // date line with dashes, so the installed database carries no Upd number.
    std::string local = c.local < 0 ? SourceText(40, 50) : sources[static_cast<size_t>(c.local - 40)];
    if (c.local < 0) local.replace(0, kHeaderLineLength, std::string(kHeaderLineLength, '-'));
    InstallDatabase(local);
    ServeTree(sources);
    ServeList(c.list);
    // Only requests from this count on belong to this row.
    const size_t before = machine_.Web().Requests().size();
    // Answers are queued in the order the boxes ask; any left over fail the unused-answers check
    // below.
    for (MessageAnswer answer : c.answers) prompter_.Answer(answer);

    RunCheck();

    EXPECT_EQ(context_.updateResultCode, c.code);
    std::vector<std::string> boxes = BoxTexts();
    ASSERT_EQ(boxes.size(), c.boxes.size());
    // Compared by start only, since boxes add dates or versions after the message.
    for (size_t i = 0; i < boxes.size(); ++i) EXPECT_TRUE(boxes[i].starts_with(Msg(c.boxes[i]))) << boxes[i];
    for (const MessageRequest& request : prompter_.Requests()) {
      // Every box must come up topmost and in the foreground.
      EXPECT_TRUE(request.topmost && request.foreground);
    }
    EXPECT_EQ(Fetched(before), c.fetched);
    EXPECT_EQ(Exists("list.htm"), c.listKept);
    // The flag is not checked for an unusable list.
    if (c.code != UpdateResult::kUnusable) {
      EXPECT_EQ(context_.uploadOfferFlag, c.uploadOffer);
    }
    EXPECT_EQ(prompter_.UnusedAnswers(), 0u);
    EXPECT_TRUE(prompter_.Problems().empty());
    // The main window is disabled only while a box is up, and while the upgrade dialog shows.
    EXPECT_EQ(view_.mainWindowEnabled, view_.upgrades.empty());
    // Removes a list the check kept, so the next row's listKept reflects only its own run.
    machine_.Files().DeleteFile(ProgramFile("list.htm"));
  }
}

// The database at 43 matches the server, so the only question is the program upgrade; answering
// yes passes label, download address and target file to the view joined by '|', and the main
// window stays disabled for the upgrade dialog.
TEST_F(UpdateCheckTest, TheUpgradeAnswerHandsTheNewProgramToTheUpgradeDialog) {
  InstallDatabase(SourceText(43, 10));
  ServeList(List("Sentrel Pro", DateLine(43), "Sentrel Pro v8", "0", ""));
  prompter_.Answer(MessageAnswer::kYes);
  RunCheck();
  ASSERT_EQ(prompter_.Requests().size(), 1u);
  const MessageRequest& question = prompter_.Requests()[0];
  // The question joins its parts with a bare CR.
  EXPECT_EQ(question.text, Msg(MessageId::kVersionOutOfDate) + "\r" + Msg(MessageId::kYourVersion) +
                               std::string(kProgramVersionString) + "\r" + Msg(MessageId::kNewVersion) +
                               "Sentrel Pro v8");
  EXPECT_EQ(question.caption, Msg(MessageId::kInformationCaption));
  EXPECT_EQ(question.icon, MessageIcon::kQuestion);
  EXPECT_EQ(question.buttons, MessageButtons::kYesNo);
  EXPECT_EQ(view_.upgrades, std::vector<std::string>{Msg(MessageId::kNewVersion) + "Sentrel Pro v8|" +
                                                     Url("updr2/senxt.htm") + "|" + ProgramFile("senxt.exe")});
  EXPECT_FALSE(view_.mainWindowEnabled);
}

TEST_F(UpdateCheckTest, APartialChainMergesInMemoryAndWritesTheDatabaseOnceAfterTheLast) {
  std::vector<std::string> sources;
  // Versions with 200, 300, 400 and 500 lines; from local 40 the check fetches 41, 42 and 43 in
  // turn.
  for (int n = 40; n <= 43; ++n) sources.push_back(SourceText(n, 200 + 100 * (n - 40)));
  InstallDatabase(sources[0]);
  const auto original = machine_.Files().ReadFile(ProgramFile("files.dat"));
  ServeTree(sources);
  prompter_.Answer(MessageAnswer::kYes);
  // Each piece's "Finished" comes before it is merged: files.dat must still be the old file.
  std::vector<std::string> finished;
  // The filter keeps only the Finished texts that carry a piece count such as "41/43".
  view_.onFirstPanel = [&](const std::string& text) {
    if (!text.starts_with(Msg(MessageId::kFinishedPrefix)) || text.find('/') == std::string::npos) return;
    finished.push_back(text);
    EXPECT_EQ(machine_.Files().ReadFile(ProgramFile("files.dat")), original) << text;
  };
  RunCheck();

  EXPECT_EQ(Fetched(), (std::vector<std::string>{"updr2/upd/41.htm", "updr2/upd/42.htm", "updr2/upd/43.htm"}));
  const std::string finishedPrefix = Msg(MessageId::kFinishedPrefix);
  EXPECT_EQ(finished,
            (std::vector<std::string>{finishedPrefix + "41/43", finishedPrefix + "42/43", finishedPrefix + "43/43"}));
  // After the last piece the merged text equals version 43 exactly, both in memory and in the file
  // a later start would read.
  EXPECT_EQ(context_.Database().Text(), sources[3]);
  EXPECT_EQ(DatabaseFileText(), sources[3]);
  EXPECT_FALSE(Exists("list.htm"));
  EXPECT_TRUE(view_.buttonsEnabled);
}

// A piece that is missing, or that is no piece of a database, stops the chain: what came
// before it is kept and written, and the person is told.
TEST_F(UpdateCheckTest, AChainStopsAtItsFirstBadPieceAndKeepsWhatCameBefore) {
  // Three signature lines that some of the bad pieces below carry.
  const std::string lines =
      "[Test.New1]:%%WinTemp%%\\new1.exe\r\n[Test.New2]:%%WinTemp%%\\new2.exe\r\n"
      "[Test.New3]:%%WinTemp%%\\new3.exe\r\n";
  struct Case {
    const char* name;
    std::optional<std::string> piece42;  // nothing: not served
  };
  // Piece 42 becomes: nothing served, plain unencoded bytes, a piece dated 44, a piece without its
  // "_end" line, bytes with no line end, and a 41-byte piece (33-byte date line, CR LF, "_end"
  // with CR LF) under 100 bytes.
  const Case cases[] = {
      {"missing", std::nullopt},
      {"not scrambled database text", std::string(300, 'x')},
      {"a piece of another number", Encode(DateLine(44) + "\r\n" + lines + "_end\r\n")},
      {"no closing line", Encode(DateLine(42) + "\r\n" + lines)},
      {"no line end at all", Encode(std::string(120, 'y'))},
      {"below 100 bytes", Encode(DateLine(42) + "\r\n_end\r\n")},
  };
  std::vector<std::string> sources;
  for (int n = 40; n <= 43; ++n) sources.push_back(SourceText(n, 200 + 100 * (n - 40)));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prompter_ = ScriptedPrompter();
    InstallDatabase(sources[0]);
    ServeTree(sources);
    if (c.piece42) {
      // Signed as piece 42, so what is checked is the piece itself.
      test_support::ServeSigned(machine_.Web(), Url("updr2/upd/42.htm"), *c.piece42, PartialSignatureComment(42));
    } else {
      machine_.Web().StopServing(Url("updr2/upd/42.htm"));
    }
    prompter_.Answer(MessageAnswer::kYes);
    const size_t before = machine_.Web().Requests().size();
    RunCheck();

    // Piece 43 is never requested once 42 fails.
    EXPECT_EQ(Fetched(before), (std::vector<std::string>{"updr2/upd/41.htm", "updr2/upd/42.htm"}));
    // Piece 41 was merged and is written even though the chain stopped.
    EXPECT_EQ(DatabaseFileText(), sources[1]);
    EXPECT_EQ(context_.Database().Text(), sources[1]);
    // The first box is the database question, the second the error.
    ASSERT_EQ(BoxTexts().size(), 2u);
    EXPECT_EQ(BoxTexts()[1], Msg(MessageId::kCannotUpdateCheckConnection));
    EXPECT_EQ(view_.dateLabel, Msg(MessageId::kLastUpdate) + DateLine(41));
    EXPECT_TRUE(view_.buttonsEnabled);
  }
}

// With only version 43 published, the check from local 40 takes the whole database from
// files2.htm.
TEST_F(UpdateCheckTest, AFullDownloadReplacesTheDatabaseAndKeepsTheOldOne) {
  const std::string older = SourceText(40, 50);
  const std::string newer = SourceText(43, 2000);
  InstallDatabase(older);
  const auto olderFile = machine_.Files().ReadFile(ProgramFile("files.dat"));
  ServeTree({newer});
  // The exact bytes the server gives for files2.htm; files.dat must end up identical to them.
  const auto served = PublishUpdateTree({{"source", newer}}, DefaultOptions()).files->at("updr2/files2.htm");
  prompter_.Answer(MessageAnswer::kYes);
  RunCheck();

  EXPECT_EQ(Fetched(), std::vector<std::string>{"updr2/files2.htm"});
  EXPECT_EQ(machine_.Files().ReadFile(ProgramFile("files.dat")), served);
  // The replaced file is kept as files.dat.bak, and the download's scratch name filess.dat is
  // gone.
  EXPECT_EQ(machine_.Files().ReadFile(ProgramFile("files.dat.bak")), olderFile);
  EXPECT_FALSE(Exists("filess.dat"));
  EXPECT_EQ(context_.Database().Text(), newer);
  // The texts a person sees, in the order they come.
  const std::string size = std::to_string(served.size());
  ASSERT_GE(view_.panels1.size(), 2u);
  // The first progress text reports 4096 bytes of the total, the last the total itself.
  EXPECT_EQ(view_.panels1.front(), Msg(MessageId::kDownloading) + "4096/" + size + Msg(MessageId::kBytes));
  EXPECT_EQ(view_.panels1.back(), Msg(MessageId::kFinishedPrefix) + size + Msg(MessageId::kBytes));
  EXPECT_EQ(view_.dateLabel, Msg(MessageId::kDatabaseUpdatedDate) + DateLine(43));
  EXPECT_EQ(view_.panel3, Msg(MessageId::kLastUpdate) + DateLine(43));
  ASSERT_EQ(prompter_.Requests().size(), 2u);
  const MessageRequest& question = prompter_.Requests()[0];
  EXPECT_EQ(question.text,
            Msg(MessageId::kDatabaseOutOfDate) + "\r" + Msg(MessageId::kDownloadDatabaseUpdating) + DateLine(43));
  const MessageRequest& box = prompter_.Requests()[1];
  EXPECT_EQ(box.text, Msg(MessageId::kDatabaseUpdatedLast) + DateLine(43));
  EXPECT_EQ(box.caption, "Sentrel Pro Info");
  EXPECT_EQ(box.icon, MessageIcon::kInformation);
  // The main window goes off for each of the two boxes and on again after, and the buttons are off
  // from the download until after the last box.
  EXPECT_EQ(view_.calls, (std::vector<std::string>{"main on", "main off", "main on", "buttons off", "main off",
                                                   "main on", "buttons on", "main on"}));
}

// Whatever comes instead of a database, the one in use stays, on disk and in memory, no
// download is left under a name the program reads, and the person is told.
TEST_F(UpdateCheckTest, AFullDownloadThatIsNoDatabaseLeavesTheDatabaseAsItWas) {
  const std::string older = SourceText(40, 50);
  const std::string newer = SourceText(43, 2000);
  // The valid published download; several cases cut or pad it.
  const std::string good = PublishUpdateTree({{"source", newer}}, DefaultOptions()).files->at("updr2/files2.htm");
  // Dropping the last 6 characters removes the "_end" line with its CR LF, leaving text that never
  // closes.
  std::string cut = SourceText(43, 2000);
  cut.resize(cut.size() - 6);
  struct Case {
    const char* name;
    sim::SimPage page;
  };
  // A page with an optional announced length, which cases set above or below the real body so the
  // download ends early or runs over.
  auto page = [](std::string body, std::optional<uint64_t> announced = std::nullopt) {
    sim::SimPage p;
    p.body = std::move(body);
    p.announced = announced;
    return p;
  };
  std::vector<Case> cases = {
      {"not scrambled", page(std::string(5000, 'x'))},
      {"bzip2 data cut short", page(good.substr(0, good.size() / 2))},
      {"text without its closing line", page(Encode(cut))},
      {"closes early", page(good, good.size() + 100)},
      {"far more than announced", page(good + std::string(10000, 'x'), good.size())},
      {"wrong length announced", page(good, good.size() - 50)},
      {"refused", page(good)},
      {"slow beyond the idle timeout", page(good)},
  };
  // Indexes 6 and 7 are the "refused" and "slow" rows, so reordering the table above must update
  // these.
  cases[6].page.refused = true;
  // 400 ms between pieces is twice the fixture's 200 ms idle timeout.
  cases[7].page.pieceDelay = std::chrono::milliseconds(400);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prompter_ = ScriptedPrompter();
    view_ = test_support::RecordingView();
    InstallDatabase(older);
    const auto olderFile = machine_.Files().ReadFile(ProgramFile("files.dat"));
    ServeTree({newer});
    machine_.Web().ServePage(Url("updr2/files2.htm"), c.page);
    // Signed for its place, so what is checked is the download itself.
    machine_.Web().Serve(Url("updr2/files2.htm.minisig"),
                         test_support::SignatureOf(c.page.body, DatabaseSignatureComment(DateLine(43))));
    prompter_.Answer(MessageAnswer::kYes);
    RunCheck();

    // Every case leaves the installed file, the loaded text and both labels at version 40, and the
    // buttons back on.
    EXPECT_EQ(machine_.Files().ReadFile(ProgramFile("files.dat")), olderFile);
    EXPECT_EQ(context_.Database().Text(), older);
    EXPECT_FALSE(Exists("filess.dat"));
    EXPECT_FALSE(Exists("filess.dat.1.partial")) << "no scratch is left";
    ASSERT_EQ(BoxTexts().size(), 2u);
    EXPECT_EQ(prompter_.Requests()[1].text, Msg(MessageId::kCannotUpdateCheckConnection));
    EXPECT_EQ(prompter_.Requests()[1].caption, Msg(MessageId::kErrorCaption));
    EXPECT_EQ(view_.dateLabel, Msg(MessageId::kLastUpdate) + DateLine(40));
    EXPECT_EQ(view_.panel3, Msg(MessageId::kLastUpdate) + DateLine(40));
    EXPECT_TRUE(view_.buttonsEnabled) << "the buttons come back after a failed download";
  }
}

// The list page goes silent at once, so only the idle timeout ends its download; the check must
// report kNone, keep no list file, and let a second check run normally.
TEST_F(UpdateCheckTest, AListThatNeverAnswersEndsSoALaterCheckCanStart) {
  InstallDatabase(SourceText(43, 10));
  sim::SimPage silent;
  silent.body = "Sentrel Pro\r\n";
  silent.silentAfter = 0;
  machine_.Web().ServePage(Url("updr2/list.htm"), silent);
  RunCheck();
  EXPECT_EQ(context_.updateResultCode, UpdateResult::kNone);
  EXPECT_FALSE(Exists("list.htm"));

  ServeList(List("Sentrel Pro", DateLine(43), std::string(kProgramVersionString), "0", ""));
  RunCheck();
  EXPECT_EQ(context_.updateResultCode, UpdateResult::kCurrent);
  // The list, then the list and its signature.
  EXPECT_EQ(machine_.Web().Requests().size(), 3u);
}

// The list arrives at 50 ms per piece, so the second StartUpdateCheck inside RunCheck comes while
// the first download still runs and must start nothing.
TEST_F(UpdateCheckTest, ACheckIsIgnoredWhileItsListDownloadRuns) {
  InstallDatabase(SourceText(43, 10));
  sim::SimPage slow;
  slow.body = List("Sentrel Pro", DateLine(43), std::string(kProgramVersionString), "0", "");
  slow.pieceDelay = std::chrono::milliseconds(50);
  machine_.Web().ServePage(Url("updr2/list.htm"), slow);
  // Only the signature is served here, leaving the slow page in place as the list.
  machine_.Web().Serve(Url("updr2/list.htm.minisig"),
                       test_support::SignatureOf(slow.body, ListSignatureComment(ParseUpdateList(slow.body))));
  check_.StartUpdateCheck();
  RunCheck();
  // One list and its signature.
  EXPECT_EQ(machine_.Web().Requests().size(), 2u);
  EXPECT_EQ(context_.updateResultCode, UpdateResult::kCurrent);
}

}  // namespace
}  // namespace sentrel
