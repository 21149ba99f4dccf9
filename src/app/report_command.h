// The console's full report log: the same report the Log Optimizer builds, without a window.
#pragma once

#include "app/scan_command.h"
#include "platform/platform.h"

#include <ostream>
#include <span>
#include <string>

namespace sentrel {

// report [--no-scan] [--no-processes] [--no-startup] [--no-services] [--output FILE] [--json]:
// writes the report to FILE (Information.txt beside the program when none is given); each
// --no-... leaves out the part the Log Optimizer's box of that name chooses. --json prints
// the report's parts, line by line, as one JSON document. Exit 0 when written, 2 when it could
// not be written (a report already at FILE is then left as it was), 130 when Ctrl+C stopped
// it: the file then holds what was written before, and its end line. A report written whole
// leaves Snapshot.json beside it.
//
// report --diff [OLD.json] [--json]: compares the machine as it stands with OLD.json, or with
// the snapshot the last report beside the program left, and prints what was added, removed
// or changed, kind by kind; no report is written. Exit 0 when nothing changed, 1 when
// something did, 2 when the snapshot is missing or not one.
int ReportCommand(Platform& platform, std::span<const std::string> args, std::ostream& out, std::ostream& err,
                  const InterruptRequested& interrupted = {});

}  // namespace sentrel
