// The quick scan: walks the signature database once and, for every line, looks for the
// file, folder, running program or startup entry that it describes. What it finds is
// reported into the alert list, the alert lines and the scan log, and its programs are
// ended.
//
// In report mode (while the full report log is written) it also writes its findings to
// the report log, and leaves the buttons, the header line and the closing boxes alone.
#pragma once

#include <cstdint>

namespace sentrel {

class ScanContext;
class ScanView;

struct QuickScanOptions {
  // Off: report only, end no process (a first look from the console).
  bool terminateProcesses = true;
};

struct QuickScanOutcome {
  bool found = false;
  bool aborted = false;
  int32_t alertCount = 0;
};

QuickScanOutcome RunQuickScan(ScanContext& app, ScanView& view, QuickScanOptions options = {});

}  // namespace sentrel
