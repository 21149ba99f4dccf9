// Quarantine from scan results: stores an encoded copy of every selected alert file in
// the quarantine, ending its programs first, and then offers the fix. Nothing is deleted.
#pragma once

#include "remedy/quarantine_store.h"
#include "scan/alert_list.h"

#include <functional>
#include <optional>
#include <vector>

namespace sentrel {

class ScanContext;
class ScanView;

// A selected file whose copy the quarantine does not hold: the store failed, or the run was aborted
// before it.
struct NotStoredAlert {
  const TFileList* item = nullptr;
  std::optional<QuarantineResult> reason;  // nothing when the run was aborted before the file
};

struct QuarantineAlertsOutcome {
  int added = 0;
  bool aborted = false;
  // The selected files, present and not locked, that have no copy in the quarantine. A file that was
  // stored by an earlier run, as the scan saw it, is not among them.
  std::vector<NotStoredAlert> notStored;
};

// offerFix asks whether to fix the selection now (the Fix button's question); it runs
// at the end, after an abort too.
QuarantineAlertsOutcome QuarantineSelectedAlerts(ScanContext& app, ScanView& view, QuarantineStore& store,
                                                 const std::function<void()>& offerFix);

}  // namespace sentrel
