// The application's own window: it carries the application title on the task bar and
// owns every form window, so the program has one task bar button whatever windows are
// open. It is never seen itself; minimizing it takes the forms along, restoring it
// brings them back, and activating it passes the activation to the form last active.
#pragma once

#include "platform/win32/windows_api.h"

#include <functional>
#include <string>

namespace sentrel::win32 {

class ApplicationWindow {
 public:
  ApplicationWindow() = default;
  ~ApplicationWindow();
  ApplicationWindow(const ApplicationWindow&) = delete;
  ApplicationWindow& operator=(const ApplicationWindow&) = delete;

  bool Create(HINSTANCE instance, const std::string& title);
  HWND Handle() const { return window_; }
  // Gives the program its task bar button; called when the first form is shown.
  void Show() const;

  // Wakes the window's thread from any thread: onWake runs on it at its next message
  // loop pass, a modal box's loop included.
  void Wake() const;
  std::function<void()> onWake;

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND window_ = nullptr;
};

}  // namespace sentrel::win32
