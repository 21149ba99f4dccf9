// The one context that owns the program-wide objects. main/WinMain creates it; every
// operation takes what it needs from it by reference. Later modules add their
// program-wide objects here.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/message_table.h"
#include "db/signature_database.h"
#include "platform/platform.h"
#include "report/class_registration.h"
#include "report/report_log.h"
#include "report/startup_index.h"
#include "scan/alert_list.h"
#include "scan/infection_statistics.h"
#include "sysinfo/startup_record.h"

namespace sentrel {

class Prompter;

class App {
 public:
  App(Platform& platform, Prompter& prompter) : platform_(platform), prompter_(prompter) {}
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  Platform& GetPlatform() { return platform_; }
  Prompter& GetPrompter() { return prompter_; }
  MessageTable& Messages() { return messages_; }
  SignatureDatabase& Database() { return database_; }
  const std::string& Message(int index) const { return messages_.Get(index); }

  // Lets pending window messages run, so windows stay alive during long loops. The
  // Win32 build serves it with a message loop pass; tests hook it (an abort at the
  // Nth pump, a timer tick).
  void PumpMessages() {
    if (pump_) pump_();
  }
  void SetMessagePump(std::function<void()> pump) { pump_ = std::move(pump); }

  // Asks the program to end with the exit code once the running handler returns. The
  // Win32 build ends its event loop through onTerminate; tests read the request.
  void Terminate(int exitCode) {
    terminated_ = true;
    exitCode_ = exitCode;
    if (onTerminate) onTerminate(exitCode);
  }
  bool Terminated() const { return terminated_; }
  int ExitCode() const { return exitCode_; }
  std::function<void(int exitCode)> onTerminate;

  // Program-wide flags shared by the long operations.
  bool abortRequested = false;
  bool reportInProgress = false;
  bool uploadOfferFlag = false;
  // Set by the upgrade dialog once it exists; the main window starts its update timer
  // only then.
  bool upgradeDialogCreated = false;

  // The startup list's records, one per row, refilled by every startup list refresh.
  StartupRecordList startupRecords;
  // The report log while the full report is written; sections are written to it only
  // while reportInProgress is set.
  ReportLog* reportLog = nullptr;

  // What the last quick scan found, and its statistics lines for the log upload.
  AlertList alerts;
  InfectionStatistics infectionStatistics;
  // Every file that runs or starts, with digest and size; rebuilt by each quick scan.
  StartupIndex startupIndex;
  ClassRegistrationList classRegistrations;

 private:
  Platform& platform_;
  Prompter& prompter_;
  MessageTable messages_;
  SignatureDatabase database_;
  std::function<void()> pump_;
  bool terminated_ = false;
  int exitCode_ = 0;
};

}  // namespace sentrel
