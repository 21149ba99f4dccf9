// The Log Optimizer (TForm12): four check boxes that choose the optional parts of the full
// report log, "Build log" and "Cancel". It stays on top of other windows; the report
// manager's "Save full report log" shows it. "Build log" pressed while a report is being
// built aborts that build.
#pragma once

#include "report/full_report.h"
#include "ui/form.h"

namespace sentrel {

class App;
class ScanView;
class TForm1;

// The windows' side of a report build: the scan page, and the refreshes of the main
// window's task list, startup list and services, which write their parts themselves.
class WindowReportHost : public ReportHost {
 public:
  WindowReportHost(TForm1& main, ScanView& scanPage) : main_(main), scanPage_(scanPage) {}
  ScanView& ScanPage() override { return scanPage_; }
  void RefreshTaskList() override;
  void RefreshStartupList() override;
  void RefreshServices() override;

 private:
  TForm1& main_;
  ScanView& scanPage_;
};

class TForm12 : public Form {
 public:
  TForm12(App& app, TForm1& main, ReportHost& host);

  void FormShow();
  void xpButton1Click();  // Build log
  void xpButton2Click();  // Cancel

  // The part options, kept for the whole run.
  const ReportOptions& Options() const { return options_; }

 private:
  void AbortBuild();
  void Build();
  // The end of every press: the flag clear, the main window's buttons as they are at rest.
  void FinishPress();

  App& app_;
  TForm1& main_;
  ReportHost& host_;
  ReportOptions options_;
  // A build is running, also after an abort cleared the report-in-progress flag and until
  // the aborted build has closed its file.
  bool building_ = false;
};

}  // namespace sentrel
