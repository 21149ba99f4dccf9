#include "ui/win32/application_window.h"

#include "ui/win32/program_icon.h"

namespace sentrel::win32 {
namespace {

constexpr const char* kClassName = "TApplication";
// Posted by Wake; its handler runs onWake.
constexpr UINT kWakeMessage = WM_APP + 1;

}  // namespace

ApplicationWindow::~ApplicationWindow() {
  if (window_ != nullptr) ::DestroyWindow(window_);
}

// A zero-sized window: once shown it has a task bar button but nothing on the screen. It
// stays hidden until the first form is shown, so a start that ends before (the refusal
// on an old system) leaves no button behind its message box.
bool ApplicationWindow::Create(HINSTANCE instance, const std::string& title) {
  WNDCLASSEXA windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = Proc;
  windowClass.hInstance = instance;
  SetProgramIcons(windowClass);
  windowClass.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  windowClass.lpszClassName = kClassName;
  ::RegisterClassExA(&windowClass);

  RECT work = {};
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  window_ = ::CreateWindowExA(
      0, kClassName, title.c_str(), WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
      (work.left + work.right) / 2, (work.top + work.bottom) / 2, 0, 0, nullptr, nullptr, instance, nullptr);
  if (window_ == nullptr) return false;
  ::SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  return true;
}

void ApplicationWindow::Show() const {
  if (window_ != nullptr) ::ShowWindow(window_, SW_SHOWNOACTIVATE);
}

void ApplicationWindow::Wake() const {
  if (window_ != nullptr) ::PostMessageA(window_, kWakeMessage, 0, 0);
}

LRESULT CALLBACK ApplicationWindow::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kWakeMessage:
      if (auto* self = reinterpret_cast<ApplicationWindow*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
          self != nullptr && self->onWake) {
        self->onWake();
      }
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) {
        HWND last = ::GetLastActivePopup(window);
        if (last != nullptr && last != window && ::IsWindowVisible(last) && ::IsWindowEnabled(last)) {
          ::SetActiveWindow(last);
        }
      }
      return 0;
    case WM_CLOSE:
      // Ending the program is the first form's business; the task bar's close goes there.
      if (HWND last = ::GetLastActivePopup(window); last != nullptr && last != window) {
        ::PostMessageA(last, WM_CLOSE, 0, 0);
      }
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_RESTORE) {
        ::ShowWindow(window, SW_RESTORE);
        return 0;
      }
      break;
    default:
      break;
  }
  return ::DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace sentrel::win32
