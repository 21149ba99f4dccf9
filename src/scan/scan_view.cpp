#include "scan/scan_view.h"

#include "sysinfo/startup_entries.h"

namespace sentrel {

MemoryScanView::MemoryScanView(App& app) : app_(app), sources_(app) {}

void MemoryScanView::AddAlertLine(const std::string& text, bool checked, bool enabled) {
  alertLines.push_back({text, checked, enabled});
}

void MemoryScanView::DeleteAlertLine(int index) {
  if (index < 0 || index >= AlertLineCount()) return;
  alertLines.erase(alertLines.begin() + index);
}

void MemoryScanView::RefreshStartupList() { RefreshStartupRecords(app_); }

}  // namespace sentrel
