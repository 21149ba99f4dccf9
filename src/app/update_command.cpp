/*
 * Runs the console database update with an optional check and JSON output. "--check" fetches the
 * update list and its signature into memory and plans, changing nothing. Otherwise the state lock
 * is taken, UpdateCheck is started and the context's messages are pumped until the list download
 * ends, then context.lastOutcome is turned into a result word and exit code. ConsolePrompter
 * answers the check's questions, and ConsoleView puts progress on err only when asked to.
 * WriteOutcome writes the result to out, and Finish writes any error to err and picks the exit
 * code.
 */
#include "app/update_command.h"

#include "core/exit_codes.h"
#include "core/json_text.h"
#include "db/signature_database.h"
#include "engine/state_lock.h"
#include "update/update_check.h"
#include "update/update_signature.h"

#include <chrono>

namespace sentrel {
namespace {

// Answers the check's questions as the console's user asked by running the command: the
// database is updated, the program is not (it cannot replace itself from a console). The
// question is known by its message, never by its text, which a language file changes.
class ConsolePrompter : public Prompter {
 public:
  // Boxes with only an OK button are acknowledged, and the out-of-date database question is
  // answered yes.
  MessageAnswer Show(const MessageRequest& request) override {
    if (request.buttons == MessageButtons::kOk) return MessageAnswer::kOk;
    if (request.message == MessageId::kDatabaseOutOfDate) return MessageAnswer::kYes;
    // Any other question (the program upgrade among them) is declined.
    return MessageAnswer::kNo;
  }
  // No file is ever chosen.
  std::optional<std::string> ChooseFile(const FileDialogRequest&) override { return std::nullopt; }
};

// Of all the view calls, only the first status panel is shown, and only when progress is enabled.
// The destructor ends the progress line with a newline if any progress was written, so later err
// output starts on a fresh line.
class ConsoleView : public UpdateView {
 public:
  ConsoleView(std::ostream& err, bool progress) : err_(err), progress_(progress) {}
  ~ConsoleView() override {
    if (progressShown_) err_ << '\n';
  }
  void EnableMainWindow(bool) override {}
  void EnableScanAndUpdateButtons(bool) override {}
  void SetDateLabel(const std::string&) override {}
  void SetFirstStatusPanel(const std::string& text) override {
    if (!progress_) return;
    // The carriage return rewrites the same line. The eight trailing spaces cover at most eight
    // leftover characters of a longer earlier text.
    err_ << '\r' << text << "        " << std::flush;
    progressShown_ = true;
  }
  void SetThirdStatusPanel(const std::string&) override {}
  void StartProgramUpgrade(const std::string&, const std::string&, const std::string&) override {}

