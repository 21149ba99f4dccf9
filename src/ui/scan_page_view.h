// The scan page of the main window as the quick scan, the fix and the quarantine see it:
// the alert lines in List1, the log in Memo2, panel 0 of sb1, the page's buttons, and
// Timer1 with its elapsed counter for the fix.
#pragma once

#include "remedy/fix_timer.h"
#include "scan/scan_view.h"
#include "scan/startup_process_index.h"

#include <string>

namespace sentrel {

class App;
class TForm1;

class ScanPageView : public ScanView {
 public:
  ScanPageView(App& app, TForm1& form);

  int AlertLineCount() override;
  void ClearAlertLines() override;
  void AddAlertLine(const std::string& text, bool checked, bool enabled) override;
  void DeleteAlertLine(int index) override;
  bool AlertLineChecked(int index) override;
  void SetAlertLineText(int index, const std::string& text) override;
  void ClearLog() override;
  void AddLogLine(const std::string& line) override;
  void SetStatus(const std::string& text) override;
  void SetQuickScanEnabled(bool enabled) override;
  void SetFixEnabled(bool enabled) override;
  void SetAbortEnabled(bool enabled) override;
  void SetBackVisible(bool visible) override;
  void SetMainWindowEnabled(bool enabled) override;
  void RefreshStartupList() override;
  IndexSources& Sources() override { return sources_; }
  void StartLogUpload() override;

 private:
  App& app_;
  TForm1& form_;
  MachineIndexSources sources_;
};

// The fix's elapsed counter kept by the main window: Timer1 adds to it on every tick.
class Timer1FixTimer : public FixTimer {
 public:
  explicit Timer1FixTimer(TForm1& form) : form_(form) {}
  void Reset() override;
  void Start() override;
  void Stop() override;
  double Seconds() const override;

 private:
  TForm1& form_;
};

}  // namespace sentrel
