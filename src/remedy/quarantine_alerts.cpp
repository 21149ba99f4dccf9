#include "remedy/quarantine_alerts.h"

#include <string>

#include "core/text.h"
#include "paths/file_info.h"
#include "remedy/alert_selection.h"
#include "remedy/quarantine_store.h"
#include "scan/scan_context.h"
#include "scan/scan_view.h"
#include "sysinfo/process_list.h"

namespace sentrel {
namespace {

namespace msg {
constexpr int kInformationCaption = 23;
constexpr int kAddingWait = 50;
constexpr int kAddStatus = 51;
constexpr int kAddLog = 52;
constexpr int kFileAdded = 53;
constexpr int kCannotAdd = 54;
constexpr int kProcessFinished = 55;
constexpr int kClickFix = 56;
constexpr int kAlertsAdded = 57;
constexpr int kProcessFinishedStatus = 58;
constexpr int kNote = 136;
constexpr int kCleanWithFix = 137;
}  // namespace msg

}  // namespace

QuarantineAlertsOutcome QuarantineSelectedAlerts(ScanContext& app, ScanView& view, QuarantineStore& store,
                                                 const std::function<void()>& offerFix) {
  SystemInfo& system = app.GetPlatform().GetSystemInfo();
  FileSystem& files = app.GetPlatform().GetFileSystem();
  const std::string startTime = system.FormatLongTime(system.Now());
  auto log = [&](const std::string& text) { view.AddLogLine(startTime + text); };

  view.AddLogLine("");
  log(": " + app.Message(msg::kAddingWait));
  app.abortRequested = false;
  view.EnterBusyState();

  QuarantineAlertsOutcome outcome;
  const auto& items = app.alerts.Items();
  auto item = items.begin();
  for (; item != items.end(); ++item) {
    if (app.abortRequested) break;
    if (!IsSelectedFile(*item, view)) continue;
    view.SetStatus(app.Message(msg::kAddStatus) + item->name);
    log(app.Message(msg::kAddLog) + item->name);
    if (!IsFilePresent(files, item->path)) continue;
    if (app.abortRequested) break;
    // A running program may hold its file open against the copy.
    TerminateProcessByName(app.GetPlatform().GetProcesses(), FileNamePart(item->path));
    if (IsLockedAlert(*item)) continue;
    const QuarantineResult result = store.QuarantineFile(item->path, item->name, item->digest);
    if (Succeeded(result)) {
      log(app.Message(msg::kFileAdded) + item->path);
      ++outcome.added;
      continue;
    }
    log(app.Message(msg::kCannotAdd) + item->path);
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

  log(app.Message(msg::kProcessFinished));
  log(app.Message(msg::kClickFix));
  view.SetMainWindowEnabled(false);
  ShowTopmostBox(app, {.text = std::to_string(outcome.added) + app.Message(msg::kAlertsAdded) + "\r\r" +
                               app.Message(msg::kNote) + "\r" + app.Message(msg::kCleanWithFix),
                       .caption = app.Message(msg::kInformationCaption),
                       .icon = MessageIcon::kInformation});
  view.SetMainWindowEnabled(true);
  view.SetStatus(app.Message(msg::kProcessFinishedStatus));
  view.LeaveBusyState(/*fixEnabled=*/true);
  if (offerFix) offerFix();
  return outcome;
}

}  // namespace sentrel
