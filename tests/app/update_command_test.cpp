#include "app/update_command.h"

#include "core/exit_codes.h"
#include "db/signature_database.h"
#include "platform/sim/sim_machine.h"
#include "update/update_check.h"
#include "update/update_fixture.h"

#include <gtest/gtest.h>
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
    auto key = machine_.GetRegistry().OpenKey(RegistryRoot::CurrentUser, std::string(kUpdateOptionsKey),
                                              KeyOpenMode::CreateIfMissing);
    key->WriteString(std::string(kUpdateServerValue), test_support::kTestServer);
  }

  void Install(const std::string& source) {
    PackResult packed = PackDatabaseSource(source);
    ASSERT_TRUE(packed.fileBytes);
    machine_.Files().PutFile(DatabasePath(machine_.Files()), *packed.fileBytes);
  }
  void Serve(const std::vector<std::string>& sources, const std::string& version = std::string(kProgramVersionString)) {
    std::vector<PublishSource> named;
    for (const std::string& text : sources) named.push_back({"source", text});
    PublishOptions options;
    options.programVersion = version;
    PublishResult published = PublishUpdateTree(named, options);
    ASSERT_TRUE(published.files) << published.error;
    for (const auto& [path, bytes] : *published.files) {
      machine_.Web().Serve(std::string(test_support::kTestServer) + "/" + path, bytes);
    }
  }
  std::string DatabaseDate() {
    SignatureDatabase database;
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
  for (int n = 40; n <= 43; ++n) versions.push_back(SourceText(n, 100 + 10 * (n - 40)));
  struct Case {
    const char* name;
    int installed;  // index into versions
    bool served;
    std::string programVersion;
    bool missingPiece;
    int exitCode;  // an error is kReportedError: the tool exits 2 without the usage line
    std::string result;
    int dateAfter;
  };
  const std::vector<Case> cases = {
      {"current", 3, true, std::string(kProgramVersionString), false, exit_code::kOk, "current", 43},
      {"partial chain", 0, true, std::string(kProgramVersionString), false, exit_code::kOk, "updated", 43},
      {"newer program", 0, true, "Sentrel Pro v8", false, exit_code::kFound, "newer-program", 40},
      {"no server", 0, false, std::string(kProgramVersionString), false, exit_code::kReportedError, "error", 40},
      {"missing piece", 0, true, std::string(kProgramVersionString), true, exit_code::kReportedError, "error", 41},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    machine_.Web().StopServing(std::string(test_support::kTestServer) + "/updr2/list.htm");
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
  EXPECT_EQ(out_.str(), "{\"result\":\"available\",\"server\":\"http://mirror.test:8080\",\"programVersion\":\"" +
                            std::string(kProgramVersionString) + "\",\"databaseDate\":\"" + DateLine(40) +
                            "\",\"list\":{\"databaseDate\":\"" + DateLine(41) + "\",\"programVersion\":\"" +
                            std::string(kProgramVersionString) +
                            "\",\"uploadOffer\":false,\"lowestPartial\":\"40\"}}\n");
  EXPECT_EQ(DatabaseDate(), DateLine(40));
  EXPECT_FALSE(machine_.Files().FileLength(machine_.Files().ProgramFolder() + "list.htm"));
  EXPECT_EQ(machine_.Web().Requests().size(), 1u);
  EXPECT_EQ(Run({"--bogus"}), exit_code::kUsage);
}

}  // namespace
}  // namespace sentrel
