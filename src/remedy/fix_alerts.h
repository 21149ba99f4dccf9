// The fix: removes what the person left checked in the alert list after a scan. Each
// selected file has its programs ended, its attributes cleared, is deleted (retried for
// a few nominal seconds while it resists) and loses the startup values that start it;
// then the flagged folders, emptied by then, are removed, innermost first.
#pragma once

#include <string>

namespace sentrel {

class ScanContext;
class FixTimer;
class ScanView;

struct FixOutcome {
  int cleaned = 0;  // files cleaned and folders removed
  bool aborted = false;
};

FixOutcome FixSelectedAlerts(ScanContext& app, ScanView& view, FixTimer& timer);

// A cleaned file's line: the text with its "%f" replaced by the seconds, two decimals.
std::string FormatCleanedLine(const std::string& text, double seconds);

}  // namespace sentrel
