#include "app/update_command.h"

#include "core/exit_codes.h"
#include "core/json_text.h"
#include "db/signature_database.h"
#include "update/update_check.h"

#include <chrono>

namespace sentrel {
namespace {

// Answers the check's questions as the console's user asked by running the command: the
// database is updated, the program is not (it cannot replace itself from a console).
class ConsolePrompter : public Prompter {
 public:
  explicit ConsolePrompter(const std::string& upgradeQuestion) : upgradeQuestion_(upgradeQuestion) {}
  MessageAnswer Show(const MessageRequest& request) override {
    texts.push_back(request.text);
    if (request.buttons == MessageButtons::kOk) return MessageAnswer::kOk;
    if (request.text.starts_with(upgradeQuestion_)) return MessageAnswer::kNo;
    return MessageAnswer::kYes;
  }
  std::optional<std::string> ChooseFile(const FileDialogRequest&) override { return std::nullopt; }

  bool Showed(const std::string& prefix) const {
    for (const std::string& text : texts) {
      if (!prefix.empty() && text.starts_with(prefix)) return true;
    }
    return false;
  }

  std::vector<std::string> texts;

 private:
  std::string upgradeQuestion_;
};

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

struct Outcome {
  std::string result;  // current, updated, newer-program, available, error
  std::string error;
  int exitCode = exit_code::kOk;
};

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
  if (outcome.error.empty()) return outcome.exitCode;
  if (!json) err << "update: " << outcome.error << '\n';
  return exit_code::kReportedError;
}

int CheckOnly(Platform& platform, UpdateContext& context, bool json, std::ostream& out, std::ostream& err) {
  const std::string server = UpdateBaseUrl(platform);
  const std::string listFile = platform.GetFileSystem().ProgramFolder() + "list.htm";
  HttpGet get(context);
  get.url = server + "/updr2/list.htm";
  get.fileName = listFile;
  get.waitThread = true;
  bool received = false;
  uint64_t size = 0;
  get.onDone = [&](const std::string&, uint64_t announced) {
    received = true;
    size = announced;
  };
  get.Start();
  std::optional<UpdateList> list;
  if (received && size > 0) list = ReadUpdateList(platform.GetFileSystem(), listFile);
  platform.GetFileSystem().DeleteFile(listFile);
  const std::string databaseDate = context.Database().ReadDatabaseDate();
  Outcome outcome;
  if (!list || list->product != kUpdateListProduct) {
    outcome = {
        "error",
        received ? "the update list from " + server + " is not usable" : "cannot fetch the update list from " + server,
        exit_code::kError};
    list.reset();
  } else if (list->programVersion != kProgramVersionString) {
    outcome = {"newer-program", "", exit_code::kFound};
  } else if (list->databaseDate != databaseDate) {
    outcome = {"available", "", exit_code::kOk};
  } else {
    outcome = {"current", "", exit_code::kOk};
  }
  WriteOutcome(out, json, outcome, server, databaseDate, list);
  return Finish(outcome, json, err);
}

}  // namespace

int UpdateCommand(Platform& platform, std::span<const std::string> args, std::ostream& out, std::ostream& err,
                  bool progressToTerminal) {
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
  ConsolePrompter prompter(MessageTable::BuiltIn(MessageId::kVersionOutOfDate));
  UpdateContext context(platform, prompter);
  // Without a database the check offers the whole one.
  context.Database().Load(files, DatabasePath(files));
  if (checkOnly) return CheckOnly(platform, context, json, out, err);

  const std::string server = UpdateBaseUrl(platform);
  ConsoleView view(err, progressToTerminal && !json);
  UpdateCheck check(context, view);
  check.StartUpdateCheck();
  while (check.ListDownloadRunning()) {
    context.PumpMessages();
    context.WaitForPosted(std::chrono::milliseconds(50));
  }
  const std::string after = context.Database().ReadDatabaseDate();
  const bool updated = prompter.Showed(context.Message(MessageId::kDatabaseUpdatedLast));
  const bool failed = prompter.Showed(context.Message(MessageId::kCannotUpdateCheckConnection));
  Outcome outcome;
  switch (context.updateResultCode) {
    case UpdateResult::kNone:
      outcome = {"error", "cannot fetch the update list from " + server, exit_code::kError};
      break;
    case UpdateResult::kUnusable:
      outcome = {"error", "the update list from " + server + " is not usable", exit_code::kError};
      break;
    case UpdateResult::kCurrent:
      outcome = {"current", "", exit_code::kOk};
      break;
    case UpdateResult::kNewer:
      if (context.upgradeDeclined) {
        outcome = {"newer-program", "", exit_code::kFound};
      } else if (failed) {
        outcome = {"error", "cannot update the database from " + server + "; it is at \"" + after + "\"",
                   exit_code::kError};
      } else if (updated) {
        outcome = {"updated", "", exit_code::kOk};
      } else {
        // The server names a database older than this one: nothing to apply.
        outcome = {"current", "", exit_code::kOk};
      }
      break;
  }
  WriteOutcome(out, json, outcome, server, after, std::nullopt);
  return Finish(outcome, json, err);
}

}  // namespace sentrel
