/*
 * Drives the scan command's remedy options on a simulated machine and checks what they leave
 * behind. The fixture infects a machine with the demo database, a dropper in the temporary folder
 * and a file inside a flagged folder. Each test then runs ScanCommand through Run or RunOn, which
 * capture standard output and error afresh on every call. Results are judged by the exit code, the
 * files still present, the sources the quarantine store lists and the exact tail of the report.
 * Exit code 1 goes with a run that found something, 3 with a remedy that did not finish, and
 * kUsage with a refused mix of options.
 */
#include "app/scan_command.h"
#include "core/json_text.h"
#include "core/tool_dispatch.h"
#include "db/database_source.h"
#include "paths/file_info.h"
#include "platform/sim/sim_machine.h"
#include "remedy/quarantine_store.h"
#include "support/machine_checks.h"

#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace sentrel {
namespace {

constexpr const char* kSource = test_support::kDemoDatabaseSource;
// Spelled out again in several expected report strings below, so a change here must be made there
// too.
constexpr const char* kInside = "C:\\Windows\\DemoFolder\\inside.txt";

class ScanRemedyCommandTest : public testing::Test {
 protected:
  // Only the fixture's own machine is infected here; tests that need a fresh machine for each case
  // call Infect on that machine themselves.
  ScanRemedyCommandTest() { Infect(machine_); }
  // The database, a dropper in the temporary folder and a flagged folder with a file in it.
  void Infect(sim::SimMachine& machine) {
    test_support::PutPackedDatabase(machine, machine.Files().ProgramFolder() + "files.dat", kSource);
    // Overwritten by every Infect call, so dropper_ names the dropper of whichever machine was
    // infected last; the per-case machines rely on this.
    dropper_ = machine.Files().TempFolder() + "demo-dropper.exe";
    EXPECT_TRUE(machine.Files().PutFile(dropper_, "harmless demo program body"));
    EXPECT_TRUE(machine.Files().PutFile(kInside, "harmless demo data"));
  }
  int Run(std::vector<std::string> args) { return RunOn(machine_, args); }
  // Both streams are emptied first, so each check reads only the latest run's output and never
  // text left over from an earlier run.
  int RunOn(sim::SimMachine& machine, std::vector<std::string> args) {
    out_.str("");
    err_.str("");
    return ScanCommand(machine, args, out_, err_);
  }
  std::vector<std::string> Quarantined() { return QuarantinedOn(machine_); }
  // Opens a new store over the machine's files on each call, so the list reflects what is on disk
  // after the run rather than any state the command held.
  std::vector<std::string> QuarantinedOn(sim::SimMachine& machine) {
    QuarantineStore store(machine.Files(), machine.GetSystemInfo(), nullptr);
    return test_support::QuarantinedSources(store);
  }

