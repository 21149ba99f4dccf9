/*
 * Walks the alert list in order. For each selected file still present, it ends the programs
 * running that image and, unless the alert is locked, asks the store for an encoded copy. The
 * outcome counts the files added and lists the selected files left without a copy, each with the
 * store's result. An abort stops the walk where it stands, and the remaining files are then listed
 * with no reason. A box then shows the count, and offerFix runs last.
 */
#include "remedy/quarantine_alerts.h"

#include "core/text.h"
#include "paths/file_info.h"
#include "remedy/alert_selection.h"
#include "remedy/quarantine_store.h"
#include "scan/scan_context.h"
#include "scan/scan_view.h"
#include "sysinfo/process_list.h"

#include <string>

namespace sentrel {
namespace {}  // namespace

QuarantineAlertsOutcome QuarantineSelectedAlerts(ScanContext& app, ScanView& view, QuarantineStore& store,
                                                 const std::function<void()>& offerFix) {
  SystemInfo& system = app.GetPlatform().GetSystemInfo();
  FileSystem& files = app.GetPlatform().GetFileSystem();
  const std::string startTime = system.FormatLongTime(system.Now());
  auto log = [&](const std::string& text) { view.AddLogLine(startTime + text); };

  view.AddLogLine("");
  log(": " + app.Message(MessageId::kAddingWait));
  // Cleared before the walk, so an abort left over from an earlier run does not stop this one at
  // once.
  app.abortRequested = false;
  view.EnterBusyState();

  QuarantineAlertsOutcome outcome;
  const auto& items = app.alerts.Items();
  auto item = items.begin();
  // item lives outside the loop so the second loop below resumes exactly where an abort broke this
  // one.
  for (; item != items.end(); ++item) {
    if (app.abortRequested) break;
    if (!IsSelectedFile(*item, view)) continue;
    view.SetStatus(app.Message(MessageId::kAddStatus) + item->name);
    log(app.Message(MessageId::kAddLog) + item->name);
    if (!IsFilePresent(files, item->path)) continue;
    if (app.abortRequested) break;
    // A running program may hold its file open against the copy.
    TerminateProcessesOfImage(app.GetPlatform().GetProcesses(), item->path);
    if (IsLockedAlert(*item)) continue;
    const QuarantineResult result = store.QuarantineFile(item->path, item->name, item->digest);
    if (Succeeded(result)) {
      log(app.Message(MessageId::kFileAdded) + item->path);
      ++outcome.added;
      continue;
    }
    log(app.Message(MessageId::kCannotAdd) + item->path);
    // kAlreadyQuarantined counts as stored only when the store holds a copy matching the scanned
    // digest. Any other failure lists the file with its result.
    if (!(result == QuarantineResult::kAlreadyQuarantined && store.HoldsCopyOf(item->path, item->digest))) {
      outcome.notStored.push_back({&*item, result});
    }
  }
  outcome.aborted = app.abortRequested;
  // After an abort the files not reached have no copy either.
  for (; item != items.end(); ++item) {
    if (IsSelectedFile(*item, view) && !IsLockedAlert(*item) && IsFilePresent(files, item->path)) {
      outcome.notStored.push_back({&*item, std::nullopt});
    }
  }

  log(app.Message(MessageId::kProcessFinished));
  log(app.Message(MessageId::kClickFixToFix));
  view.SetMainWindowEnabled(false);
  ShowTopmostBox(app, {.text = std::to_string(outcome.added) + app.Message(MessageId::kAlertsAdded) + "\r\r" +
                               app.Message(MessageId::kNote) + "\r" + app.Message(MessageId::kCleanWithFix),
                       .caption = app.Message(MessageId::kInformationCaption),
                       .icon = MessageIcon::kInformation});
  view.SetMainWindowEnabled(true);
  view.SetStatus(app.Message(MessageId::kProcessFinishedStatus));
  view.LeaveBusyState(/*fixEnabled=*/true);
  if (offerFix) offerFix();
  return outcome;
}

}  // namespace sentrel
