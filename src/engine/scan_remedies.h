// What follows a scan, for the window and the console alike: the quarantine of the selected alert
// files, then the fix. A file is removed only while a copy of it is kept: the quarantine's, when the
// quarantine was asked for, and the undo journal's in every case. A file the quarantine was to store
// and did not, or one the journal cannot copy, stays where it is unless the person agreed to its
// removal without a copy. The fix removes nothing at all when its journal entry cannot be reserved,
// and nothing runs while another process of the program holds the state lock.
#pragma once

#include "remedy/fix_alerts.h"
#include "remedy/quarantine_alerts.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sentrel {

class App;
class FixTimer;
class QuarantineStore;
class ScanView;

struct RemedyRequest {
  bool quarantine = false;  // store the selected files in the quarantine first (store must be given)
  bool fix = false;         // then remove them
  // Asked once the quarantine ended (an aborted one too), before anything goes; the fix runs only on
  // true. Nothing: no question.
  std::function<bool()> confirmFix = nullptr;
  // Asked before each step: true stops the run there (the console's Ctrl+C).
  std::function<bool()> stopRequested = nullptr;
  std::string journalSource = "Fix";
  bool removeWithoutCopy = false;  // the person agreed to removals that keep no copy
};

struct RemedyOutcome {
  std::optional<int> quarantined;  // files stored; nothing when the quarantine did not run
  // The files the quarantine was to store and did not: the fix leaves them.
  std::vector<NotStoredAlert> notStored;
  std::optional<int> cleaned;  // nothing when the fix did not run
  // Files the fix left because the journal could keep no copy of them.
  std::vector<const TFileList*> notCopied;
  // Files the fix left because they changed since the scan.
  std::vector<const TFileList*> changed;
  bool interrupted = false;     // a step was stopped, or kept from starting, by stopRequested or Abort
  bool journalRefused = false;  // the fix removed nothing: its journal entry could not be written
  bool fixDeclined = false;     // confirmFix said no
  bool lockHeld = false;        // nothing ran: another process of the program is changing its state

  const NotStoredAlert* NotStored(const TFileList& item) const;
  bool NotCopied(const TFileList& item) const;
};

RemedyOutcome RunScanRemedies(App& app, ScanView& view, FixTimer& timer, QuarantineStore* store,
                              const RemedyRequest& request);

}  // namespace sentrel
