/*
 * Parses the arguments into either a listing or an undo, optionally of a given fix id. The listing
 * prints each journal entry's id, time, source, item count and state. The undo calls RunUndo and
 * turns its status into messages on err and an exit code. A held state lock is checked before
 * anything else, so that run prints nothing on out.
 */
#include "app/undo_command.h"

#include "core/exit_codes.h"
#include "engine/state_lock.h"
#include "engine/undo_operation.h"
#include "journal/fix_journal.h"
#include "sysinfo/startup_base.h"

#include <optional>

namespace sentrel {
namespace {

// At most one of the two is set; with neither set, RunUndo gets no id.
struct UndoArguments {
  bool list = false;
  std::optional<int> id;
};

// Accepts no argument, exactly "--list", or one positive id of digits only. More than one argument
// is a usage error. The digit check also rejects "+5", "-3" or " 7" even if ParseDecimalInteger
// would read them, and "0" fails the positive test.
std::optional<UndoArguments> ParseArguments(std::span<const std::string> args) {
  UndoArguments parsed;
  if (args.empty()) return parsed;
  if (args.size() != 1) return std::nullopt;
  if (args[0] == "--list") {
    parsed.list = true;
    return parsed;
  }
  const std::optional<int> id = ParseDecimalInteger(args[0]);
  if (!id || *id <= 0 || args[0].find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  parsed.id = id;
  return parsed;
}

// Entries whose run or undo did not end are still offered for undo. A value outside the enum falls
// back to "can be undone".
std::string_view StateText(JournalState state) {
  switch (state) {
    case JournalState::kRunning:
      return "did not end; can be undone";
    case JournalState::kOpen:
      return "can be undone";
    case JournalState::kUndoing:
      return "undo did not end; can be undone";
    case JournalState::kUndone:
      return "undone";
  }
  return "can be undone";
}

// An empty journal still exits kOk after its one line. An entry that does not read prints its id
// and error, and the listing goes on. Each readable row is tab-separated, with "item" only for a
// count of 1.
int List(FileSystem& files, std::ostream& out) {
  const std::vector<JournalListing> listings = ListJournal(files);
  if (listings.empty()) out << "The journal holds no fix.\n";
  for (const JournalListing& listing : listings) {
    out << listing.id << '\t';
    if (!listing.entry) {
      out << "unreadable: " << listing.error << '\n';
      continue;
    }
    const JournalEntry& entry = *listing.entry;
    out << FormatJournalTime(entry.time) << '\t' << entry.source << '\t' << entry.items.size()
        << (entry.items.size() == 1 ? " item" : " items") << '\t' << StateText(entry.state) << '\n';
  }
  return exit_code::kOk;
}

}  // namespace

int UndoCommand(Platform& platform, std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  const std::optional<UndoArguments> parsed = ParseArguments(args);
  if (!parsed) return exit_code::kUsage;
  if (parsed->list) return List(platform.GetFileSystem(), out);

  const UndoRun run = RunUndo(platform, parsed->id);
  // The lock is checked before the status, so a held lock outranks every other outcome.
  if (run.lockHeld) {
    err << "sentrel-cli: nothing was put back: " << kStateLockHeldLine << '\n';
    return exit_code::kReportedError;
  }
  const UndoOutcome& outcome = run.outcome;
  const std::string name = "fix " + std::to_string(outcome.id);
  // Only kDone goes on to print; every other status writes one line on err and returns
  // kReportedError.
  switch (outcome.status) {
    case UndoStatus::kDone:
      break;
    case UndoStatus::kEmpty:
      err << "sentrel-cli: the journal holds no fix to undo\n";
      return exit_code::kReportedError;
    case UndoStatus::kUnknownId:
      err << "sentrel-cli: the journal holds no " << name << '\n';
      return exit_code::kReportedError;
    case UndoStatus::kAlreadyUndone:
      err << "sentrel-cli: " << name << " was undone already; it cannot be undone twice\n";
      return exit_code::kReportedError;
    case UndoStatus::kUnreadable:
      err << "sentrel-cli: the journal entry of " << name << " does not read: " << outcome.error << '\n';
      return exit_code::kReportedError;
    case UndoStatus::kNotSaved:
      err << "sentrel-cli: the journal entry of " << name << " cannot be marked undone; nothing was put back\n";
      return exit_code::kReportedError;
  }
  // The entry's description is used when RunUndo returned one; otherwise the heading falls back to
  // "fix " plus the id.
  out << "Undoing " << (outcome.entry ? DescribeJournalEntry(*outcome.entry) : name)
      << (outcome.resumed ? " (it had not ended; what is left of it is put back)" : "") << ":\n";
  for (const UndoLine& line : outcome.lines) out << line.text << '\n';
  // Any line that could not be restored makes the exit kFound (1), even though the rest came back.
  return outcome.AllRestored() ? exit_code::kOk : exit_code::kFound;
}

}  // namespace sentrel
