// The main window (TForm1): a stack of six pages without tabs over a status bar. Page 0
// is the hub with the buttons to every tool, page 1 the scan with its alert list and
// log, page 2 the task list, page 3 the startup list, page 4 about, page 5 the services.
// Whatever a button starts that lives elsewhere is reached through the on... hooks,
// which the program sets as those parts join; an unset hook does nothing.
#pragma once

#include "ui/form.h"
#include "update/update_context.h"

#include <functional>
#include <memory>
#include <string>

namespace sentrel {

class App;
class ServicesPage;
class StartupListPage;
class TForm2;
class TForm4;
class TaskListPage;
class TfrmMain;
class UpdateCheck;
struct UndoOutcome;

class TForm1 : public Form {
 public:
  // The pages of Note1, by index.
  enum Page { kDefaultPage = 0, kScanPage = 1, kTaskPage = 2, kStartupPage = 3, kAboutPage = 4, kServicePage = 5 };

  explicit TForm1(App& app);
  ~TForm1() override;

  // The creation work: old Windows versions end the program here, then the signature
  // database is loaded and its date shown.
  void FormCreate();

  // The windows this one reaches, created before or after it.
  void SetWelcomeWindow(Form* welcome) { welcome_ = welcome; }
  void SetRuntimeManager(TfrmMain* runtimeManager);
  void SetActionDialog(TForm2* action) { action_ = action; }
  void SetUpgradeDialog(TForm4* upgrade) { upgrade_ = upgrade; }
  // The window's update check; without one, "Update" and the update timer do nothing.
  void SetUpdateCheck(UpdateCheck* check) { updateCheck_ = check; }

  TaskListPage& TaskList() { return *taskList_; }
  StartupListPage& StartupList() { return *startupList_; }
  ServicesPage& Services() { return *services_; }

  // Fix and Add to Quarantine are enabled and disabled together, always through here.
  void SetFixEnabled(bool enabled);
  // Seconds counted by Timer1 while it runs.
  double elapsedSeconds = 0;

  void FormShow();
  void FormResize();
  void Note1Enter();
  void ShowPage(int page);

  void Button4Click();     // Scan for viruses: the scan page, then the quick scan question
  void Button7Click();     // Update
  void Button1Click();     // Quick scan
  void Button2Click();     // Fix
  void Button3Click();     // Abort
  void xpButton5Click();   // Add to Quarantine
  void btnUndoFixClick();  // Undo last fix
  void Button8Click();     // Task Manager
  void xpButton15Click();  // Services
  void Button10Click();    // Full report log
  void Button17Click();    // Close
  void Timer1Timer();
  void Timer3Timer();

  std::function<void()> onQuickScan;
  std::function<void()> onFix;
  std::function<void()> onQuarantineAlerts;
  std::function<void()> onFullReportLog;
  std::function<void()> onQuarantineManager;
  // The "Autostart" button: the window of every autostart location.
  std::function<void()> onAutostart;
  std::function<void()> onReportBug;
  std::function<void()> onReportVirus;

  // A Yes/No question over the main window; true on Yes.
  bool AskQuestion(const std::string& text);

 private:
  void BuildDefaultPage(Control& page);
  void BuildScanPage(Control& page);
  void BuildAboutPage(Control& page);
  void BuildMenu();
  void WireBackButtons();
  void WireHoverHints();
  void WriteDateTexts();
  std::string UndoResultText(const UndoOutcome& outcome);
  UpdateResult RunUpdateCheck();
  static void Run(const std::function<void()>& action);

  App& app_;
  Form* welcome_ = nullptr;
  TfrmMain* runtimeManager_ = nullptr;
  TForm2* action_ = nullptr;
  TForm4* upgrade_ = nullptr;
  UpdateCheck* updateCheck_ = nullptr;
  bool waitingForUpdateCheck_ = false;
  bool updateLockHeld_ = false;  // the last check was not made: another process held the state lock
  std::unique_ptr<TaskListPage> taskList_;
  std::unique_ptr<StartupListPage> startupList_;
  std::unique_ptr<ServicesPage> services_;
};

}  // namespace sentrel
