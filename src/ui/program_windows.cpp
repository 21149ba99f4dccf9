#include "ui/program_windows.h"

#include "engine/app.h"
#include "engine/scan_remedies.h"
#include "remedy/fix_alerts.h"
#include "remedy/quarantine_alerts.h"
#include "remedy/quarantine_store.h"
#include "report/log_upload.h"
#include "scan/quick_scan.h"
#include "ui/action_dialog.h"
#include "ui/autostart_window.h"
#include "ui/log_optimizer.h"
#include "ui/main_window.h"
#include "ui/main_window_update_view.h"
#include "ui/quarantine_manager.h"
#include "ui/report_manager.h"
#include "ui/runtime_manager.h"
#include "ui/scan_page_view.h"
#include "ui/services_page.h"
#include "ui/unshown_windows.h"
#include "ui/upgrade_dialog.h"
#include "ui/welcome_window.h"
#include "update/update_check.h"

namespace sentrel {

ProgramWindows::ProgramWindows(App& app) : app_(app) {
  FileSystem& files = app.GetPlatform().GetFileSystem();
  quarantine_ =
      std::make_unique<QuarantineStore>(files, app.GetPlatform().GetSystemInfo(), [&app] { app.PumpMessages(); });
  // The window never freezes waiting for another program's hold on the list: it says so at once.
  quarantine_->SetLockWait(std::chrono::milliseconds(0));
}

ProgramWindows::~ProgramWindows() = default;

bool ProgramWindows::Create() {
  welcome_ = std::make_unique<TFormW>(app_);

  main_ = std::make_unique<TForm1>(app_);
  main_->SetWelcomeWindow(welcome_.get());
  welcome_->SetMainWindow(main_.get());
  main_->FormCreate();
  if (app_.Terminated()) return false;
  WireScanPage();

  action_ = std::make_unique<TForm2>(app_, *main_);
  action_->FormCreate();
  main_->SetActionDialog(action_.get());

  upgrade_ = std::make_unique<TForm4>(app_);
  upgrade_->SetMainWindow(main_.get());
  upgrade_->FormCreate();
  WireUpdate();

  quarantineManager_ = std::make_unique<TForm9>(app_, *quarantine_);
  main_->onQuarantineManager = [this] { quarantineManager_->Show(); };

  runtimeManager_ = std::make_unique<TfrmMain>(app_, &main_->Services().ServiceList());
  main_->SetRuntimeManager(runtimeManager_.get());

  logOptimizer_ = std::make_unique<TForm12>(app_, *main_, *scanView_);
  reportManager_ = std::make_unique<TFormR>(app_, &main_->Services().ServiceList(), logOptimizer_.get());
  // While a report is built the button reads "Abort log", and does what it says.
  main_->onFullReportLog = [this] {
    if (logOptimizer_->Building()) {
      logOptimizer_->AbortBuild();
    } else {
      reportManager_->Show();
    }
  };
  autostart_ = std::make_unique<TFormA>(app_);
  main_->onAutostart = [this] { autostart_->Show(); };
  main_->onReportBug = [this] { OpenVendorPage(kReportBugPath); };
  main_->onReportVirus = [this] { OpenVendorPage(kReportVirusPath); };
  drives_ = std::make_unique<TFormDrives>();
  languageChoice_ = std::make_unique<TFormLanguage>();
  return !app_.Terminated();
}

// The scan page's buttons start the quick scan, the fix and the quarantine over the page.
void ProgramWindows::WireScanPage() {
  scanView_ = std::make_unique<ScanPageView>(app_, *main_);
  fixTimer_ = std::make_unique<Timer1FixTimer>(*main_);
  main_->onQuickScan = [this] { RunQuickScan(app_, *scanView_); };
  // The Fix button asked its question before.
  main_->onFix = [this] { RunScanRemedies(app_, *scanView_, *fixTimer_, nullptr, {.fix = true}); };
  // The quarantine offers the fix at its end, after an Abort too; what it could not store stays.
  main_->onQuarantineAlerts = [this] {
    RunScanRemedies(app_, *scanView_, *fixTimer_, quarantine_.get(),
                    {.quarantine = true, .fix = true, .confirmFix = [this] {
                       return main_->AskQuestion(app_.Message(MessageId::kFixQuestion));
                     }});
  };
}

// The main window's update check shows what it does in the main window, and a Yes to the
// program upgrade opens the upgrade dialog.
void ProgramWindows::WireUpdate() {
  updateView_ = std::make_unique<MainWindowUpdateView>(*main_, *upgrade_);
  updateCheck_ = std::make_unique<UpdateCheck>(app_, *updateView_);
  main_->SetUpgradeDialog(upgrade_.get());
  main_->SetUpdateCheck(updateCheck_.get());
}

void ProgramWindows::OpenVendorPage(std::string_view page) {
  app_.GetPlatform().GetShell().Open(UpdateBaseUrl(app_.GetPlatform()) + std::string(page));
}

void ProgramWindows::ShowFirstWindow() { welcome_->Show(); }

std::vector<Form*> ProgramWindows::Windows() const {
  std::vector<Form*> windows;
  for (Form* form : std::initializer_list<Form*>{welcome_.get(), main_.get(), action_.get(), upgrade_.get(),
                                                 quarantineManager_.get(), runtimeManager_.get(), logOptimizer_.get(),
                                                 reportManager_.get(), autostart_.get()}) {
    if (form != nullptr) windows.push_back(form);
  }
  return windows;
}

}  // namespace sentrel
