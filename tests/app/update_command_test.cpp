/*
 * Runs UpdateCommand against a simulated web server and checks its exit code, its "result:" line,
 * the database date left on disk and what it writes to standard error. The fixture points the
 * update options at the test server. Install packs a source into the database path, and Serve
 * publishes a signed update tree from the given sources and serves each of its files. Cases then
 * unserve or replace single files to model a missing server, a missing piece or a different list.
 */
#include "app/update_command.h"

#include "core/exit_codes.h"
#include "db/signature_database.h"
#include "platform/sim/sim_machine.h"
#include "update/update_check.h"
#include "update/update_fixture.h"

#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace sentrel {
namespace {

using test_support::DateLine;
using test_support::SourceText;

class UpdateCommandTest : public testing::Test {
 protected:
  UpdateCommandTest() : machine_(root_.Path()) {
    // CreateIfMissing lets a fresh simulated registry take the server value.
    auto key = machine_.GetRegistry().OpenKey(RegistryRoot::LocalMachine, std::string(kUpdateOptionsKey),
                                              KeyOpenMode::CreateIfMissing);
    key->WriteString(std::string(kUpdateServerValue), test_support::kTestServer);
  }

  void Install(const std::string& source) {
    PackResult packed = PackDatabaseSource(source);
    // An ASSERT inside a helper returns from the helper only; the calling test carries on.
    ASSERT_TRUE(packed.fileBytes);
    machine_.Files().PutFile(DatabasePath(machine_.Files()), *packed.fileBytes);
  }
  // Serves the tree published from the sources, and answers its files.
  std::map<std::string, std::string> Serve(const std::vector<std::string>& sources,
                                           const std::string& version = std::string(kProgramVersionString)) {
    std::vector<PublishSource> named;
    for (const std::string& text : sources) named.push_back({"source", text});
    PublishOptions options;
    // This version is written into the published list; one other than the program's own makes the
    // list name a newer program.
    options.programVersion = version;
    options.key = test_support::TestSigningKey();
    PublishResult published = PublishUpdateTree(named, options);
    EXPECT_TRUE(published.files) << published.error;
    if (!published.files) return {};
    // Each published path is served under the server address, so the command can fetch it by that
    // path.
    for (const auto& [path, bytes] : *published.files) {
      machine_.Web().Serve(std::string(test_support::kTestServer) + "/" + path, bytes);
    }
    // Returned so that a test can edit a file, such as list.htm, and serve it again.
    return *published.files;
  }
  std::string DatabaseDate() {
    SignatureDatabase database;
    // Loads from disk on every call, so it reports what the update actually left there.
    database.Load(machine_.Files(), DatabasePath(machine_.Files()));
    return database.ReadDatabaseDate();
  }
  int Run(std::vector<std::string> args) {
    out_.str("");
    err_.str("");
    return UpdateCommand(machine_, args, out_, err_);
  }

