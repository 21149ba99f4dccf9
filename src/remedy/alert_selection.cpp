#include "remedy/alert_selection.h"

#include "core/text.h"
#include "scan/scan_context.h"
#include "scan/scan_view.h"

namespace sentrel {

bool IsSelectedFile(const TFileList& item, ScanView& view) {
  if (item.IsFolderAlert() || item.IsSubFolder()) return false;
  if (item.IsFileInFolder() || item.lineIndex < 0) return true;
  return view.AlertLineChecked(item.lineIndex);
}

// The mark is matched in any letter case: a hand-edited database may spell it so.
bool IsLockedAlert(const TFileList& item) { return ContainsNoCase(item.name, kLockMark); }

MessageAnswer ShowTopmostBox(ScanContext& app, MessageRequest request) {
  request.topmost = true;
  request.foreground = true;
  return app.GetPrompter().Show(request);
}

}  // namespace sentrel
