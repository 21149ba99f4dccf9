// The program's windows on Windows: the common controls, the application window with
// the application title, the message boxes, and the event loop that runs the forms.
// This header is free of <windows.h>, so the program's entry point stays so too.
#pragma once

#include <memory>

namespace sentrel {

class App;
class Prompter;
class ProgramWindows;

namespace win32 {

class Win32Ui {
 public:
  Win32Ui();
  ~Win32Ui();
  Win32Ui(const Win32Ui&) = delete;
  Win32Ui& operator=(const Win32Ui&) = delete;

  Prompter& GetPrompter();
  // The App's message pump and its end of the program go through this event loop.
  void Attach(App& app);
  // Makes a window for each of the program's windows, shows the first and runs the
  // event loop; answers the program's exit code. The windows are gone when it returns.
  int Run(App& app, ProgramWindows& windows);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace win32
}  // namespace sentrel