  sim::ScratchRoot root_;
  sim::SimMachine machine_;
  std::ostringstream out_;
  std::ostringstream err_;
};

TEST_F(UpdateCommandTest, ExitCodesSayWhatTheCheckFound) {
  std::vector<std::string> versions;
  // versions[i] is the source numbered 40 + i, with a second argument of 100, 110, 120 and 130 in
  // turn.
  for (int n = 40; n <= 43; ++n) versions.push_back(SourceText(n, 100 + 10 * (n - 40)));
  struct Case {
    const char* name;
    int installed;  // index into versions
    bool served;
    std::string programVersion;
    bool missingPiece;
    int exitCode;  // an error is kReportedError: the tool exits 2 without the usage line
    std::string result;
    // The number whose date line the database must carry after the run.
    int dateAfter;
  };
  // Worked case: "missing piece" starts at 40 and cannot fetch 42.htm, so the chain stops after
  // 41; the date is 41's and the run ends in an error.
  const std::vector<Case> cases = {
      {"current", 3, true, std::string(kProgramVersionString), false, exit_code::kOk, "current", 43},
      {"partial chain", 0, true, std::string(kProgramVersionString), false, exit_code::kOk, "updated", 43},
      {"newer program", 0, true, "Sentrel Pro v8", false, exit_code::kFound, "newer-program", 40},
      {"no server", 0, false, std::string(kProgramVersionString), false, exit_code::kReportedError, "error", 40},
      {"missing piece", 0, true, std::string(kProgramVersionString), true, exit_code::kReportedError, "error", 41},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the list is unserved before each case, so a case with served false finds no list; the
    // other files stay served from earlier cases.
    machine_.Web().StopServing(std::string(test_support::kTestServer) + "/updr2/list.htm");
    // Each case starts from its own installed database, whatever the previous case left behind.
    Install(versions[static_cast<size_t>(c.installed)]);
    if (c.served) Serve(versions, c.programVersion);
    if (c.missingPiece) machine_.Web().StopServing(std::string(test_support::kTestServer) + "/updr2/upd/42.htm");
    const int code = Run({});
    EXPECT_EQ(code, c.exitCode);
    EXPECT_NE(out_.str().find("result: " + c.result + "\n"), std::string::npos) << out_.str();
    EXPECT_EQ(DatabaseDate(), DateLine(c.dateAfter));
    // An error is one line on standard error, and only an error writes there.
    const std::string err = err_.str();
    if (c.result == "error") {
      // Exactly one line: the only newline is the last character.
      EXPECT_TRUE(err.starts_with("update: ") && err.find('\n') == err.size() - 1) << err;
    } else {
      EXPECT_EQ(err, "");
    }
  }
}

TEST_F(UpdateCommandTest, CheckOnlySaysWhatTheListNames) {
  Install(SourceText(40, 100));
  Serve({SourceText(40, 100), SourceText(41, 110)});
  EXPECT_EQ(Run({"--check", "--json"}), exit_code::kOk);
  // The whole JSON text is compared, so field order and the absence of spaces both matter.
  EXPECT_EQ(out_.str(), "{\"result\":\"available\",\"server\":\"http://mirror.test:8080\",\"programVersion\":\"" +
                            std::string(kProgramVersionString) + "\",\"databaseDate\":\"" + DateLine(40) +
                            "\",\"list\":{\"databaseDate\":\"" + DateLine(41) + "\",\"programVersion\":\"" +
                            std::string(kProgramVersionString) +
                            "\",\"uploadOffer\":false,\"lowestPartial\":\"40\"}}\n");
  // A check changes nothing: the database keeps its date and no list.htm is saved in the program
  // folder.
  EXPECT_EQ(DatabaseDate(), DateLine(40));
  EXPECT_FALSE(machine_.Files().FileLength(machine_.Files().ProgramFolder() + "list.htm"));
  // The list and its signature, and nothing else.
  EXPECT_EQ(machine_.Web().Requests().size(), 2u);
  // An unknown option is a usage error.
  EXPECT_EQ(Run({"--bogus"}), exit_code::kUsage);
}

// What the console reports comes from what the update did, never from the texts it showed:
// a language that translates every message changes nothing of it, and a database that was
// not taken is never "current".
TEST_F(UpdateCommandTest, OutcomeNeverDependsOnTheTextsAndARefusalIsNeverCurrent) {
  // Every replaceable message gets a text unlike its built-in one, so any outcome read from
  // message text would change.
  MessageTable translated;
  for (int i = 0; i < MessageTable::kCount; ++i) {
    if (MessageTable::IsReplaceable(i)) translated.Replace(i, "Übersetzt " + std::to_string(i) + ": ");
  }
  std::vector<std::string> versions;
  for (int n = 40; n <= 43; ++n) versions.push_back(SourceText(n, 100 + 10 * (n - 40)));
  struct Case {
    const char* name;
    int installed;
    std::string programVersion;
    // Replaces the whole database the server offers, when not empty.
    std::string wholeDatabase;
    bool partial;  // the list offers partial updates
    std::string result;
    int dateAfter;
  };
  const std::string newerProgram = "Sentrel Pro v8 - SE (Build date: 01.01.2025)";
  const std::vector<Case> cases = {
      {"partial chain", 0, std::string(kProgramVersionString), "", true, "updated", 43},
      {"whole database", 0, std::string(kProgramVersionString), "", false, "updated", 43},
      // The upgrade question is declined by its message, whatever its text.
      {"newer program", 0, newerProgram, "", true, "newer-program", 40},
      {"small whole database", 0, std::string(kProgramVersionString), std::string(60, 'x'), false, "error", 40},
      {"older server database", 3, std::string(kProgramVersionString), "", true, "error", 43},
  };
  // Each case runs first with the plain texts and then translated, and both runs must reach the
  // same result and date.
  for (const bool translate : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (translate ? " translated" : ""));
      Install(versions[static_cast<size_t>(c.installed)]);
      // Here only 40 and 41 are served while 43 is installed, so the server has nothing newer;
      // that must be an error rather than current, and the date stays at 43.
      const bool older = c.name == std::string("older server database");
      std::map<std::string, std::string> tree =
          older ? Serve({versions[0], versions[1]}, c.programVersion) : Serve(versions, c.programVersion);
      if (!c.partial) {
        // The list without its line 6 offers the whole database only.
        std::string list = tree["updr2/list.htm"];
        // Searching from size - 3 skips the final line break and finds the one before the last
        // line. For "a\r\nb\r\nc\r\n" (9 bytes) it finds 4, keeps "a\r\nb\r\n" and appends "\r\n",
        // so the last line becomes empty.
        list = list.substr(0, list.rfind("\r\n", list.size() - 3) + 2) + "\r\n";
        // The edited list replaces the published one on the server.
        test_support::ServeSignedList(machine_.Web(), test_support::kTestServer, list);
      }
      if (!c.wholeDatabase.empty()) {
        // Sixty bytes of 'x' as the whole database: the run must fail and keep the installed date.
        machine_.Web().Serve(std::string(test_support::kTestServer) + "/updr2/files2.htm", c.wholeDatabase);
      }
      out_.str("");
      err_.str("");
      // The last argument is either the translated table or nullptr.
      UpdateCommand(machine_, {}, out_, err_, false, translate ? &translated : nullptr);
      EXPECT_NE(out_.str().find("result: " + c.result + "\n"), std::string::npos) << out_.str() << err_.str();
      EXPECT_EQ(DatabaseDate(), DateLine(c.dateAfter));
      if (c.result == "error") {
        // An error always leaves something on standard error.
        EXPECT_NE(err_.str(), "");
      }
    }
  }
}

}  // namespace
}  // namespace sentrel
