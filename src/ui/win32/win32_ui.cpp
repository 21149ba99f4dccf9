/*
 * Builds the Windows side of the program. The constructor sets up the common controls, registers
 * the form window classes and creates the application window. Attach routes an App's pump, its
 * termination and its cross-thread wake through that window and the message loop. Run makes a
 * FormWindow for each form, shows the first one and runs the loop until it ends. State holds the
 * shared pieces, and the constructor fills the window context before any form is created.
 */
#include "ui/win32/win32_ui.h"

#include "engine/app.h"
#include "engine/fixed_texts.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/windows_api.h"
#include "ui/program_windows.h"
#include "ui/win32/application_window.h"
#include "ui/win32/form_window.h"
#include "ui/win32/handler_failure.h"
#include "ui/win32/message_loop.h"
#include "ui/win32/screen_metrics.h"
#include "ui/win32/win32_prompter.h"

#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

namespace sentrel::win32 {

struct Win32Ui::State {
  State()
      : loop(context), prompter([this](const Form* form) -> HWND {
          for (const auto& [window, formWindow] : context.forms) {
            if (&formWindow->GetForm() == form) return window;
          }
          return nullptr;
        }) {}

  ScreenMetrics metrics;
  // Members are built in declaration order, and loop takes context in its constructor, so context
  // must come before loop.
  WindowContext context;
  ApplicationWindow application;
  MessageLoop loop;
  Win32Prompter prompter;
};

Win32Ui::Win32Ui() {
  INITCOMMONCONTROLSEX controls = {};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_TAB_CLASSES | ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES |
                   ICC_PROGRESS_CLASS;
  ::InitCommonControlsEx(&controls);
  state_ = std::make_unique<State>();
  HINSTANCE instance = ::GetModuleHandleA(nullptr);
  state_->context.instance = instance;
  state_->context.metrics = &state_->metrics;
  state_->context.prompter = &state_->prompter;
  // When no program folder is known, failureLogPath is left unset.
  if (std::string folder = Win32FileSystem().ProgramFolder(); !folder.empty()) {
    state_->context.failureLogPath = folder + std::string(kFailureLogName);
  }
  FormWindow::RegisterClasses(instance);
  // If the application window cannot be created, context.owner is not set.
  if (state_->application.Create(instance, std::string(fixed_text::kApplicationTitle))) {
    state_->context.owner = state_->application.Handle();
  }
}

Win32Ui::~Win32Ui() = default;

Prompter& Win32Ui::GetPrompter() { return state_->prompter; }

// What a worker thread hands to this thread (a download's events) runs at the next pass
// of whichever message loop is running, the event loop, a long operation's pump or a
// message box's own loop, so the windows never wait for it.
void Win32Ui::Attach(App& app) {
  app.SetMessagePump([this] { state_->loop.PumpPending(); });
  app.onTerminate = [](int exitCode) { ::PostQuitMessage(exitCode); };
  state_->application.onWake = [&app] { app.RunPosted(); };
  const ApplicationWindow* application = &state_->application;
  app.SetUiThreadWaker([application] { application->Wake(); });
}

int Win32Ui::Run(App& app, ProgramWindows& windows) {
  std::vector<std::unique_ptr<FormWindow>> formWindows;
  for (Form* form : windows.Windows()) {
    auto formWindow = std::make_unique<FormWindow>(*form, state_->context);
    // A form whose window fails to create is dropped and never shown.
    if (formWindow->Create()) formWindows.push_back(std::move(formWindow));
  }
  state_->application.Show();
  windows.ShowFirstWindow();
  const int loopCode = state_->loop.Run();
  // The form windows are destroyed here, while state_ and its context still exist.
  formWindows.clear();
  // When the App terminated itself, its own exit code wins over the loop's code.
  return app.Terminated() ? app.ExitCode() : loopCode;
}

}  // namespace sentrel::win32
