// The event loop of the program's windows, and one pass over the pending messages for
// long operations that keep the windows alive. Keyboard navigation between controls
// (tab, arrows) is the dialog manager's, for every form window.
#pragma once

#include "platform/win32/windows_api.h"
#include "ui/win32/form_window.h"

namespace sentrel::win32 {

class MessageLoop {
 public:
  explicit MessageLoop(WindowContext& context) : context_(context) {}

  // Until the quit message; answers its exit code.
  int Run();
  // Dispatches what is pending and returns. A quit message met here is posted again,
  // so that the event loop still ends.
  void PumpPending();

 private:
  void Dispatch(MSG& message);

  WindowContext& context_;
};

}  // namespace sentrel::win32