 private:
  std::ostream& err_;
  bool progress_;
  bool progressShown_ = false;
};

// exitCode counts only while error is empty.
struct Outcome {
  std::string result;  // current, updated, newer-program, available, error
  std::string error;
  int exitCode = exit_code::kOk;
};

// JSON is one object on one line, and its list part appears only with a list. uploadOffer is true
// only for the exact string "1". Text mode prints the server and version lines only with a list,
// so the full update, which passes none, prints just the result line.
void WriteOutcome(std::ostream& out, bool json, const Outcome& outcome, const std::string& server,
                  const std::string& databaseDate, const std::optional<UpdateList>& list) {
  if (json) {
    out << "{\"result\":" << JsonString(outcome.result) << ",\"server\":" << JsonString(server)
        << ",\"programVersion\":" << JsonString(kProgramVersionString)
        << ",\"databaseDate\":" << JsonString(databaseDate);
    if (list) {
      out << ",\"list\":{\"databaseDate\":" << JsonString(list->databaseDate)
          << ",\"programVersion\":" << JsonString(list->programVersion)
          << ",\"uploadOffer\":" << (list->uploadOffer == "1" ? "true" : "false")
          << ",\"lowestPartial\":" << JsonString(list->lowestPartial) << '}';
    }
    if (!outcome.error.empty()) out << ",\"error\":" << JsonString(outcome.error);
    out << "}\n";
    return;
  }
  if (list) {
    out << "server: " << server << '\n'
        << "program: " << kProgramVersionString << '\n'
        << "list program: " << list->programVersion << '\n'
        << "database: " << databaseDate << '\n'
        << "list database: " << list->databaseDate << '\n';
  }
  out << "result: " << outcome.result << '\n';
}

// An error is said in one line, and the tool's dispatcher is told it was said.
int Finish(const Outcome& outcome, bool json, std::ostream& err) {
  // For example, "newer-program" with no error returns kFound (1). Any error overrides exitCode
  // with kReportedError. In JSON mode the error is already in the document, so nothing goes to
  // err.
  if (outcome.error.empty()) return outcome.exitCode;
  if (!json) err << "update: " << outcome.error << '\n';
  return exit_code::kReportedError;
}

// The console's rendering of what the update came to; the database date is the one after.
Outcome FromUpdate(const UpdateOutcome& outcome, const std::string& server) {
  // kRefused and kFailed share the outcome's reason. kNone, like any value not listed, falls
  // through to the fetch failure message.
  switch (outcome.kind) {
    case UpdateOutcomeKind::kCurrent:
      return {"current", "", exit_code::kOk};
    case UpdateOutcomeKind::kUpdated:
      return {"updated", "", exit_code::kOk};
    case UpdateOutcomeKind::kAvailable:
      return {"available", "", exit_code::kOk};
    case UpdateOutcomeKind::kNewerProgram:
      return {"newer-program", "", exit_code::kFound};
    case UpdateOutcomeKind::kRefused:
    case UpdateOutcomeKind::kFailed:
      return {"error", outcome.why, exit_code::kError};
    case UpdateOutcomeKind::kNone:
      break;
  }
  return {"error", "cannot fetch the update list from " + server, exit_code::kError};
}

// What the list offers, decided as the update decides it, without changing anything: the
// list is read into memory, nothing is written into the program folder.
int CheckOnly(Platform& platform, UpdateContext& context, bool json, std::ostream& out, std::ostream& err) {
  // The same options are reused for both fetches. The list is capped at kMaxListLength, and the
  // cap is raised to kMaxSignatureLength only for the signature. A missing or empty text leaves
  // list unset.
  const std::string server = UpdateBaseUrl(platform);
  DownloadOptions options;
  options.maxLength = kMaxListLength;
  options.idleTimeout = kDownloadIdleTimeout;
  const std::string listUrl = server + "/updr2/list.htm";
  std::optional<std::string> text = platform.GetNetwork().Fetch(listUrl, options);
  std::optional<UpdateList> list;
  if (text && !text->empty()) list = ParseUpdateList(*text);
  const std::string databaseDate = context.Database().ReadDatabaseDate();
  Outcome outcome;
  std::string refusal;
  // The signature is fetched and checked only when the product matches. An empty refusal is taken
  // as acceptance.
  if (list && list->product == kUpdateListProduct) {
    options.maxLength = kMaxSignatureLength;
    const std::optional<std::string> signature =
        platform.GetNetwork().Fetch(listUrl + std::string(kSignatureSuffix), options);
    refusal = signature ? CheckUpdateSignature(*text, *signature, ListSignatureComment(*list), "update list")
                        : "the update list " + listUrl + " comes without a signature";
  }
  // No text means a fetch failure; text that is empty, unparsable or of another product is "not
  // usable". The list is reset so the output shows no list that was not accepted.
  if (!list || list->product != kUpdateListProduct) {
    outcome = {
        "error",
        text ? "the update list from " + server + " is not usable" : "cannot fetch the update list from " + server,
        exit_code::kError};
    list.reset();
  } else if (!refusal.empty()) {
    outcome = {"error", refusal, exit_code::kError};
    list.reset();
  } else {
    // A newer program outranks a database step, so it exits kFound even when a database update is
    // also available. The plan's refusal counts only when no step is offered.
    const UpdatePlan plan = PlanUpdate(*list, databaseDate, kProgramVersionString);
    if (plan.newerProgram) {
      outcome = {"newer-program", "", exit_code::kFound};
    } else if (plan.database == DatabaseStep::kPartialChain || plan.database == DatabaseStep::kWholeDatabase) {
      outcome = {"available", "", exit_code::kOk};
    } else if (!plan.refusal.empty()) {
      outcome = {"error", plan.refusal, exit_code::kError};
    } else {
      outcome = {"current", "", exit_code::kOk};
    }
  }
  WriteOutcome(out, json, outcome, server, databaseDate, list);
  return Finish(outcome, json, err);
}

}  // namespace

// Flags may come in any order and may repeat; anything else is a usage error. A non-null messages
// replaces the context's message table.
int UpdateCommand(Platform& platform, std::span<const std::string> args, std::ostream& out, std::ostream& err,
                  bool progressToTerminal, const MessageTable* messages) {
  bool json = false;
  bool checkOnly = false;
  for (const std::string& arg : args) {
    if (arg == "--json") {
      json = true;
    } else if (arg == "--check") {
      checkOnly = true;
    } else {
      return exit_code::kUsage;
    }
  }
  FileSystem& files = platform.GetFileSystem();
  ConsolePrompter prompter;
  UpdateContext context(platform, prompter);
  if (messages != nullptr) context.Messages() = *messages;
  // Without a database the check offers the whole one.
  context.Database().Load(files, DatabasePath(files));
  // The check runs without the state lock, since it writes nothing.
  if (checkOnly) return CheckOnly(platform, context, json, out, err);

  // The database changes only while no other window or console changes the program's state.
  const std::unique_ptr<FileLock> lock = TakeStateLock(files);
  // With the lock held elsewhere, nothing is fetched.
  if (!lock) {
    err << "sentrel-cli: the database was not updated: " << kStateLockHeldLine << '\n';
    return exit_code::kReportedError;
  }
  const std::string server = UpdateBaseUrl(platform);
  // Progress goes to err only when the caller says err is a terminal and JSON was not asked for.
  ConsoleView view(err, progressToTerminal && !json);
  UpdateCheck check(context, view);
  check.StartUpdateCheck();
  // Each round pumps the context's messages and waits up to 50 ms for posted ones.
  // context.lastOutcome is read only after the list download stops running.
  while (check.ListDownloadRunning()) {
    context.PumpMessages();
    context.WaitForPosted(std::chrono::milliseconds(50));
  }
  // Read after the update, so the date shown is the one now on disk.
  const std::string after = context.Database().ReadDatabaseDate();
  Outcome outcome = FromUpdate(context.lastOutcome, server);
  // A failed database update gets the date it was left at appended to its error.
  if (context.lastOutcome.kind == UpdateOutcomeKind::kFailed && outcome.error.starts_with("cannot update the database"))
    outcome.error += "; the database is at \"" + after + "\"";
  // No list is passed, so text mode prints only the result line.
  WriteOutcome(out, json, outcome, server, after, std::nullopt);
  return Finish(outcome, json, err);
}

}  // namespace sentrel
