// The quick scan: walks the signature database once and, for every line, looks for the
// file, folder, running program or startup entry that it describes. What it finds is
// reported into the alert list, the alert lines and the scan log, and its programs are
// ended.
//
// In report mode (given the full report log it writes into) it also writes its findings to
// that log, and leaves the buttons, the header line and the closing boxes alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sentrel {

class ReportLog;
class ScanContext;
class ScanView;

struct QuickScanOptions {
  // Off: report only, end no process (a first look from the console).
  bool terminateProcesses = true;
  // On: the startup list and the startup and process index are refreshed at the start
  // whatever the database holds, since the window shows the one and the log upload sends
  // the other. Off (a run that shows and sends neither): they are refreshed only when a
  // line of the database reads the index, and the scan finds what it finds either way.
  bool refreshIndex = true;
  // The full report being written: the scan runs in report mode and writes its findings there.
  ReportLog* reportLog = nullptr;
};

struct QuickScanOutcome {
  bool found = false;
  bool aborted = false;
  int32_t alertCount = 0;
  // The signature line read last and its number in the database (the date line is 1):
  // where an aborted scan stopped. 0 and empty when it read none.
  size_t lastLineNumber = 0;
  std::string lastLine;
};

QuickScanOutcome RunQuickScan(ScanContext& app, ScanView& view, QuickScanOptions options = {});

}  // namespace sentrel
