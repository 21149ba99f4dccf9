// A console command that Windows refuses for lack of rights tells the user to start it from an
// elevated console; one that fails for another reason (a locked file, a broken list) does not.
#include "app/elevation_hint.h"

#include "app/listing_commands.h"
#include "app/quarantine_command.h"
#include "app/report_command.h"
#include "app/scan_command.h"
#include "core/exit_codes.h"
#include "platform/sim/sim_machine.h"
#include "support/machine_checks.h"

#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace sentrel {
namespace {

// The text looked for in the error stream of each case.
constexpr const char* kHint = "run from an elevated console";

using Command = std::function<int(sim::SimMachine&, std::ostream&, std::ostream&)>;

// One case: a name for the trace, a setup that causes the failure, the command, its expected exit
// code, and whether the hint must appear.
struct RefusalCase {
  const char* what;
  std::function<void(sim::SimMachine&)> prepare;
  Command command;
  int exitCode;
  bool hinted;
};

// Adapts a plain console command to the common Command shape; args are captured by copy, so the
// lambda owns them.
Command Cli(int (*run)(Platform&, std::span<const std::string>, std::ostream&, std::ostream&),
            std::vector<std::string> args) {
  return [run, args](sim::SimMachine& machine, std::ostream& out, std::ostream& err) {
    return run(machine, args, out, err);
  };
}

// The same for commands that can be interrupted, passed an empty InterruptRequested.
Command Stoppable(int (*run)(Platform&, std::span<const std::string>, std::ostream&, std::ostream&,
                             const InterruptRequested&),
                  std::vector<std::string> args) {
  return [run, args](sim::SimMachine& machine, std::ostream& out, std::ostream& err) {
    return run(machine, args, out, err, {});
  };
}

// Refuses changes under the program folder path, as Windows does for lack of rights.
void DenyProgramFolder(sim::SimMachine& machine) { machine.Files().DenyChangesUnder("C:\\Program Files\\Sentrel Pro"); }

// Installs the packed demo database as files.dat and a temp-folder file the fix cases expect to be
// found and acted on.
void Infect(sim::SimMachine& machine) {
  test_support::PutPackedDatabase(machine, machine.Files().ProgramFolder() + "files.dat",
                                  test_support::kDemoDatabaseSource);
  machine.Files().PutFile(machine.Files().TempFolder() + "demo-dropper.exe", "harmless demo program body");
}

TEST(ElevationHintTest, OnlyRefusalsForLackOfRightsAskForAnElevatedConsole) {
  // Each denial case is paired with a failure of another kind that has the same exit code, so only
  // the hint tells them apart.
  const std::vector<RefusalCase> cases = {
      {"report into a denied program folder", DenyProgramFolder, Stoppable(ReportCommand, {"--no-scan"}),
       exit_code::kReportedError, true},
      {"report over a locked file",
       [](sim::SimMachine& machine) {
         // The file is created before it is locked, so the report meets an existing locked file.
         machine.Files().PutFile(machine.Files().ProgramFolder() + "Information.txt", "earlier");
         machine.Files().LockFile(machine.Files().ProgramFolder() + "Information.txt");
       },
       Stoppable(ReportCommand, {"--no-scan"}), exit_code::kReportedError, false},
      {"services refused by the service manager",
       [](sim::SimMachine& machine) { machine.ServiceTable().DenyEnumerate(); }, Cli(ServicesListing, {}),
       exit_code::kReportedError, true},
      {"services list broken", [](sim::SimMachine& machine) { machine.ServiceTable().FailEnumerate(true); },
       Cli(ServicesListing, {}), exit_code::kReportedError, false},
      {"quarantine add into a denied program folder",
       [](sim::SimMachine& machine) {
         machine.Files().PutFile("C:\\Users\\user\\x.txt", "a file to keep");
         DenyProgramFolder(machine);
       },
       Cli(QuarantineCommand, {"add", "C:\\Users\\user\\x.txt"}), exit_code::kError, true},
      {"fix of a file in a denied folder",
       [](sim::SimMachine& machine) {
         Infect(machine);
         machine.Files().DenyChangesUnder(machine.Files().TempFolder());
       },
       Stoppable(ScanCommand, {"--fix"}), exit_code::kIncomplete, true},
      {"fix of a locked file",
       [](sim::SimMachine& machine) {
         Infect(machine);
         machine.Files().LockFile(machine.Files().TempFolder() + "demo-dropper.exe");
       },
       Stoppable(ScanCommand, {"--fix"}), exit_code::kIncomplete, false},
  };
  for (const RefusalCase& row : cases) {
    SCOPED_TRACE(row.what);
    // A fresh scratch root and machine for each case, so no case's setup leaks into the next.
    sim::ScratchRoot root;
    sim::SimMachine machine(root.Path());
    row.prepare(machine);
    std::ostringstream out, err;
    EXPECT_EQ(row.command(machine, out, err), row.exitCode) << err.str();
    // The hint must appear exactly when the case says so, neither missing nor extra.
    EXPECT_EQ(err.str().find(kHint) != std::string::npos, row.hinted) << err.str();
  }
}

}  // namespace
}  // namespace sentrel
