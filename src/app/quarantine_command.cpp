/*
 * Runs the console quarantine command on a QuarantineStore built over the platform's file system.
 * ParseArguments needs exactly one action word, plus a path for add, restore and remove, and
 * accepts --json anywhere. list only reads: it reports an unreadable list or unusable records on
 * the error stream and prints the entries. Every other action first takes the state lock, then
 * calls the store and passes its QuarantineResult to Report, which writes the outcome and picks
 * the exit code.
 */
#include "app/quarantine_command.h"

#include "app/elevation_hint.h"
#include "core/json_text.h"
#include "core/tool_dispatch.h"
#include "engine/state_lock.h"
#include "remedy/quarantine_store.h"

#include <optional>
#include <string_view>
#include <vector>

namespace sentrel {
namespace {

struct QuarantineArguments {
  std::string action;
  std::string path;
  bool json = false;
};

// --json may appear anywhere and more than once; every other argument is a word. {"restore",
// "--json", "C:\\a.exe"} gives restore with that path, while {"list", "x"} or an unknown action
// gives nullopt.
std::optional<QuarantineArguments> ParseArguments(std::span<const std::string> args) {
  QuarantineArguments parsed;
  std::vector<std::string> words;
  for (const std::string& arg : args) {
    if (arg == "--json") {
      parsed.json = true;
    } else {
      words.push_back(arg);
    }
  }
  if (words.empty()) return std::nullopt;
  parsed.action = words[0];
  const bool takesPath = parsed.action == "add" || parsed.action == "restore" || parsed.action == "remove";
  const bool takesNothing = parsed.action == "list" || parsed.action == "clear";
  if (takesPath && words.size() == 2) {
    parsed.path = words[1];
    return parsed;
  }
  if (takesNothing && words.size() == 1) return parsed;
  return std::nullopt;
}

void WriteList(const std::vector<TQFileList>& entries, bool json, std::ostream& out) {
  if (!json) {
    for (const TQFileList& entry : entries) {
      // Text lines leave out the stored path, which only the JSON form carries.
      out << entry.sourcePath << '\t' << entry.task << '\t' << entry.added << '\t' << entry.digest << '\n';
    }
    return;
  }
  out << "{\"entries\": [";
  // The first separator has no comma and later ones do, so commas fall only between entries; an
  // empty list prints {"entries": []}.
  const char* separator = "\n  ";
  for (const TQFileList& entry : entries) {
    out << separator << "{\"source\": " << JsonString(entry.sourcePath)
        << ", \"stored\": " << JsonString(entry.storedPath) << ", \"task\": " << JsonString(entry.task)
        << ", \"added\": " << JsonString(entry.added) << ", \"digest\": " << JsonString(entry.digest) << "}";
    separator = ",\n  ";
  }
  out << "]}\n";
}

// A result that did the main work but left something behind (a restored file whose entry could not be
// forgotten) counts as done, and is also said on the error stream, where a script that keeps only errors
// sees it.
int Report(Platform& platform, const QuarantineArguments& args, QuarantineResult result, std::ostream& out,
           std::ostream& err) {
  const bool ok = Succeeded(result);
  const std::string_view detail = DescribeQuarantineResult(result);
  // In JSON mode the object goes to out whatever the outcome; in text mode out gets a line only on
  // success, so a failure shows only on err.
  if (args.json) {
    out << "{\"action\": " << JsonString(args.action) << ", \"path\": " << JsonString(args.path)
        << ", \"ok\": " << (ok ? "true" : "false") << ", \"result\": " << JsonString(detail) << "}\n";
  } else if (ok) {
    out << args.action << (args.path.empty() ? "" : " ") << args.path << ": " << detail << '\n';
  }
  // Failures and partial successes alike are written to err with the elevation hint.
  if (result != QuarantineResult::kDone) {
    err << "sentrel-cli: quarantine " << args.action << (args.path.empty() ? "" : " ") << args.path << ": " << detail
        << '\n';
    HintElevation(platform, err);
  }
  // The exit code follows Succeeded alone, so a partial result still exits kOk.
  return ok ? exit_code::kOk : exit_code::kError;
}

}  // namespace

int QuarantineCommand(Platform& platform, std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  std::optional<QuarantineArguments> parsed = ParseArguments(args);
  if (!parsed) return exit_code::kUsage;
  QuarantineStore store(platform.GetFileSystem(), platform.GetSystemInfo(), nullptr);

  if (parsed->action == "list") {
    const QuarantineListLoad load = store.LoadQuarantineList();
    if (load.unreadable) {
      err << "sentrel-cli: quarantine list: " << DescribeQuarantineResult(QuarantineResult::kListUnreadable) << '\n';
      return exit_code::kError;
    }
    // Each unusable record gets its own error line, but the exit code stays kOk and the usable
    // entries are still listed.
    for (const UnusableQuarantineRecord& record : load.unusable) {
      err << "sentrel-cli: Quarantine.info line " << record.lineNumber << ": the record"
          << (record.sourcePath.empty() ? "" : " of " + record.sourcePath)
          << " names no file or no stored copy; it is kept as it is but cannot be used\n";
    }
    WriteList(store.Entries(), parsed->json, out);
    return exit_code::kOk;
  }
  // The quarantine changes only while no other window or console changes the program's state.
  const std::unique_ptr<FileLock> lock = TakeStateLock(platform.GetFileSystem());
  // Without the lock nothing is changed; the lock is held until return, covering both the store
  // call and Report.
  if (!lock) {
    err << "sentrel-cli: quarantine " << parsed->action << ": nothing was changed: " << kStateLockHeldLine << '\n';
    return exit_code::kReportedError;
  }
  if (parsed->action == "add")
    return Report(platform, *parsed, store.QuarantineFile(parsed->path, std::string(kHandAddedTask), ""), out, err);
  if (parsed->action == "restore") {
    // The file goes back to the folder OriginalFolderOf takes from the given source path.
    return Report(platform, *parsed, store.RestoreFile(parsed->path, OriginalFolderOf(parsed->path)), out, err);
  }
  if (parsed->action == "remove") return Report(platform, *parsed, store.RemoveQuarantineEntry(parsed->path), out, err);
  // Only clear can reach this line, since every other accepted action has returned.
  return Report(platform, *parsed, store.ClearQuarantine(), out, err);
}

}  // namespace sentrel
