/*
 * Runs a scan's requested quarantine and then its fix on the selected alerts, under the state
 * lock, and reports the result in a RemedyOutcome. The order is: take the lock, optionally
 * quarantine, ask for confirmation, check for a stop, reserve the journal entry, fix while
 * skipping the items the quarantine could not store, finish the journal, then show warning boxes.
 * NotStored and NotCopied look items up by address, so they answer for the same TFileList objects
 * the fix reported.
 */
#include "engine/scan_remedies.h"

#include "engine/app.h"
#include "engine/state_lock.h"
#include "journal/fix_journal.h"
#include "remedy/alert_selection.h"
#include "remedy/fix_timer.h"
#include "remedy/quarantine_store.h"
#include "scan/scan_view.h"

#include <algorithm>

namespace sentrel {

// This is a linear search that compares addresses, not file names.
const NotStoredAlert* RemedyOutcome::NotStored(const TFileList& item) const {
  for (const NotStoredAlert& alert : notStored) {
    if (alert.item == &item) return &alert;
  }
  return nullptr;
}

bool RemedyOutcome::NotCopied(const TFileList& item) const {
  return std::find(notCopied.begin(), notCopied.end(), &item) != notCopied.end();
}

RemedyOutcome RunScanRemedies(App& app, ScanView& view, FixTimer& timer, QuarantineStore* store,
                              const RemedyRequest& request) {
  RemedyOutcome outcome;
  // When neither action is asked for, the function returns an empty outcome without taking the
  // lock.
  if (!request.quarantine && !request.fix) return outcome;
  const std::unique_ptr<FileLock> lock = TakeStateLock(app.GetPlatform().GetFileSystem());
  if (!lock) {
    outcome.lockHeld = true;
    view.AddLogLine(app.Message(MessageId::kStateLockHeld));
    // The main window is disabled while each box is shown and enabled again afterwards, here and
    // for every box below.
    view.SetMainWindowEnabled(false);
    ShowTopmostBox(app, {.text = app.Message(MessageId::kStateLockHeld),
                         .caption = app.Message(MessageId::kErrorCaption),
                         .icon = MessageIcon::kWarning});
    view.SetMainWindowEnabled(true);
    return outcome;
  }
  auto stopped = [&request] { return request.stopRequested && request.stopRequested(); };
  // A requested quarantine is skipped when no store is given.
  if (request.quarantine && store != nullptr) {
    if (stopped()) {
      outcome.interrupted = true;
      return outcome;
    }
    QuarantineAlertsOutcome stored = QuarantineSelectedAlerts(app, view, *store, nullptr);
    outcome.quarantined = stored.added;
    outcome.notStored = std::move(stored.notStored);
    outcome.interrupted = stored.aborted;
  }
  // For quarantine alone, the function returns here, and the lock is released as the function
  // ends.
  if (!request.fix) return outcome;
  // Confirmation comes after the quarantine, so declining the fix leaves anything already
  // quarantined in the quarantine.
  if (request.confirmFix && !request.confirmFix()) {
    outcome.fixDeclined = true;
    return outcome;
  }
  if (stopped()) {
    outcome.interrupted = true;
    return outcome;
  }

  // The entry is on the disk before the first removal, or nothing goes.
  JournalRecording journal(app.GetPlatform(), request.journalSource);
  if (request.removeWithoutCopy) journal.AllowRemovalWithoutCopy();
  // If the entry cannot be reserved, nothing is fixed and no alert is touched.
  if (!journal.Reserve()) {
    outcome.journalRefused = true;
    view.AddLogLine(app.Message(MessageId::kJournalRefused));
    view.SetMainWindowEnabled(false);
    ShowTopmostBox(app, {.text = app.Message(MessageId::kJournalRefused),
                         .caption = app.Message(MessageId::kErrorCaption),
                         .icon = MessageIcon::kError});
    view.SetMainWindowEnabled(true);
    return outcome;
  }
  // A file whose copy the quarantine did not take stays where it is (the journal's copy alone is not
  // what the person asked for when they asked for the quarantine).
  const auto keep = [&outcome](const TFileList& item) { return outcome.NotStored(item) != nullptr; };
  FixOutcome fixed = FixSelectedAlerts(app, view, timer, keep, &journal);
  // The entry is finished while the lock is still held and before any box appears.
  journal.Finish();
  outcome.cleaned = fixed.cleaned;
  outcome.notCopied = std::move(fixed.notCopied);
  outcome.changed = std::move(fixed.changed);
  // An interruption reported by the quarantine stays set even when the fix ran to its end.
  outcome.interrupted = outcome.interrupted || fixed.aborted;
  // For example, 2 items not copied plus 1 not stored makes kept 3, and that number is appended to
  // the warning text.
  const size_t kept = outcome.notCopied.size() + outcome.notStored.size();
  if (!outcome.changed.empty()) {
    view.SetMainWindowEnabled(false);
    ShowTopmostBox(app,
                   {.text = app.Message(MessageId::kFilesChangedSinceScan) + std::to_string(outcome.changed.size()),
                    .caption = app.Message(MessageId::kErrorCaption),
                    .icon = MessageIcon::kWarning});
    view.SetMainWindowEnabled(true);
  }
  if (kept > 0) {
    view.SetMainWindowEnabled(false);
    ShowTopmostBox(app, {.text = app.Message(MessageId::kFilesKeptWithoutCopy) + std::to_string(kept),
                         .caption = app.Message(MessageId::kErrorCaption),
                         .icon = MessageIcon::kWarning});
    view.SetMainWindowEnabled(true);
  }
  return outcome;
}

}  // namespace sentrel
