// The program's windows, created in their fixed order: the welcome window first (closing
// it ends the program), then the main window, whose creation may refuse to start, the
// action dialog, the upgrade dialog, the Quarantine Manager, the Runtime & Process
// Manager, the Log Optimizer, the report manager and the autostart window. They live until
// the program ends.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

namespace sentrel {

class App;
class Form;
class MainWindowUpdateView;
class QuarantineStore;
class ScanPageView;
class TForm1;
class TForm12;
class TForm2;
class TForm4;
class TForm9;
class TFormA;
class TFormR;
class TFormDrives;
class TFormLanguage;
class TFormW;
class TfrmMain;
class Timer1FixTimer;
class UpdateCheck;

class ProgramWindows {
 public:
  explicit ProgramWindows(App& app);
  ~ProgramWindows();
  ProgramWindows(const ProgramWindows&) = delete;
  ProgramWindows& operator=(const ProgramWindows&) = delete;

  // Creates every window and wires them to each other; false when a creation ended the
  // program (the App then holds the exit code), and the later windows are not created.
  bool Create();
  // The start of the event loop: the first window comes up.
  void ShowFirstWindow();

  TFormW& Welcome() { return *welcome_; }
  TForm1& Main() { return *main_; }
  TForm2& Action() { return *action_; }
  TForm4& Upgrade() { return *upgrade_; }
  // The main window's update check.
  UpdateCheck& Update() { return *updateCheck_; }
  TForm9& QuarantineManager() { return *quarantineManager_; }
  TfrmMain& RuntimeManager() { return *runtimeManager_; }
  TForm12& LogOptimizer() { return *logOptimizer_; }
  TFormR& ReportManager() { return *reportManager_; }
  TFormA& Autostart() { return *autostart_; }
  // Made after the others and never shown; only a language file reaches them.
  TFormDrives& Drives() { return *drives_; }
  TFormLanguage& LanguageChoice() { return *languageChoice_; }
  // The quarantine's entry list, one for the whole run.
  QuarantineStore& Quarantine() { return *quarantine_; }
  // The windows created so far, in creation order, without the two that are never shown.
  std::vector<Form*> Windows() const;

 private:
  void WireScanPage();
  void WireUpdate();
  // The vendor's page in the browser.
  void OpenVendorPage(std::string_view page);

  App& app_;
  std::unique_ptr<TFormW> welcome_;
  std::unique_ptr<TForm1> main_;
  std::unique_ptr<TForm2> action_;
  std::unique_ptr<TForm4> upgrade_;
  std::unique_ptr<TForm9> quarantineManager_;
  std::unique_ptr<TfrmMain> runtimeManager_;
  std::unique_ptr<TForm12> logOptimizer_;
  std::unique_ptr<TFormR> reportManager_;
  std::unique_ptr<TFormA> autostart_;
  std::unique_ptr<TFormDrives> drives_;
  std::unique_ptr<TFormLanguage> languageChoice_;
  std::unique_ptr<QuarantineStore> quarantine_;
  std::unique_ptr<ScanPageView> scanView_;
  std::unique_ptr<Timer1FixTimer> fixTimer_;
  std::unique_ptr<MainWindowUpdateView> updateView_;
  std::unique_ptr<UpdateCheck> updateCheck_;
};

}  // namespace sentrel
