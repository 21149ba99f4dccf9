// Quarantine from scan results: stores an encoded copy of every selected alert file in
// the quarantine, ending its programs first, and then offers the fix. Nothing is deleted.
#pragma once

#include <functional>

namespace sentrel {

class ScanContext;
class QuarantineStore;
class ScanView;

struct QuarantineAlertsOutcome {
  int added = 0;
  bool aborted = false;
};

// offerFix asks whether to fix the selection now (the Fix button's question); it runs
// at the end, after an abort too.
QuarantineAlertsOutcome QuarantineSelectedAlerts(ScanContext& app, ScanView& view, QuarantineStore& store,
                                                 const std::function<void()>& offerFix);

}  // namespace sentrel