  // Declared before machine_ so it is constructed first: members are initialized in declaration
  // order, and machine_ needs root_.Path().
  sim::ScratchRoot root_;
  sim::SimMachine machine_{root_.Path()};
  std::string dropper_;
  std::ostringstream out_, err_;
};

TEST_F(ScanRemedyCommandTest, QuarantineThenFixRemovesWhatWasFound) {
  // The dropper runs as process 90 with its image locked; the checks below show the remedy still
  // stores it and removes it.
  machine_.ProcessTable().Add({.id = 90, .executable = "demo-dropper.exe", .fullPath = dropper_, .locksImage = true});

  EXPECT_EQ(Run({"--quarantine", "--fix"}), 1) << "what was found is still reported";

  // Two stored copies against three cleaned items: the dropper and inside.txt are stored, in that
  // order, while the flagged folder is removed without a copy of its own.
  EXPECT_EQ(Quarantined(), (std::vector<std::string>{dropper_, "C:\\Windows\\DemoFolder\\inside.txt"}));
  EXPECT_FALSE(IsFilePresent(machine_.Files(), dropper_));
  // No attributes at all means the folder itself is gone, not just emptied.
  EXPECT_FALSE(machine_.Files().Attributes("C:\\Windows\\DemoFolder").has_value());
  const std::string text = out_.str();
  // Comparing from "Result:" to the end pins the whole summary, so an extra or reordered line
  // fails the test.
  EXPECT_EQ(text.substr(text.find("Result:")),
            "Result: 3 items found (listed above), 3 dangerous files counted\nQuarantined: 2\nCleaned: 3\n");
}

// A file that the quarantine could not store is never removed by the fix that was to follow: it stays,
// its line says why, and the exit code says the fix did not finish.
TEST_F(ScanRemedyCommandTest, FileWhoseStoreFailedIsLeftInPlace) {
  // Each case names itself for the trace, damages the store in the program folder before the run,
  // and gives the reason the report must quote.
  struct Case {
    const char* what;
    std::function<void(sim::SimFileSystem&, const std::string& programFolder)> breakStore;
    std::string reason;
  };
  // Three ways to break the store: an empty Quarantine.info that is locked, a folder where
  // Quarantine.info should be, and a plain file where the Quarantine folder would be created.
  const std::vector<Case> cases = {
      {"Quarantine.info locked",
       [](auto& files, auto& folder) {
         files.PutFile(folder + "Quarantine.info", "");
         files.LockFile(folder + "Quarantine.info");
       },
       "Quarantine.info cannot be written"},
      {"Quarantine.info unreadable", [](auto& files, auto& folder) { files.CreateFolder(folder + "Quarantine.info"); },
       "Quarantine.info cannot be read"},
      {"quarantine folder blocked", [](auto& files, auto& folder) { files.PutFile(folder + "Quarantine", "x"); },
       "the quarantine folder cannot be created"},
  };
  // Every case gets its own scratch root and machine, so one broken store never carries into the
  // next; the fixture's machine_ plays no part here.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sim::ScratchRoot root;
    sim::SimMachine machine{root.Path()};
    Infect(machine);
    // The store is broken after infection and before the run, so the scan still finds all three
    // items.
    c.breakStore(machine.Files(), machine.Files().ProgramFolder());

    EXPECT_EQ(RunOn(machine, {"--quarantine", "--fix"}), 3);
    EXPECT_TRUE(IsFilePresent(machine.Files(), dropper_));
    EXPECT_TRUE(IsFilePresent(machine.Files(), kInside));
    EXPECT_TRUE(QuarantinedOn(machine).empty());
    const std::string text = out_.str();
    const std::string notFixed = " (not fixed: its copy could not be stored in the quarantine: " + c.reason + ")\n";
    // The folder carries no store reason of its own, yet it is still listed as left in place,
    // between the two files.
    EXPECT_EQ(text.substr(text.find("Quarantined:")), "Quarantined: 0\nCleaned: 0\nLeft in place: " + dropper_ +
                                                          notFixed +
                                                          "Left in place: C:\\Windows\\DemoFolder (it could "
                                                          "not be removed)\nLeft in place: " +
                                                          kInside + notFixed);

    // The first run removed nothing, so a second run finds the same items; with --quarantine alone
    // it must also exit 3 and list each unstored file with its reason.
    EXPECT_EQ(RunOn(machine, {"--quarantine", "--json"}), 3) << "a quarantine alone that did not finish says so";
    // JsonString builds the expected values, so the path's backslashes come out doubled exactly as
    // the report writes them.
    EXPECT_NE(out_.str().find("\"quarantined\": 0, \"notStored\": [{\"path\": " + JsonString(dropper_) +
                              ", \"reason\": " + JsonString(c.reason) + "}, "),
              std::string::npos)
        << out_.str();
  }
}

// A file stored by an earlier run, as the scan sees it now, may go; a file of that path stored in
// another version may not, since its copy is not what would be removed.
TEST_F(ScanRemedyCommandTest, FileStoredByAnEarlierRunIsFixedOnlyWhenTheCopyIsOfThisVersion) {
  // A quarantine-only run stores the two files but leaves them where they are, so the next run
  // finds them again.
  ASSERT_EQ(Run({"--quarantine"}), 1);
  EXPECT_NE(out_.str().find("Quarantined: 2\n"), std::string::npos) << out_.str();
  EXPECT_EQ(Run({"--quarantine", "--fix"}), 1);
  // Quarantined: 0 because both copies were stored already, yet Cleaned: 3 because those copies
  // match what gets removed.
  EXPECT_NE(out_.str().find("Quarantined: 0\nCleaned: 3\n"), std::string::npos) << out_.str();
  EXPECT_FALSE(IsFilePresent(machine_.Files(), dropper_));

  // Same path, different content: the copy in the store no longer matches the file on disk.
  ASSERT_TRUE(machine_.Files().PutFile(dropper_, "a newer dropper, not the one stored"));
  // The store refuses a second copy of that path, so the fix keeps the file and the run exits 3.
  EXPECT_EQ(Run({"--quarantine", "--fix"}), 3);
  EXPECT_TRUE(IsFilePresent(machine_.Files(), dropper_));
  EXPECT_NE(out_.str().find("Left in place: " + dropper_ +
                            " (not fixed: its copy could not be stored in the quarantine: the file is in the "
                            "quarantine already)\n"),
            std::string::npos)
      << out_.str();
}

