// The fix: removes what the person left checked in the alert list after a scan. Each
// selected file has its programs ended, its attributes cleared, is deleted (retried for
// a few nominal seconds while it resists) and loses the startup values that start it;
// then the flagged folders, emptied by then, are removed, innermost first.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace sentrel {

class FileSystem;
class RemovalRecorder;
class ScanContext;
class FixTimer;
class ScanView;
struct TFileList;

struct FixOutcome {
  int cleaned = 0;  // files cleaned and folders removed
  bool aborted = false;
  // Selected files left where they are because the recorder could keep no copy of them.
  std::vector<const TFileList*> notCopied = {};
  // Selected files left where they are because the path no longer holds what the scan found.
  std::vector<const TFileList*> changed = {};
};

// keep, when given, names selected files that must stay where they are (a file whose copy the quarantine
// could not take before a fix that was to remove it): they are passed over as unchecked ones are.
// recorder, when given, hears of every file, startup value and folder before (or as) it goes; a file it
// refuses (no copy of it could be kept) stays, with the startup values that start it. A file whose
// content differs from what the scan found, or whose path leads through a junction or link, is not
// touched: it changed since the scan.
FixOutcome FixSelectedAlerts(ScanContext& app, ScanView& view, FixTimer& timer,
                             const std::function<bool(const TFileList&)>& keep = nullptr,
                             RemovalRecorder* recorder = nullptr);

// Whether no file or folder is at the path as far as the system tells: one that cannot be looked at
// (access denied, a name too long) may still be there, and is not gone.
bool IsGone(FileSystem& files, const std::string& path);

// A cleaned file's line: the text with its "%f" replaced by the seconds, two decimals.
std::string FormatCleanedLine(const std::string& text, double seconds);

}  // namespace sentrel
