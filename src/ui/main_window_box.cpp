#include "ui/main_window_box.h"

#include "engine/app.h"
#include "ui/form.h"

namespace sentrel {

// The window goes back to the state it had, so a box shown while something else has
// disabled the window does not enable it early.
MessageAnswer ShowMainWindowBox(App& app, Form& mainWindow, MessageRequest request) {
  request.owner = nullptr;
  request.topmost = true;
  request.foreground = true;
  const bool wasEnabled = mainWindow.Enabled();
  mainWindow.SetEnabled(false);
  MessageAnswer answer = app.GetPrompter().Show(request);
  mainWindow.SetEnabled(wasEnabled);
  return answer;
}

}  // namespace sentrel