TEST_F(ScanRemedyCommandTest, FixAloneReportsEachLineInJson) {
  EXPECT_EQ(Run({"--fix", "--json"}), 1);
  const std::string json = out_.str();
  // leftInPlace is empty because nothing was locked or left unstored.
  EXPECT_NE(json.find("\"processesEnded\": true, \"cleaned\": 3, \"leftInPlace\": [],"), std::string::npos) << json;
  // Without --quarantine the JSON has no quarantined key at all, not a zero.
  EXPECT_EQ(json.find("\"quarantined\""), std::string::npos);
  // Message 35, "Clean...[%f sec]", heads each line with the elapsed time filled in; here that
  // time starts with "0.".
  EXPECT_NE(json.find("\"line\": \"Clean...[0."), std::string::npos) << json;
  // The backslashes appear doubled because the line is a JSON string.
  EXPECT_NE(json.find(": Directory removed C:\\\\Windows\\\\DemoFolder\""), std::string::npos) << json;
  EXPECT_TRUE(Quarantined().empty());
}

// A hit found through a wildcard is locked: neither stored nor removed, and the output
// names it, so that "Cleaned" is not read as the whole of what was found.
TEST_F(ScanRemedyCommandTest, LockedHitIsLeftInPlaceAndNamed) {
  // Replaces the demo database with one that holds the dropper entry and, under the Win32Root
  // section, an entry whose name is a pattern rather than a fixed name.
  PackResult packed = PackDatabaseSource(
      "Test database 2024-06-01 ........\r\n"
      "[Start]\r\n"
      "[Demo.Dropper]:%%WinTemp%%\\demo-dropper.exe\r\n"
      "[Win32Root]\r\n"
      "[Demo.Wildcard]:demo-<>.tmp\r\n"
      "_end\r\n");
  // On failure fileBytes is empty and error says why.
  ASSERT_TRUE(packed.fileBytes) << packed.error;
  ASSERT_TRUE(machine_.Files().PutFile(machine_.Files().ProgramFolder() + "files.dat", *packed.fileBytes));
  // A file that the pattern entry matches, as the checks below show.
  const std::string match = "C:\\Windows\\demo-2024.tmp";
  ASSERT_TRUE(machine_.Files().PutFile(match, "harmless demo data"));

  // Only the dropper is stored and cleaned; the match stays, and the flagged folder is not in this
  // database, so kInside is left untouched.
  EXPECT_EQ(Run({"--quarantine", "--fix"}), 1);
  EXPECT_TRUE(IsFilePresent(machine_.Files(), match));
  EXPECT_FALSE(IsFilePresent(machine_.Files(), dropper_));
  EXPECT_EQ(Quarantined(), std::vector<std::string>{dropper_});
  const std::string text = out_.str();
  EXPECT_EQ(text.substr(text.find("Quarantined:")),
            "Quarantined: 1\nCleaned: 1\nLeft in place: " + match +
                " (locked: found through a wildcard or a name pattern, left for a person to judge)\n");

  // The dropper went in the previous run, so a fix alone cleans nothing and lists only the locked
  // match.
  EXPECT_EQ(Run({"--fix", "--json"}), 1);
  EXPECT_NE(out_.str().find("\"cleaned\": 0, \"leftInPlace\": [\"C:\\\\Windows\\\\demo-2024.tmp\"],"),
            std::string::npos)
      << out_.str();
}

TEST_F(ScanRemedyCommandTest, FixCommandScansThenFixes) {
  std::vector<std::string> args = {"--quarantine"};
  // FixCommand with --quarantine reaches the same result as scan --quarantine --fix: two stored,
  // three cleaned.
  EXPECT_EQ(FixCommand(machine_, args, out_, err_), 1);
  EXPECT_FALSE(IsFilePresent(machine_.Files(), dropper_));
  EXPECT_EQ(Quarantined().size(), 2u);
  EXPECT_NE(out_.str().find("Quarantined: 2\nCleaned: 3\n"), std::string::npos) << out_.str();
}

TEST_F(ScanRemedyCommandTest, RemediesCannotRunWithoutEndingPrograms) {
  // --no-terminate together with either remedy is a usage error whatever order the options come
  // in, and nothing on the machine is touched.
  EXPECT_EQ(Run({"--fix", "--no-terminate"}), exit_code::kUsage);
  EXPECT_EQ(Run({"--no-terminate", "--quarantine"}), exit_code::kUsage);
  EXPECT_TRUE(IsFilePresent(machine_.Files(), dropper_));
}

}  // namespace
}  // namespace sentrel
