// What the quick scan draws on and asks of the window that runs it: the alert lines
// (List1), the scan log (Memo2), the status text, the buttons of the scan page, and the
// startup list and inspection lists that the index is built from. The main window
// implements it over its controls; MemoryScanView keeps the same state in memory for a
// run without windows.
#pragma once

#include "scan/startup_process_index.h"

#include <string>
#include <vector>

namespace sentrel {

class SystemContext;

class ScanView {
 public:
  virtual ~ScanView() = default;

  // The alert lines.
  virtual int AlertLineCount() = 0;
  virtual void ClearAlertLines() = 0;
  virtual void AddAlertLine(const std::string& text, bool checked, bool enabled) = 0;
  virtual void DeleteAlertLine(int index) = 0;
  // The fix and the quarantine read the check marks and write their results into the lines.
  virtual bool AlertLineChecked(int index) = 0;
  virtual void SetAlertLineText(int index, const std::string& text) = 0;

  // The scan log.
  virtual void ClearLog() = 0;
  virtual void AddLogLine(const std::string& line) = 0;

  // The first panel of the status bar.
  virtual void SetStatus(const std::string& text) = 0;

  // Quick scan, Fix (with Add to Quarantine), Abort and Back.
  virtual void SetQuickScanEnabled(bool enabled) = 0;
  virtual void SetFixEnabled(bool enabled) = 0;
  virtual void SetAbortEnabled(bool enabled) = 0;
  virtual void SetBackVisible(bool visible) = 0;
  // The main window is disabled while the scan's closing boxes are up.
  virtual void SetMainWindowEnabled(bool enabled) = 0;

  // The page while the scan, the fix or the quarantine runs: Quick scan and Fix off,
  // Abort on, Back hidden. Each of them enters it as it starts and leaves it as it ends,
  // with Fix as the operation leaves it.
  void EnterBusyState();
  void LeaveBusyState(bool fixEnabled);

  // Refreshes the startup list and the App's startup records.
  virtual void RefreshStartupList() = 0;
  // The inspection lists the index is built from.
  virtual IndexSources& Sources() = 0;
  // The person agreed to send the log.
  virtual void StartLogUpload() {}
};

struct AlertLine {
  std::string text;
  bool checked = false;
  bool enabled = true;
};

// The scan page kept in memory: for a run without windows, and for tests.
class MemoryScanView : public ScanView {
 public:
  explicit MemoryScanView(SystemContext& app);

  int AlertLineCount() override { return static_cast<int>(alertLines.size()); }
  void ClearAlertLines() override { alertLines.clear(); }
  void AddAlertLine(const std::string& text, bool checked, bool enabled) override;
  void DeleteAlertLine(int index) override;
  bool AlertLineChecked(int index) override;
  void SetAlertLineText(int index, const std::string& text) override;
  void ClearLog() override { log.clear(); }
  void AddLogLine(const std::string& line) override { log.push_back(line); }
  void SetStatus(const std::string& text) override { status = text; }
  void SetQuickScanEnabled(bool enabled) override { quickScanEnabled = enabled; }
  void SetFixEnabled(bool enabled) override { fixEnabled = enabled; }
  void SetAbortEnabled(bool enabled) override { abortEnabled = enabled; }
  void SetBackVisible(bool visible) override { backVisible = visible; }
  void SetMainWindowEnabled(bool enabled) override { mainWindowEnabled = enabled; }
  void RefreshStartupList() override;
  IndexSources& Sources() override { return sources_; }
  void StartLogUpload() override { ++uploadsStarted; }

  std::vector<AlertLine> alertLines;
  std::vector<std::string> log;
  std::string status;
  bool quickScanEnabled = true;
  bool fixEnabled = false;
  bool abortEnabled = false;
  bool backVisible = true;
  bool mainWindowEnabled = true;
  int uploadsStarted = 0;

 private:
  SystemContext& app_;
  MachineIndexSources sources_;
};

}  // namespace sentrel
