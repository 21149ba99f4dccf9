#include "app/quarantine_command.h"

#include <optional>
#include <string_view>
#include <vector>

#include "core/json_text.h"
#include "core/tool_dispatch.h"
#include "remedy/quarantine_store.h"

namespace sentrel {
namespace {

constexpr int kExitError = 2;

// A file added by hand has no alert behind it.
constexpr const char* kHandTask = "Unknown";

struct QuarantineArguments {
  std::string action;
  std::string path;
  bool json = false;
};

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

std::string_view ResultText(QuarantineResult result) {
  switch (result) {
    case QuarantineResult::kDone:
      return "done";
    case QuarantineResult::kAlreadyQuarantined:
      return "the file is in the quarantine already";
    case QuarantineResult::kNotQuarantined:
      return "no quarantined file has that path";
    case QuarantineResult::kBusy:
      return "another quarantine operation is running";
    case QuarantineResult::kFolderUnavailable:
      return "the quarantine folder cannot be created";
    case QuarantineResult::kCopyFailed:
      return "the file cannot be copied";
    case QuarantineResult::kStoredCopyMissing:
      return "the stored copy is missing";
    case QuarantineResult::kUnsafePath:
      return "the path is not a plain full path";
    case QuarantineResult::kListNotSaved:
      return "Quarantine.info cannot be written";
    case QuarantineResult::kRestoredCopyKept:
      return "restored, but the stored copy could not be deleted";
  }
  return "failed";
}

void WriteList(const std::vector<TQFileList>& entries, bool json, std::ostream& out) {
  if (!json) {
    for (const TQFileList& entry : entries) {
      out << entry.sourcePath << '\t' << entry.task << '\t' << entry.added << '\t' << entry.digest << '\n';
    }
    return;
  }
  out << "{\"entries\": [";
  const char* separator = "\n  ";
  for (const TQFileList& entry : entries) {
    out << separator << "{\"source\": " << JsonString(entry.sourcePath)
        << ", \"stored\": " << JsonString(entry.storedPath) << ", \"task\": " << JsonString(entry.task)
        << ", \"added\": " << JsonString(entry.added) << ", \"digest\": " << JsonString(entry.digest) << "}";
    separator = ",\n  ";
  }
  out << "]}\n";
}

int Report(const QuarantineArguments& args, bool ok, std::string_view detail, std::ostream& out, std::ostream& err) {
  if (args.json) {
    out << "{\"action\": " << JsonString(args.action) << ", \"path\": " << JsonString(args.path)
        << ", \"ok\": " << (ok ? "true" : "false") << ", \"result\": " << JsonString(detail) << "}\n";
  } else if (ok) {
    out << args.action << (args.path.empty() ? "" : " ") << args.path << ": " << detail << '\n';
  }
  if (!ok) err << "sentrel-cli: quarantine " << args.action << ' ' << args.path << ": " << detail << '\n';
  return ok ? kToolExitOk : kExitError;
}

}  // namespace

int QuarantineCommand(Platform& platform, std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  std::optional<QuarantineArguments> parsed = ParseArguments(args);
  if (!parsed) return kToolExitUsage;
  QuarantineStore store(platform.GetFileSystem(), platform.GetSystemInfo(), nullptr);

  if (parsed->action == "list") {
    const QuarantineListLoad load = store.LoadQuarantineList();
    for (const DroppedQuarantineRecord& dropped : load.dropped) {
      err << "sentrel-cli: Quarantine.info line " << dropped.lineNumber << ": the record of " << dropped.sourcePath
          << " is not whole; it is left out\n";
    }
    WriteList(store.Entries(), parsed->json, out);
    return kToolExitOk;
  }
  if (parsed->action == "add") {
    const QuarantineResult result = store.QuarantineFile(parsed->path, kHandTask, "");
    return Report(*parsed, Succeeded(result), ResultText(result), out, err);
  }
  if (parsed->action == "restore") {
    const QuarantineResult result = store.RestoreFile(parsed->path, OriginalFolderOf(parsed->path));
    return Report(*parsed, Succeeded(result), ResultText(result), out, err);
  }
  if (parsed->action == "remove") {
    if (!store.IsQuarantined(parsed->path)) {
      return Report(*parsed, false, ResultText(QuarantineResult::kNotQuarantined), out, err);
    }
    const bool copyGone = store.RemoveQuarantineEntry(parsed->path);
    if (!store.SaveQuarantineList()) {
      return Report(*parsed, false, ResultText(QuarantineResult::kListNotSaved), out, err);
    }
    return Report(*parsed, true, copyGone ? "done" : "forgotten, but the stored copy could not be deleted", out, err);
  }
  const bool cleared = store.ClearQuarantine();
  return Report(*parsed, cleared, cleared ? "done" : ResultText(QuarantineResult::kBusy), out, err);
}

}  // namespace sentrel
