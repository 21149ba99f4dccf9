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

class TForm12 : public Form {
 public:
  TForm12(App& app, TForm1& main, ScanView& scanPage);

  void FormShow();
  void xpButton1Click();  // Build log
  void xpButton2Click();  // Cancel

  // The part options, kept for the whole run.
  const ReportOptions& Options() const { return options_; }

  // True from the start of a build until it has closed its file.
  bool Building() const { return building_; }
  // Stops the running build, as a second press of "Build log" does.
  void AbortBuild();

 private:
  void Build();
  // The end of every press: the flag clear, the main window's buttons as they are at rest.
  void FinishPress();

  App& app_;
  TForm1& main_;
  ScanView& scanPage_;
  ReportOptions options_;
  // A build is running, also after an abort and until the aborted build has closed its file.
  bool building_ = false;
};

}  // namespace sentrel
