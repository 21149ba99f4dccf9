#include "ui/program_windows.h"

#include "core/app.h"
#include "ui/action_dialog.h"
#include "ui/main_window.h"
#include "ui/services_page.h"
#include "ui/tfrm_main.h"
#include "ui/welcome_window.h"

namespace sentrel {

ProgramWindows::ProgramWindows(App& app) : app_(app) {}

ProgramWindows::~ProgramWindows() = default;

bool ProgramWindows::Create() {
  welcome_ = std::make_unique<TFormW>(app_);

  main_ = std::make_unique<TForm1>(app_);
  main_->SetWelcomeWindow(welcome_.get());
  welcome_->SetMainWindow(main_.get());
  main_->FormCreate();
  if (app_.Terminated()) return false;

  action_ = std::make_unique<TForm2>(app_, *main_);
  action_->FormCreate();

  runtimeManager_ = std::make_unique<TfrmMain>(app_, &main_->Services().ServiceList());
  main_->SetRuntimeManager(runtimeManager_.get());
  return !app_.Terminated();
}

void ProgramWindows::ShowFirstWindow() { welcome_->Show(); }

std::vector<Form*> ProgramWindows::Windows() const {
  std::vector<Form*> windows;
  for (Form* form : std::initializer_list<Form*>{welcome_.get(), main_.get(), action_.get(), runtimeManager_.get()}) {
    if (form != nullptr) windows.push_back(form);
  }
  return windows;
}

}  // namespace sentrel
