/*
 * Toggles the scan page's buttons around a busy operation, and keeps MemoryScanView's alert lines
 * in a vector where any index outside the list is ignored or read as unchecked. The startup list
 * refresh is handed on to the App's startup records.
 */
#include "scan/scan_view.h"

#include "sysinfo/startup_entries.h"

namespace sentrel {

void ScanView::EnterBusyState() {
  SetFixEnabled(false);
  SetQuickScanEnabled(false);
  SetAbortEnabled(true);
  SetBackVisible(false);
}

// Quick scan and Back always come back; only Fix depends on how the operation ended.
void ScanView::LeaveBusyState(bool fixEnabled) {
  SetFixEnabled(fixEnabled);
  SetQuickScanEnabled(true);
  SetAbortEnabled(false);
  SetBackVisible(true);
}

MemoryScanView::MemoryScanView(SystemContext& app) : app_(app), sources_(app) {}

void MemoryScanView::AddAlertLine(const std::string& text, bool checked, bool enabled) {
  alertLines.push_back({text, checked, enabled});
}

void MemoryScanView::DeleteAlertLine(int index) {
  if (index < 0 || index >= AlertLineCount()) return;
  alertLines.erase(alertLines.begin() + index);
}

bool MemoryScanView::AlertLineChecked(int index) {
  if (index < 0 || index >= AlertLineCount()) return false;
  return alertLines[index].checked;
}

void MemoryScanView::SetAlertLineText(int index, const std::string& text) {
  if (index < 0 || index >= AlertLineCount()) return;
  alertLines[index].text = text;
}

void MemoryScanView::RefreshStartupList() { RefreshStartupRecords(app_); }

}  // namespace sentrel
