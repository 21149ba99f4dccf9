// The one context that owns the program-wide objects. main/WinMain creates it; every
// operation takes what it needs from it by reference. The objects that the modules
// below own sit in the layers the App is built on (SystemContext, ScanContext,
// UpdateContext); the App adds what only the windows and the console deal with. Later
// modules add their program-wide objects to the layer of their own level.
#pragma once

#include "update/update_context.h"

#include <functional>

namespace sentrel {

class App : public UpdateContext {
 public:
  App(Platform& platform, Prompter& prompter) : UpdateContext(platform, prompter) {}

  // Asks the program to end with the exit code once the running handler returns. The
  // Win32 build ends its event loop through onTerminate; tests read the request.
  void Terminate(int exitCode) {
    terminated_ = true;
    exitCode_ = exitCode;
    if (onTerminate) onTerminate(exitCode);
  }
  bool Terminated() const { return terminated_; }
  int ExitCode() const { return exitCode_; }
  std::function<void(int exitCode)> onTerminate;

  // Set by the upgrade dialog once it exists; the main window starts its update timer
  // only then.
  bool upgradeDialogCreated = false;

 private:
  bool terminated_ = false;
  int exitCode_ = 0;
};

}  // namespace sentrel
