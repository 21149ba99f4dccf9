// sentrel-cli: the console front end for administrators and scripts. Its commands
// (scan, fix, quarantine, undo, report, update, startup, services, processes, autostart,
// language) take one row each in the table below as the engine grows them.
#include "app/autostart_command.h"
#include "app/language_command.h"
#include "app/listing_commands.h"
#include "app/quarantine_command.h"
#include "app/report_command.h"
#include "app/scan_command.h"
#include "app/undo_command.h"
#include "app/update_command.h"
#include "core/tool_dispatch.h"
#include "core/version.h"
#include "platform/console_interrupt.h"
#include "platform/win32/win32_platform.h"
#include "update/update_signature.h"

#include <io.h>

#include <cstdio>
#include <iostream>
#include <span>
#include <string>
#include <vector>

namespace {

namespace exit_code = sentrel::exit_code;

int PrintVersion(std::span<const std::string> args, std::ostream& out, std::ostream&) {
  if (!args.empty()) return exit_code::kUsage;
  out << "sentrel-cli " << sentrel::kToolVersion << ", " << sentrel::UpdateKeyNote() << '\n';
  return exit_code::kOk;
}

// The listings of the live machine, each on its own Win32 platform.
template <int (*Listing)(sentrel::Platform&, std::span<const std::string>, std::ostream&, std::ostream&)>
int OnThisMachine(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  sentrel::Win32Platform platform;
  return Listing(platform, args, out, err);
}

// The scan and the fix on the live machine, with Ctrl+C made a request to stop between
// two items: the command says where it stopped and exits with exit_code::kInterrupted.
template <int (*Command)(sentrel::Platform&, std::span<const std::string>, std::ostream&, std::ostream&,
                         const sentrel::InterruptRequested&)>
int StoppableOnThisMachine(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  sentrel::Win32Platform platform;
  sentrel::ConsoleInterrupt interrupt;
  return Command(platform, args, out, err, [&interrupt] { return interrupt.Requested(); });
}

// The update against the configured server; its progress goes to a standard error that
// is a terminal, and never into a file or pipe that a script reads.
int UpdateOnThisMachine(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  sentrel::Win32Platform platform;
  return sentrel::UpdateCommand(platform, args, out, err, _isatty(_fileno(stderr)) != 0);
}

constexpr sentrel::ToolCommand kCommands[] = {
    {"--version", "", "print the program's version", PrintVersion},
    {"processes", "[--json]", "list the running processes", OnThisMachine<sentrel::ProcessesListing>},
    {"startup", "[--json]", "list the startup values and the Startup folders", OnThisMachine<sentrel::StartupListing>},
    {"services", "[--json]", "list the services", OnThisMachine<sentrel::ServicesListing>},
    {"autostart",
     "[--json|--csv] [--hide-microsoft] [--verify] | --disable <location> <name> [<launch>] | --enable <id> | "
     "--disabled",
     "list every autostart entry with the file it starts", OnThisMachine<sentrel::AutostartListing>},
    {"scan", "[--json] [--no-terminate] [--quarantine] [--fix] [--database <files.dat>]",
     "quick scan: end and list what the signature database finds (exit 0 clean, 1 found, 2 error, 3 found and "
     "--quarantine or --fix did not finish, 130 stopped by Ctrl+C)",
     StoppableOnThisMachine<sentrel::ScanCommand>},
    {"fix", "[--json] [--quarantine] [--database <files.dat>]",
     "quick scan, then remove every alert (--quarantine stores them first and keeps what it cannot store; exit 0 "
     "clean, 1 found, 2 error, 3 found and not all removed, 130 stopped by Ctrl+C)",
     StoppableOnThisMachine<sentrel::FixCommand>},
    {"report",
     "[--no-scan] [--no-processes] [--no-startup] [--no-services] [--output <file>] [--json] | --diff [<old.json>] "
     "[--json]",
     "write the full report log (Information.txt beside the program unless --output names a file, with Snapshot.json "
     "beside it; exit 0 written, 2 error, 130 stopped by Ctrl+C); --diff compares the machine with the last snapshot "
     "or the one named (exit 0 nothing changed, 1 changed, 2 error)",
     StoppableOnThisMachine<sentrel::ReportCommand>},
    {"quarantine", "list|add <file>|restore <path>|remove <path>|clear [--json]",
     "the quarantine: list, store a file by hand, restore, forget or empty (exit 0 done, 2 error)",
     OnThisMachine<sentrel::QuarantineCommand>},
    {"undo", "--list | [<id>]",
     "list the journal of fixes, or put back what the last (or the given) fix removed (exit 0 all restored, 1 "
     "something could not be restored, 2 error)",
     OnThisMachine<sentrel::UndoCommand>},
    {"update", "[--check] [--json]",
     "check the update server and update the database (--check only says what it offers; exit 0 current or "
     "updated, 1 a newer program exists, 2 error)",
     UpdateOnThisMachine},
    {"language", "[<NAME.vlng>|Default|--list]",
     "the language sentrel.exe shows from its next start: a file of the Languages folder beside the program, or "
     "Default for English (without an argument: the saved choice; exit 0 done, 2 error)",
     OnThisMachine<sentrel::LanguageCommand>},
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> commandLine(argv + 1, argv + argc);
  const int code = sentrel::DispatchToolCommand("sentrel-cli", kCommands, commandLine, std::cout, std::cerr);
  return sentrel::FinishToolOutput("sentrel-cli", code, exit_code::kError, std::cout, std::cerr);
}
