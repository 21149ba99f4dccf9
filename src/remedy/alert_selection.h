// Which alert items the fix and the quarantine act on, and the message boxes they show.
#pragma once

#include "core/prompter.h"
#include "scan/alert_list.h"

namespace sentrel {

class ScanContext;
class ScanView;

// Files only: a file alert whose line is checked, or a file found inside a flagged folder,
// which has no line of its own and is always taken.
bool IsSelectedFile(const TFileList& item, ScanView& view);

// Whether the alert's name marks it locked: files that are left where they are.
bool IsLockedAlert(const TFileList& item);

// A box of the scan page: no owner, topmost and in front. Callers disable the main window
// around it.
MessageAnswer ShowTopmostBox(ScanContext& app, MessageRequest request);

}  // namespace sentrel
